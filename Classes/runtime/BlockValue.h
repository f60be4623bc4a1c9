#pragma once
// The one dynamic value of the block language: string, integer, double,
// boolean, list, object or nil, with fixed text, number, integer and truth
// conversions. Every reporter returns one; variables, list items, object
// members and literal sockets hold them.
//
// A value is a kind tag plus one payload. The number of a numeric value is
// read without parsing; the text form of a number is made only when asked
// and kept until the value changes.
//
// A string made by joining onto a long string may share its characters with
// that string: the shared text only ever grows at its end, each value reads
// its own length of it, and the text a reader asks for is copied out once.
// A loop that joins onto a variable so appends instead of copying.
//
// The shared true, false and nil are unique and never modified: code compares
// result pointers against them. Setters called on them are refused (and
// logged as an assertion).

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Ref.h"

namespace runtime {

class BlockValue : public engine::Ref {
public:
    // Kind codes, as getType() returns them.
    enum Type : uint32_t {
        TYPE_STRING = 0,
        TYPE_INTEGER = 1,
        TYPE_DOUBLE = 2,
        TYPE_BOOLEAN = 3,
        TYPE_LIST = 4,
        TYPE_OBJECT = 5,
        TYPE_NIL = 6,
    };

    BlockValue();  // nil
    explicit BlockValue(bool b);
    explicit BlockValue(const char* s);
    explicit BlockValue(const std::string& s);
    explicit BlockValue(std::string&& s);  // takes the text over, no copy
    explicit BlockValue(int i);
    explicit BlockValue(double d);
    explicit BlockValue(engine::Array* list);        // kept as given, may be none
    explicit BlockValue(engine::Dictionary* object); // kept as given, may be none
    ~BlockValue() override;

    // A running loop makes and frees values by the million: each thread keeps
    // a few thousand freed ones to reuse, which spares most trips to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // New autoreleased values.
    static BlockValue* createString(const char* s);
    static BlockValue* createString(const std::string& s);
    static BlockValue* createString(std::string&& s);
    // The text of `left` followed by `tail`. When left is a long string
    // whose shared text nothing has been appended to since, the tail is
    // appended there and left's characters are not copied. The tail must
    // not be characters of a joined text (peekText).
    static BlockValue* createJoined(BlockValue* left, std::string_view tail);
    static BlockValue* createInteger(int i);
    static BlockValue* createDouble(double d);
    static BlockValue* createList(engine::Array* list);        // none: a new empty array
    static BlockValue* createObj(engine::Dictionary* object);  // none: a new empty dictionary

    // The shared constants (never new values).
    static BlockValue* createBoolean(bool b) { return b ? getTrue() : getFalse(); }
    static BlockValue* createNil() { return getNil(); }
    static BlockValue* getTrue() {
        if (!s_true) makeSharedConstants();
        return s_true;
    }
    static BlockValue* getFalse() {
        if (!s_false) makeSharedConstants();
        return s_false;
    }
    static BlockValue* getNil() {
        if (!s_nil) makeSharedConstants();
        return s_nil;
    }

    // A further process-wide boolean made like the shared ones: never freed,
    // never modified, unique by pointer (sentinels such as "still waiting").
    static BlockValue* createSharedConstant(bool b);
    bool isSharedConstant() const { return m_shared; }

    // Setters set the kind and drop any list or object held.
    void setNil();
    void setBoolean(bool b);
    void setString(const char* s);
    void setString(const std::string& s);
    // Whether the payload holds something to let go of first (a list, an
    // object, a joined text).
    bool holdsContainer() const {
        return m_kind == TYPE_LIST || m_kind == TYPE_OBJECT || (m_kind == TYPE_STRING && m_payload.joined);
    }
    // Numbers inline while nothing is to be dropped or refused.
    void setInteger(int i) {
        if (m_shared || holdsContainer()) return setIntegerChecked(i);
        m_kind = TYPE_INTEGER;
        m_payload.integer = i;
        m_textValid = false;
    }
    void setDouble(double d) {
        if (m_shared || holdsContainer()) return setDoubleChecked(d);
        m_kind = TYPE_DOUBLE;
        m_payload.number = d;
        m_textValid = false;
    }
    void setList(engine::Array* list);
    void setObj(engine::Dictionary* object);

    uint32_t getType() const { return m_kind; }
    bool isString() const { return m_kind == TYPE_STRING; }
    bool isNil() const { return m_kind == TYPE_NIL; }
    bool isList() const { return m_kind == TYPE_LIST; }
    bool isObject() const { return m_kind == TYPE_OBJECT; }
    // Integer or double (booleans are not numbers here).
    bool isNumber() const { return m_kind == TYPE_INTEGER || m_kind == TYPE_DOUBLE; }

