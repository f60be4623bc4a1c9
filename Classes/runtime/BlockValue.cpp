/*
 * Implements a script value that holds one of several kinds, with conversions between them,
 * copying and JSON in both directions. The kind says which payload member counts, and a cached
 * text keeps the written form of numbers and strings. Each setter first refuses shared constants,
 * then releases the old payload before storing the new one. Long strings built by joining share
 * one growing buffer, and are copied out when somebody needs a whole std::string. Walks over lists
 * and objects mark each container on the way down and limit the depth, so a container that holds
 * itself still ends.
 */
#include "runtime/BlockValue.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/Log.h"
#include "runtime/Utils.h"

namespace runtime {

// These null initialisers take effect before any constructor runs, so constants made early by
// another file's static objects are not wiped out here.
BlockValue* BlockValue::s_true = nullptr;
BlockValue* BlockValue::s_false = nullptr;
BlockValue* BlockValue::s_nil = nullptr;

namespace {

// Marks a container as being walked for as long as it lives.
class Visit {
public:
    explicit Visit(bool& flag) : m_flag(flag) { m_flag = true; }
    // Clears the flag instead of restoring it, so a walk must test the flag before making a Visit.
    // A second one on the same container would clear the mark while the outer walk still needs it.
    ~Visit() { m_flag = false; }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

private:
    bool& m_flag;
};

// Lists are taken to hold nothing but BlockValues; the cast does not check.
BlockValue* itemAt(const engine::Array* list, std::size_t i) { return static_cast<BlockValue*>(list->objectAt(i)); }

// Makes the shared constants while the library loads, before main().
struct SharedConstantsAtLoad {
    SharedConstantsAtLoad() { BlockValue::getTrue(); }
} s_sharedConstantsAtLoad;

}  // namespace

// ---- construction ----

namespace {

// Freed values kept for reuse. Off under AddressSanitizer, which must see
// every free to catch a use after it.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t MAX_SPARES = 0;
#else
constexpr std::size_t MAX_SPARES = 4096;
#endif

// Raw memory of values whose destructors have already run, one store per thread and therefore
// without a lock. A value freed on another thread joins that thread's store.
struct Spares {
    std::vector<void*> slots;
    bool alive = true;
    // Reserving the full limit at once means push_back in operator delete never has to allocate,
    // which matters because that function is noexcept.
    Spares() { slots.reserve(MAX_SPARES); }
    ~Spares() {
        alive = false;
        for (void* p : slots) ::operator delete(p);
    }
};
thread_local Spares t_spares;

}  // namespace

void* BlockValue::operator new(std::size_t size) {
    Spares& spares = t_spares;
    // The size test sends a larger derived class to the heap, since a spare slot has room for
    // exactly one BlockValue. The slot freed last is reused first.
    if (size == sizeof(BlockValue) && !spares.slots.empty()) {
        void* p = spares.slots.back();
        spares.slots.pop_back();
        return p;
    }
    return ::operator new(size);
}

void BlockValue::operator delete(void* p, std::size_t size) noexcept {
    Spares& spares = t_spares;
    // After the thread's spares are gone (values freed late at exit), straight to the heap.
    if (size == sizeof(BlockValue) && spares.alive && spares.slots.size() < MAX_SPARES) {
        spares.slots.push_back(p);
        return;
    }
    ::operator delete(p);
}

BlockValue::BlockValue() = default;
BlockValue::BlockValue(bool b) : m_kind(TYPE_BOOLEAN) { m_payload.integer = b ? 1 : 0; }
BlockValue::BlockValue(const char* s) : m_kind(TYPE_STRING), m_text(s ? s : "") {}
BlockValue::BlockValue(const std::string& s) : m_kind(TYPE_STRING), m_text(s) {}
BlockValue::BlockValue(std::string&& s) : m_kind(TYPE_STRING), m_text(std::move(s)) {}
BlockValue::BlockValue(int i) : m_kind(TYPE_INTEGER) { m_payload.integer = i; }
BlockValue::BlockValue(double d) : m_kind(TYPE_DOUBLE) { m_payload.number = d; }
BlockValue::BlockValue(engine::Array* list) : m_kind(TYPE_LIST) {
    m_payload.list = list;
    // The value holds its own reference, which clearContainers gives back. The caller's reference
    // is untouched.
    if (list) list->retain();
}
BlockValue::BlockValue(engine::Dictionary* object) : m_kind(TYPE_OBJECT) {
    m_payload.object = object;
    if (object) object->retain();
}

BlockValue::~BlockValue() { clearContainers(); }

// The characters joined strings share. Only ever appended to, so a value
// that reads its first n characters reads the same text whatever is joined
// after it.
struct BlockValue::JoinedText {
    // Starts at 1 for the value that creates it. The count is a plain integer, so values sharing
    // one text must stay on one thread.
    unsigned refs = 1;
    std::string text;
    void release() {
        if (--refs == 0) delete this;
    }
};

namespace {

// Shorter results are plain strings: copying them costs less than sharing.
constexpr std::size_t MIN_JOINED_LENGTH = 256;

}  // namespace

// Joins left and tail into a new autoreleased value without changing what left reads. If left
// covers 300 shared characters and is the newest, adding 2 grows the buffer to 302: the result
// reads 302 and left still 300. Joining to left a second time finds 300 against 302 and takes the
// copying path, so building a long text piece by piece does not copy it at every step.
BlockValue* BlockValue::createJoined(BlockValue* left, std::string_view tail) {
    // Takes over a reference the caller has already counted: the increment when appending in
    // place, or the initial 1 of a new buffer.
    auto joined = [](JoinedText* shared, std::size_t length) {
        auto* v = new BlockValue();
        v->m_kind = TYPE_STRING;
        v->m_payload.joined = shared;
        v->m_joinedLength = static_cast<uint32_t>(length);
        return static_cast<BlockValue*>(v->autorelease());
    };
    if (left->m_kind == TYPE_STRING && left->m_payload.joined &&
        left->m_joinedLength == left->m_payload.joined->text.size() &&
        left->m_joinedLength + tail.size() <= UINT32_MAX) {
        // Nothing joined after left yet: append in place.
        JoinedText* shared = left->m_payload.joined;
        ++shared->refs;
        shared->text += tail;
        return joined(shared, shared->text.size());
    }
    std::string tailKept;
    if (!left->isString()) {
        // A list remakes its text form when asked: the tail may be the old one.
        tailKept.assign(tail);
        tail = tailKept;
    }
    std::string_view leftText = left->isString() ? left->peekText() : std::string_view(left->getStdString());
    std::size_t length = leftText.size() + tail.size();
    // 200 and 55 characters make a plain string, 200 and 56 a shared one. The upper limit is there
    // because m_joinedLength has 32 bits.
    if (length < MIN_JOINED_LENGTH || length > UINT32_MAX) {
        std::string text(length, '\0');
        std::memcpy(&text[0], leftText.data(), leftText.size());
        std::memcpy(&text[leftText.size()], tail.data(), tail.size());
        return createString(std::move(text));
    }
    auto* shared = new JoinedText();
    // Room for as much again: a first result of 300 characters can grow to 600 before the buffer
    // moves. Values survive a move because they keep a length and no pointer to the characters.
    shared->text.reserve(length * 2);
    shared->text += leftText;
    shared->text += tail;
    return joined(shared, length);
}

// Reads a string without making the private copy. The view lapses when the value changes or a
// later join moves the shared buffer. For numbers and containers m_text may be out of date, so use
// textForm there.
std::string_view BlockValue::peekText() const {
    if (m_kind == TYPE_STRING && m_payload.joined && !m_textValid) {
        return std::string_view(m_payload.joined->text.data(), m_joinedLength);
    }
    return m_text;
}

void BlockValue::copyJoinedText() const {
    // Must be called with a joined text present, as textForm does. The prefix is copied because
    // the shared text may already run past this value's end.
    JoinedText* shared = m_payload.joined;
    m_text.assign(shared->text, 0, m_joinedLength);
    m_textValid = true;
    // Mostly text joined after this one: let it go rather than keep it alive
    // (the value is never a constant object; only its copy of the text was missing).
    if (m_joinedLength < shared->text.size() / 2) {
        // A value of 300 characters lets go of a text of 700 but keeps one of 500. The newest
        // value always keeps it, so the next join can still append in place. Readers use m_text
        // from here on, as m_textValid is already set.
        shared->release();
        const_cast<BlockValue*>(this)->m_payload.joined = nullptr;
    }
}

// Like the other create functions below, returns an autoreleased value: a caller that keeps it
// must retain it.
BlockValue* BlockValue::createString(const char* s) { return static_cast<BlockValue*>((new BlockValue(s))->autorelease()); }
BlockValue* BlockValue::createString(std::string&& s) {
    return static_cast<BlockValue*>((new BlockValue(std::move(s)))->autorelease());
}
BlockValue* BlockValue::createString(const std::string& s) {
    return static_cast<BlockValue*>((new BlockValue(s))->autorelease());
}
BlockValue* BlockValue::createInteger(int i) { return static_cast<BlockValue*>((new BlockValue(i))->autorelease()); }
BlockValue* BlockValue::createDouble(double d) { return static_cast<BlockValue*>((new BlockValue(d))->autorelease()); }
BlockValue* BlockValue::createList(engine::Array* list) {
    // A null list becomes a new empty one, so a value made here has a list to read and add to.
    auto* v = new BlockValue(list ? list : engine::Array::create());
    return static_cast<BlockValue*>(v->autorelease());
}
BlockValue* BlockValue::createObj(engine::Dictionary* object) {
    auto* v = new BlockValue(object ? object : engine::Dictionary::create());
    return static_cast<BlockValue*>(v->autorelease());
}

// Each call makes another object, so a caller can have a constant that is recognised by its
// address.
BlockValue* BlockValue::createSharedConstant(bool b) {
    // Owned by nobody and never released: lives for the process.
    auto* v = new BlockValue(b);
    v->m_shared = true;
    return v;
}

// May be called again at no harm: each constant is made just when its pointer is still null, so
// addresses handed out earlier stay valid.
void BlockValue::makeSharedConstants() {
    if (!s_true) s_true = createSharedConstant(true);
    if (!s_false) s_false = createSharedConstant(false);
    if (!s_nil) {
        auto* nil = new BlockValue();
        nil->m_shared = true;
        s_nil = nil;
    }
}

// ---- setters ----

void BlockValue::clearContainers() {
    // m_kind decides which member is released, so setters must call this before they change the
    // kind.
    if (m_kind == TYPE_LIST && m_payload.list) m_payload.list->release();
    if (m_kind == TYPE_OBJECT && m_payload.object) m_payload.object->release();
    if (m_kind == TYPE_STRING && m_payload.joined) m_payload.joined->release();
    // Leaves no pointer behind, so a second call, for example from the destructor, does not
    // release it twice.
    m_payload.list = nullptr;
}

bool BlockValue::refuseShared(const char* what) const {
    if (!m_shared) return false;
    // The log does not have to stop the program, so a caller must leave at once when the answer is
    // true.
    engine::logAssert(__FILE__, what, __LINE__, "!isSharedConstant()", "a shared value must not be modified");
    return true;
}

void BlockValue::setNil() {
    if (refuseShared(__func__)) return;
    clearContainers();
    // The old m_text may stay, since textForm answers "null" for this kind without reading it.
    m_kind = TYPE_NIL;
}

void BlockValue::setBoolean(bool b) {
    if (refuseShared(__func__)) return;
    clearContainers();
    m_kind = TYPE_BOOLEAN;
    m_payload.integer = b ? 1 : 0;
}

void BlockValue::setString(const char* s) {
    if (refuseShared(__func__)) return;
    clearContainers();
    m_kind = TYPE_STRING;
    if (s) {
        m_text.assign(s);
    } else {
        m_text.clear();
    }
}

void BlockValue::setString(const std::string& s) {
    if (refuseShared(__func__)) return;
    clearContainers();
    m_kind = TYPE_STRING;
    // m_textValid needs no update: with no joined text left, peekText and textForm read m_text
    // whatever the flag says.
    m_text = s;
}

void BlockValue::setIntegerChecked(int i) {
    if (refuseShared("setInteger")) return;
    clearContainers();
    m_kind = TYPE_INTEGER;
    m_payload.integer = i;
    // Drops the written form of the old number. Without this a value changed from 5 to 6 would
    // still read "5". The new text is made when somebody asks for it.
    m_textValid = false;
}

void BlockValue::setDoubleChecked(double d) {
    if (refuseShared("setDouble")) return;
    clearContainers();
    m_kind = TYPE_DOUBLE;
    m_payload.number = d;
    m_textValid = false;
}

void BlockValue::setList(engine::Array* list) {
    if (refuseShared(__func__)) return;
    if (list) list->retain();  // before the release: it may be the list held now
    clearContainers();
    m_kind = TYPE_LIST;
    m_payload.list = list;
}

void BlockValue::setObj(engine::Dictionary* object) {
    if (refuseShared(__func__)) return;
    // Retained before the release because it may be the object held now, or one that only the old
    // container keeps alive.
    if (object) object->retain();
    clearContainers();
    m_kind = TYPE_OBJECT;
    m_payload.object = object;
}

// ---- conversions ----

int BlockValue::formatInt(long long n, char* buf) {
    char digits[INT_TEXT_SIZE];
    int len = 0;
    // Negated as an unsigned number because the smallest long long has no positive counterpart.
    unsigned long long u = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // The digits come out last first: 42 gives '2' and then '4', and the loop below turns them
    // round. Testing at the end makes 0 give one digit.
    do {
        digits[len++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    int pos = 0;
    if (n < 0) buf[pos++] = '-';
    while (len) buf[pos++] = digits[--len];
    buf[pos] = '\0';
    return pos;
}

namespace {

// "%f" of a finite non-integral double below 1e15 in magnitude, trailing
// zeros and point removed, without printf: the exact binary value times 10^6
// rounded to the nearest integer, ties to even, as printf rounds. A double
// is m * 2^e exactly (m below 2^53); being non-integral, e is negative.
int formatFraction(double d, char* buf) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bool negative = bits >> 63;
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int shift;  // -e
    if (exponent == 0) {
        shift = 1074;  // subnormal
    } else {
        mantissa |= uint64_t{1} << 52;
        // 1075 is the exponent bias 1023 plus the 52 mantissa bits. For 0.5 the exponent field is
        // 1022 and the shift 53: 2^52 * 10^6 >> 53 is 500000, which is written as "0.5".
        shift = 1075 - exponent;
    }
    // m * 10^6 < 2^73: with a shift beyond 74 the value is below half a
    // millionth and rounds to 0.
    uint64_t scaled = 0;
    if (shift <= 74) {
        using u128 = unsigned __int128;
        // The product can need 73 bits, hence the 128-bit type.
        u128 product = static_cast<u128>(mantissa) * 1000000u;
        u128 quotient = product >> shift;
        u128 rest = product - (quotient << shift);
        // Needs a shift of at least 1, which holds because the caller passes non-integral values
        // here.
        u128 half = static_cast<u128>(1) << (shift - 1);
        // 0.0078125 times 10^6 is 7812.5, a tie: 7812 is even and stays, giving "0.007812".
        // 0.0234375 gives 23437.5, and the odd 23437 goes up to 23438.
        if (rest > half || (rest == half && (quotient & 1))) ++quotient;
        scaled = static_cast<uint64_t>(quotient);  // at most 10^18: the caller keeps |d| below 1e12
    }
    int pos = 0;
    if (negative) buf[pos++] = '-';  // "-0.000000" keeps its sign
    pos += BlockValue::formatInt(static_cast<long long>(scaled / 1000000), buf + pos);
    unsigned fraction = static_cast<unsigned>(scaled % 1000000);
    if (fraction) {
        buf[pos++] = '.';
        char digits[6];
        // Always fills six places, since leading zeros count: 1.05 leaves a fraction of 50000, so
        // the digits are "050000" and "05" remains after trimming. A non-zero fraction guarantees
        // that the trimming stops.
        for (int i = 5; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        int count = 6;
        while (digits[count - 1] == '0') --count;
        std::memcpy(buf + pos, digits, static_cast<std::size_t>(count));
        pos += count;
    }
    buf[pos] = '\0';
    return pos;
}

}  // namespace

int BlockValue::formatDouble(double d, char* buf) {
    // Integral values in the exact range of a double: the digits "%f" would
    // give before ".000000", without the cost of printf.
    if (d == std::trunc(d) && std::fabs(d) < 1e15) {
        // A cast to an integer would lose the sign of negative zero.
        if (d == 0 && std::signbit(d)) {
            std::memcpy(buf, "-0", 3);
            return 2;
        }
        return formatInt(static_cast<long long>(d), buf);
    }
    if (std::isnan(d)) {
        // Whatever its sign bit (0/0 sets it on some processors), NaN shows as nan.
        std::memcpy(buf, "nan", 4);
        return 3;
    }
    // Below 1e12 the value times 10^6 fits 64 bits.
    if (std::fabs(d) < 1e12) return formatFraction(d, buf);
    // Reached by infinities, by values from 1e15 up, and by non-integral ones from 1e12 up.
    int len = std::snprintf(buf, DOUBLE_TEXT_SIZE, "%f", d);
    if (len < 0) {
        buf[0] = '\0';
        return 0;
    }
    // snprintf answers the length it wanted to write, which can be more than the buffer holds.
    if (len >= DOUBLE_TEXT_SIZE) len = DOUBLE_TEXT_SIZE - 1;
    // An infinity has no point and is left as printed. The test also keeps the zeros of a whole
    // number from being trimmed.
    if (std::memchr(buf, '.', static_cast<std::size_t>(len))) {
        while (len > 0 && buf[len - 1] == '0') --len;
        if (len > 0 && buf[len - 1] == '.') --len;
        buf[len] = '\0';
    }
    return len;
}

std::string BlockValue::formatDouble(double d) {
    char buf[DOUBLE_TEXT_SIZE];
    int len = formatDouble(d, buf);
    return std::string(buf, static_cast<std::size_t>(len));
}

// Returns the written form, kept in m_text or in a static string, so the reference lasts until the
// value changes or its text is made again. Numbers are formatted once and cached. Lists and
// objects are written anew each time because their items can change without this value knowing.
const std::string& BlockValue::textForm(int depth) {
    switch (m_kind) {
        case TYPE_STRING:
            if (m_payload.joined && !m_textValid) copyJoinedText();
            break;
        case TYPE_INTEGER:
            if (!m_textValid) {
                char buf[INT_TEXT_SIZE];
                int len = formatInt(m_payload.integer, buf);
                m_text.assign(buf, static_cast<std::size_t>(len));
                m_textValid = true;
            }
            break;
        case TYPE_DOUBLE:
            if (!m_textValid) {
                char buf[DOUBLE_TEXT_SIZE];
                int len = formatDouble(m_payload.number, buf);
                m_text.assign(buf, static_cast<std::size_t>(len));
                m_textValid = true;
            }
            break;
        case TYPE_BOOLEAN: {
            static const std::string TRUE_TEXT = "true", FALSE_TEXT = "false";
            // Static strings, so reading the shared true and false writes nothing into them.
            return m_payload.integer ? TRUE_TEXT : FALSE_TEXT;
        }
        case TYPE_LIST: {
            // Built aside: an item may be this very list.
            std::string text;
            engine::Array* list = m_payload.list;
            // A list met again inside itself, or nested too deep, gives empty text: a list of 1
            // and itself reads "1 ".
            if (list && !m_visiting && depth < MAX_NESTING) {
                Visit visit(m_visiting);
                for (std::size_t i = 0; i < list->count(); ++i) {
                    // Empty items at the front get no space: "" and "a" give "a", while "a", ""
                    // and "b" give two spaces between the letters.
                    if (!text.empty()) text += ' ';
                    text += itemAt(list, i)->textForm(depth + 1);
                }
            }
            m_text.swap(text);
            break;
        }
        case TYPE_OBJECT:
            m_text = toJson();
            break;
        default: {
            static const std::string NULL_TEXT = "null";
            return NULL_TEXT;
        }
    }
    return m_text;
}

bool BlockValue::getBoolean() const {
    switch (m_kind) {
        case TYPE_STRING: {
            // Reads the characters in place, so testing a long joined string does not copy it.
            // Just the empty text and exactly "false" are false; "0" and "False" are true.
            std::string_view text = peekText();
            return !text.empty() && text != "false";
        }
        case TYPE_INTEGER:
        case TYPE_BOOLEAN:
            return m_payload.integer != 0;
        case TYPE_DOUBLE:
            return m_payload.number != 0;  // NaN counts as true
        case TYPE_LIST:
            return m_payload.list && !m_payload.list->empty();
        case TYPE_OBJECT:
            return m_payload.object && !m_payload.object->empty();
        default:
            return false;
    }
}

int BlockValue::convertToInteger() const {
    switch (m_kind) {
        case TYPE_STRING:
            return Utils::parseInt(getText().c_str());
        case TYPE_INTEGER:
        case TYPE_BOOLEAN:
            return m_payload.integer;
        case TYPE_DOUBLE:
            return toInteger(m_payload.number);
        case TYPE_LIST:
            // A container counts as its number of items: a list of three reads as 3.
            return m_payload.list ? static_cast<int>(m_payload.list->count()) : 0;
        case TYPE_OBJECT:
            return m_payload.object ? static_cast<int>(m_payload.object->count()) : 0;
        default:
            return 0;
    }
}

double BlockValue::convertToDouble() const {
    switch (m_kind) {
        case TYPE_STRING: {
            const std::string& all = getText();
            const char* text = all.c_str();
            const char* end = text;
            double d = Utils::parseFloat(text, &end);
            // The whole text must be a number: "12abc" gives NaN and not 12. Comparing with the
            // size also rejects characters after an embedded zero byte.
            return end == text + all.size() ? d : NAN;
        }
        case TYPE_INTEGER:
        case TYPE_BOOLEAN:
            return m_payload.integer;
        case TYPE_DOUBLE:
            return m_payload.number;
        case TYPE_LIST:
            return m_payload.list ? static_cast<double>(m_payload.list->count()) : 0;
        case TYPE_OBJECT:
            return m_payload.object ? static_cast<double>(m_payload.object->count()) : 0;
        default:
            return 0;
    }
}

// Not a plain getter: a value of another kind is turned into an object for good. A list of a and b
// becomes members "0" and "1"; any other content is dropped. The value owns the result.
engine::Dictionary* BlockValue::getObj() {
    if (m_kind == TYPE_OBJECT && m_payload.object) return m_payload.object;
    if (refuseShared(__func__)) {
        // A detached empty object: readers see no members, writes go nowhere.
        return engine::Dictionary::create();
    }
    engine::Dictionary* object = engine::Dictionary::create();
    if (m_kind == TYPE_LIST && m_payload.list) {
        engine::Array* list = m_payload.list;
        for (std::size_t i = 0; i < list->count(); ++i) object->setObject(list->objectAt(i), std::to_string(i));
    }
    // Comes after the loop because it releases the list the loop reads from.
    setObj(object);
    return object;
}

BlockValue* BlockValue::makeCopy() const { return copyAt(0); }

BlockValue* BlockValue::copyAt(int depth) const {
    bool container = m_kind == TYPE_LIST || m_kind == TYPE_OBJECT;
    // A container already being copied, or one nested too deep, becomes nil in the copy.
    if (container && (m_visiting || depth > MAX_NESTING)) return getNil();
    // m_shared is not carried over, so the copy of a shared constant can be modified.
    auto* copy = new BlockValue();
    copy->m_kind = m_kind;
    copy->m_text = m_text;
    copy->m_textValid = m_textValid;
    // For a list or object this is the source's own pointer with no reference counted. The
    // branches below must replace it, or both values would release the same container.
    copy->m_payload = m_payload;
    copy->m_joinedLength = m_joinedLength;
    if (m_kind == TYPE_STRING && m_payload.joined) {
        ++m_payload.joined->refs;  // the same characters, shared
    } else if (m_kind == TYPE_LIST && m_payload.list) {
        Visit visit(m_visiting);
        engine::Array* list = m_payload.list;
        auto* items = new engine::Array();
        items->reserve(list->count());
        // Items are copied as well, so changing one in the copy leaves the source alone.
        for (std::size_t i = 0; i < list->count(); ++i) items->addObject(itemAt(list, i)->copyAt(depth + 1));
        copy->m_payload.list = items;  // keeps the reference new gave
    } else if (m_kind == TYPE_OBJECT && m_payload.object) {
        Visit visit(m_visiting);
        auto* members = new engine::Dictionary();
        for (const auto& entry : *m_payload.object) {
            members->setObject(static_cast<BlockValue*>(entry.second)->copyAt(depth + 1), entry.first);
        }
        copy->m_payload.object = members;
    }
    return static_cast<BlockValue*>(copy->autorelease());
}

// ---- JSON ----

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

class BlockValueJson {
public:
    static void writeJson(const BlockValue* value, Writer& w, int depth);
};

void BlockValueJson::writeJson(const BlockValue* value, Writer& w, int depth) {
    bool container = value->isList() || value->isObject();
    // The mark covers the path from the root, not everything seen: a list that occurs twice side
    // by side is written twice, and one inside itself becomes null.
    if (container && (value->m_visiting || depth > BlockValue::MAX_NESTING)) {
        w.Null();
        return;
    }
    switch (value->getType()) {
        case BlockValue::TYPE_STRING: {
            const std::string& text = value->getText();
            w.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
            break;
        }
        case BlockValue::TYPE_INTEGER:
            w.Int(value->getInteger());
            break;
        case BlockValue::TYPE_DOUBLE: {
            // No JSON number holds these; "%g" would write "inf" or "nan".
            if (!std::isfinite(value->getDouble())) {
                w.Null();
                break;
            }
            char buf[64];
            // A whole double loses its kind on the way: 2.0 is written as 2 and read back as an
            // integer.
            int len = std::snprintf(buf, sizeof buf, "%g", value->getDouble());
            w.RawValue(buf, static_cast<std::size_t>(len), rapidjson::kNumberType);
            break;
        }
        case BlockValue::TYPE_BOOLEAN:
            w.Bool(value->getBoolean());
            break;
        case BlockValue::TYPE_LIST: {
            Visit visit(value->m_visiting);
            w.StartArray();
            if (engine::Array* list = value->getList()) {
                for (std::size_t i = 0; i < list->count(); ++i) writeJson(itemAt(list, i), w, depth + 1);
            }
            w.EndArray();
            break;
        }
        case BlockValue::TYPE_OBJECT: {
            Visit visit(value->m_visiting);
            w.StartObject();
            if (engine::Dictionary* object = value->peekObj()) {
                for (const auto& entry : *object) {
                    w.Key(entry.first.data(), static_cast<rapidjson::SizeType>(entry.first.size()));
                    writeJson(static_cast<BlockValue*>(entry.second), w, depth + 1);
                }
            }
            w.EndObject();
            break;
        }
        default:
            w.Null();
            break;
    }
}

namespace {

BlockValue* readJson(const rapidjson::Value& json, int depth) {
    // The parser does not recurse but this function does, so the depth is limited here and
    // anything deeper becomes nil.
    if (depth > BlockValue::MAX_NESTING) return BlockValue::getNil();
    switch (json.GetType()) {
        case rapidjson::kTrueType:
            // True, false and null come back as the shared constants, whose setters refuse. To
            // change such an item, replace it in its container.
            return BlockValue::getTrue();
        case rapidjson::kFalseType:
            return BlockValue::getFalse();
        case rapidjson::kNullType:
            return BlockValue::getNil();
        case rapidjson::kNumberType:
            if (json.IsInt()) return BlockValue::createInteger(json.GetInt());
            // Fractions, exponents, and whole numbers too big for 32 bits
            // (kept as numbers rather than lost).
            return BlockValue::createDouble(json.GetDouble());
        case rapidjson::kStringType:
            return BlockValue::createString(std::string(json.GetString(), json.GetStringLength()));
        case rapidjson::kArrayType: {
            auto* list = engine::Array::createWithCapacity(json.Size());
            for (const auto& item : json.GetArray()) list->addObject(readJson(item, depth + 1));
            return BlockValue::createList(list);
        }
        case rapidjson::kObjectType: {
            auto* object = engine::Dictionary::create();
            for (const auto& member : json.GetObject()) {
                // A member with an empty name is dropped together with everything below it.
                if (member.name.GetStringLength() == 0) continue;
                object->setObject(readJson(member.value, depth + 1),
                                  std::string(member.name.GetString(), member.name.GetStringLength()));
            }
            return BlockValue::createObj(object);
        }
    }
    return BlockValue::getNil();
}

}  // namespace

std::string BlockValue::toJson() const {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    BlockValueJson::writeJson(this, writer, 0);
    return std::string(buffer.GetString(), buffer.GetSize());
}

BlockValue* BlockValue::fromJson(const char* text) {
    // nullptr stands for missing or malformed text, which keeps it apart from the nil value that a
    // JSON null gives.
    if (!text) return nullptr;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text);  // deep nesting must not exhaust the stack
    if (doc.HasParseError()) return nullptr;
    // Strings are copied into the values, so nothing in the result refers to doc after it goes.
    return readJson(doc, 0);
}

}  // namespace runtime