    // The text form. The characters stay valid until the value is changed or
    // asked for its text again.
    const char* getString() { return getStdString().c_str(); }
    const std::string& getStdString() {
        return m_kind == TYPE_STRING && !m_payload.joined ? m_text : textForm(0);  // a plain string at once
    }
    // The payload of a string value, without conversion (other kinds: stale).
    const std::string& getText() const {
        if (m_kind == TYPE_STRING && m_payload.joined && !m_textValid) copyJoinedText();
        return m_text;
    }
    // The same characters without copying a joined text out; valid only
    // until the next value is made (a join may move the shared text).
    std::string_view peekText() const;

    bool getBoolean() const;
    // Numbers inline: the interpreter reads one or two per step.
    int getInteger() const { return m_kind == TYPE_INTEGER ? m_payload.integer : convertToInteger(); }
    // A double as getInteger gives it: truncated toward zero, clamped to
    // 32 bits, NaN as 0.
    static int toInteger(double d) {
        if (d != d) return 0;
        if (d >= 2147483647.0) return INT_MAX;
        if (d <= -2147483648.0) return INT_MIN;
        return static_cast<int>(d);
    }
    double getDouble() const {
        return m_kind == TYPE_DOUBLE ? m_payload.number
               : m_kind == TYPE_INTEGER ? static_cast<double>(m_payload.integer)
                                        : convertToDouble();
    }

    // The list as stored: none unless the value holds a list.
    engine::Array* getList() const { return m_kind == TYPE_LIST ? m_payload.list : nullptr; }
    // The object, turning the value into one first when it is not (a list's
    // items become members "0", "1", ...).
    engine::Dictionary* getObj();
    // The object as stored, without converting: none unless an object.
    engine::Dictionary* peekObj() const { return m_kind == TYPE_OBJECT ? m_payload.object : nullptr; }

    // Gives the autorelease pool one more reference, so that a value read out
    // of a table stays valid until the frame ends even when the table lets
    // go of it meanwhile (a reporter's operands are evaluated one by one).
    BlockValue* keepForFrame() {
        if (!m_shared) {
            retain();
            autorelease();
        }
        return this;
    }

    // Deep copy, autoreleased.
    BlockValue* makeCopy() const;

    // JSON mapping. toJson writes the compact JSON text (doubles with "%g",
    // infinities and NaN as null, which no JSON number can hold),
    // which is also the text form of an object. fromJson reads a JSON text
    // and maps it to a new value; none when the text is not valid JSON.
    std::string toJson() const;
    static BlockValue* fromJson(const char* text);
    static BlockValue* fromJson(const std::string& text) { return fromJson(text.c_str()); }

    // The text form of a double: "%f", then trailing zeros and a trailing
    // point removed ("2.5", "3", "0.333333", "nan", "-0").
    static std::string formatDouble(double d);
    // Writes the same into buf (at least DOUBLE_TEXT_SIZE bytes); returns its
    // length. The largest double prints 309 digits before the point.
    static constexpr int DOUBLE_TEXT_SIZE = 320;
    static int formatDouble(double d, char* buf);

    // "%d" into buf (at least INT_TEXT_SIZE bytes); returns its length.
    static constexpr int INT_TEXT_SIZE = 24;
    static int formatInt(long long n, char* buf);

    // Lists and objects may come to hold themselves (a list added to
    // itself): text forms, copies and JSON leave out a container met again
    // inside itself, and stop descending at this depth.
    static constexpr int MAX_NESTING = 256;

private:
    friend class BlockValueJson;
    const std::string& textForm(int depth);
    void copyJoinedText() const;
    int convertToInteger() const;
    double convertToDouble() const;
    void setIntegerChecked(int i);
    void setDoubleChecked(double d);
    BlockValue* copyAt(int depth) const;
    void clearContainers();
    bool refuseShared(const char* what) const;
    static void makeSharedConstants();

    static BlockValue* s_true;
    static BlockValue* s_false;
    static BlockValue* s_nil;

    uint32_t m_kind = TYPE_NIL;
    bool m_shared = false;
    // Integer and double kinds: m_text holds their text form when set.
    // A string sharing a joined text: m_text holds its copy when set.
    mutable bool m_textValid = false;
    mutable bool m_visiting = false;  // inside its own text form, copy or JSON
    uint32_t m_joinedLength = 0;      // a string's length of its joined text
    struct JoinedText;
    // The pointer member first: zero-initialising a union sets its first
    // member only, and every byte of a pointer must start as none.
    union Payload {
        JoinedText* joined;  // string: the shared text, or none
        int integer;  // integer, boolean (0 or 1)
        double number;
        engine::Array* list;
        engine::Dictionary* object;
    } m_payload{};
    mutable std::string m_text;
};

}  // namespace runtime
