/*
 * Builds, owns, copies and walks the tree of blocks that makes up a script. A block holds its
 * label, its containers and the block after it by counted references; a label is itself a block
 * whose containers serve as sockets. The init functions look up a step's row, take its function
 * and turn the markers of its label template into sockets. Cloning and visiting follow the same
 * links recursively, so a link added to one must be added to the other and to the destructor.
 * Memory comes from per-thread slabs, and rarely used fields sit in an extras struct made on first
 * need.
 */
#include "runtime/Block.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Boxed.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Utils.h"
#include "runtime/VariableSlots.h"

namespace runtime {

namespace {
// Copied into each block as it is initialised. Block::clone then overwrites it with the original's
// mark, while a cloned label keeps the value current at the time of cloning.
bool s_inPuzzleContext = false;

template <class T>
void assignOwned(T*& field, T* value) {
    // Retained before the old one is released: when both are the same object, the other order
    // could destroy it in between.
    if (value) value->retain();
    if (field) field->release();
    field = value;
}
}  // namespace

// A block pointing at this row has no step name, which clone takes as the sign to make a plain
// block.
const StepInfo Block::NO_STEP = {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, nullptr};

// ---------------------------------------------------------------- memory

namespace {

// A large project is tens of thousands of blocks of two or three sizes. They
// are carved from slabs, and a freed block is kept for the next of its size,
// so reading a project does not go to the allocator once per block. The
// slabs stay for the process's life (their blocks are reused by the next
// project). Off under AddressSanitizer, which must see every allocation.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif
// Sizes are rounded up to multiples of this, so each piece cut from a slab keeps the slab's
// alignment up to 16 bytes.
constexpr std::size_t GRAIN = 16;
constexpr std::size_t CLASSES = 16;  // sizes up to 256 bytes
constexpr std::size_t SLAB = 64 * 1024;

// Trivially destructible, so that blocks freed late at exit still find it.
struct BlockArena {
    // The link is written into the freed block's own memory, so the spare lists need no storage of
    // their own. The smallest piece, 16 bytes, has room for it.
    struct Node {
        Node* next;
    };
    Node* spare[CLASSES];
    char* next;
    char* end;
};
// Starts zeroed: the lists are empty and next equals end, so the first request fetches a slab. No
// lock is needed, as each thread has its own; a block freed on another thread joins that thread's
// list.
thread_local BlockArena t_arena;

// Size 0 is left out because size - 1 would wrap round. The largest pooled size, 256, gives (256 -
// 1) / 16 = 15, the last list.
bool pooled(std::size_t size) { return POOLED && size > 0 && size <= GRAIN * CLASSES; }

void* allocateBlock(std::size_t size) noexcept {
    if (!pooled(size)) return ::operator new(size, std::nothrow);
    BlockArena& arena = t_arena;
    // Sizes 97 to 112 share list 6: for 100 bytes, 99 / 16 = 6, and the piece cut is (6 + 1) * 16
    // = 112 bytes. operator delete must compute the index in the same way.
    std::size_t c = (size - 1) / GRAIN;
    if (BlockArena::Node* node = arena.spare[c]) {
        arena.spare[c] = node->next;
        return node;
    }
    std::size_t rounded = (c + 1) * GRAIN;
    // What is left of the old slab is given up when it is too short. With 112-byte pieces a slab
    // yields 585 and leaves 16 bytes over.
    if (static_cast<std::size_t>(arena.end - arena.next) < rounded) {
        char* slab = static_cast<char*>(::operator new(SLAB, std::nothrow));
        // next and end are still those of the old slab, so a smaller request can yet be served
        // from its rest.
        if (!slab) return nullptr;
        arena.next = slab;
        arena.end = slab + SLAB;
    }
    void* p = arena.next;
    arena.next += rounded;
    return p;
}

}  // namespace

void* Block::operator new(std::size_t size) {
    void* p = allocateBlock(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void* Block::operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateBlock(size); }

// The size decides between heap and pool and picks the list, so it must be the one the block was
// allocated with. For a Label deleted through a Block pointer, that relies on the destructor being
// virtual.
void Block::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!pooled(size)) {
        ::operator delete(p);
        return;
    }
    BlockArena& arena = t_arena;
    std::size_t c = (size - 1) / GRAIN;
    auto* node = static_cast<BlockArena::Node*>(p);
    node->next = arena.spare[c];
    arena.spare[c] = node;
}

// ---------------------------------------------------------------- BlockSlots

void BlockSlots::grow(std::size_t capacity) {
    // The capacity must be at least m_size, as all present entries are copied over. The old array
    // is freed only after that, and never when it is the inline one, which is part of this object.
    Block** data = new Block*[capacity];
    std::copy(m_data, m_data + m_size, data);
    if (m_data != m_inline) delete[] m_data;
    m_data = data;
    m_capacity = static_cast<uint32_t>(capacity);
}

void BlockSlots::assign(std::size_t n, Block* value) {
    if (n > m_capacity) {
        // The old entries are all about to be overwritten, so grow is told there is nothing to
        // copy. No reference is released here; setNumContainers does that beforehand.
        m_size = 0;
        grow(n);
    }
    std::fill(m_data, m_data + n, value);
    m_size = static_cast<uint32_t>(n);
}

void BlockSlots::insert(std::size_t at, Block* value) {
    if (m_size == m_capacity) grow(2 * static_cast<std::size_t>(m_capacity));
    // Copied from the back because the ranges overlap. Inserting v at 1 in a, b, c first gives a,
    // b, b, c and then a, v, b, c. The position may equal m_size, which appends.
    std::copy_backward(m_data + at, m_data + m_size, m_data + m_size + 1);
    m_data[at] = value;
    ++m_size;
}

// Only closes the gap. The reference held by the removed entry is the caller's to release, and the
// position must be below m_size.
void BlockSlots::erase(std::size_t at) {
    std::copy(m_data + at + 1, m_data + m_size, m_data + at);
    --m_size;
}

// ---------------------------------------------------------------- Block

Block* Block::create() { return engine::make<Block>(); }
Block* Block::create(const char* stepName) { return engine::make<Block>(stepName); }

bool Block::init() {
    m_createdInPuzzle = s_inPuzzleContext;
    return true;
}

bool Block::init(const char* stepName) {
    m_createdInPuzzle = s_inPuzzleContext;
    installStep(stepName, false, true);
    return true;
}

Block::~Block() {
    if (m_label) m_label->release();
    for (Block* c : m_containers) if (c) c->release();
    // The extras hold bare pointers, so their references are given up here before the struct is
    // deleted.
    if (m_extras) {
        for (Label* l : m_extras->containerLabels) if (l) l->release();
        if (m_extras->attrs) m_extras->attrs->release();
        delete m_extras;
    }
    if (m_next) m_next->release();
}

// Defined where VariableSlots.h makes the cache a complete type, so that delete runs its
// destructor.
void Block::VariableSlotsDeleter::operator()(VariableSlotCache* cache) const { delete cache; }

void Block::makeVariableSlots() {
    m_variableSlots.reset(new VariableSlotCache());
}

Block* Block::createForStep(const StepInfo* row) { return engine::make<Block>(row); }

Block* Block::createForStep(const StepInfo* row, bool templateLabel) {
    return engine::make<Block>(row, templateLabel);
}

bool Block::init(const StepInfo* row) {
    m_createdInPuzzle = s_inPuzzleContext;
    installRow(row, false, true);
    return true;
}

// Without the template's label the block still gets its step and its empty containers; clone uses
// this and sets the label itself. A null row leaves the block without a step.
bool Block::init(const StepInfo* row, bool templateLabel) {
    if (templateLabel) return init(row);
    m_createdInPuzzle = s_inPuzzleContext;
    if (!row) return true;
    m_stepInfo = row;
    m_stepFunction = row->function;
    setNumContainers(static_cast<int>(row->containerCount));
    return true;
}

// Makes the struct on first use, even from const methods. Readers that can do without it test
// m_extras first, so that reading alone allocates nothing.
Block::Extras& Block::extras() const {
    if (!m_extras) m_extras = new Extras();
    return *m_extras;
}

// Lets getters return a reference when there are no extras.
const std::string& Block::noText() {
    static const std::string empty;
    return empty;
}

void Block::setCustomLabel(const std::string& label) {
    // An empty text without extras is already what the getter reports, so nothing is allocated for
    // it. Once extras exist, it must be written to clear the earlier text.
    if (m_extras || !label.empty()) extras().customLabel = label;
}

void Block::setCategoryOverride(const std::string& category) {
    if (m_extras || !category.empty()) extras().categoryOverride = category;
}

void Block::setAnnotation(const std::string& annotation) {
    if (m_extras || !annotation.empty()) extras().annotation = annotation;
    // A progress or true/false annotation still pending would otherwise replace this text at the
    // next getAnnotation.
    m_pendingAnnotation = PENDING_NONE;
}

void Block::setAnnotation(const char* annotation) {
    // The text must not be null, as its first character is read.
    if (m_extras || *annotation) extras().annotation.assign(annotation);
    m_pendingAnnotation = PENDING_NONE;
}

void Block::installStep(const char* stepName, bool parseTemplate, bool makeContainers) {
    installRow(stepName ? findStepByFunc(stepName) : nullptr, parseTemplate, makeContainers);
}

void Block::installRow(const StepInfo* row, bool parseTemplate, bool makeContainers) {
    if (!row) return;
    m_stepInfo = row;
    m_stepFunction = row->function;
    if (parseTemplate) {
        // The cast is unchecked, so parseTemplate may be true only when this object is a Label. A
        // label parses the template into its own sockets; a plain block gets a separate label that
        // does so.
        static_cast<Label*>(this)->parseLabel(row->labelTemplate);
    } else {
        Label* label = Label::create();
        label->parseLabel(row->labelTemplate);
        setLabel(label);
    }
    if (makeContainers) setNumContainers(static_cast<int>(row->containerCount));
}

void Block::setLabel(Label* label) { assignOwned(m_label, label); }

// The text is made only when somebody reads it, so a block whose progress changes often does not
// format a string each time. Current 3 and maximum 10 give "3 / 10". Two int values of 11
// characters, the separator and the end mark need 26 bytes, which fit in the 32.
const std::string& Block::getAnnotation() const {
    switch (m_pendingAnnotation) {
        case PENDING_PROGRESS: {
            char text[32];
            std::snprintf(text, sizeof text, "%d / %d", m_progressCurrent, m_progressMax);
            extras().annotation = text;
            break;
        }
        case PENDING_TRUE: extras().annotation = "true"; break;
        case PENDING_FALSE: extras().annotation = "false"; break;
        default: break;
    }
    m_pendingAnnotation = PENDING_NONE;
    return m_extras ? m_extras->annotation : noText();
}

void Block::setNumContainers(int n) {
    // The old containers go even when the count stays the same; the new slots all start null. A
    // negative count is taken as 0.
    for (Block* c : m_containers) if (c) c->release();
    m_containers.assign(n > 0 ? static_cast<std::size_t>(n) : 0, nullptr);
}

void Block::setContainerAt(int i, Block* block) {
    if (i < 0 || i >= getNumContainers()) return;
    assignOwned(m_containers[static_cast<std::size_t>(i)], block);
}

void Block::addContainer(Block* block) {
    if (block) block->retain();
    m_containers.push_back(block);
}

void Block::removeContainerAt(int i) {
    if (i < 0 || i >= getNumContainers()) return;
    Block* old = m_containers[static_cast<std::size_t>(i)];
    m_containers.erase(static_cast<std::size_t>(i));
    // Released after the slot is gone, so the list never holds a pointer to a destroyed block.
    if (old) old->release();
}

void Block::setNumContainerLabels(int n) {
    // Without extras there are no labels to drop, so asking for none need not create the struct.
    if (!m_extras && n <= 0) return;
    std::vector<Label*>& labels = extras().containerLabels;
    for (Label* l : labels) if (l) l->release();
    labels.assign(n > 0 ? static_cast<std::size_t>(n) : 0, nullptr);
}

Label* Block::getContainerLabelAt(int i) const {
    return i >= 0 && i < getNumContainerLabels() ? m_extras->containerLabels[static_cast<std::size_t>(i)] : nullptr;
}

void Block::setContainerLabelAt(int i, Label* label) {
    if (i < 0 || i >= getNumContainerLabels()) return;
    assignOwned(m_extras->containerLabels[static_cast<std::size_t>(i)], label);
}

void Block::addContainerLabel(Label* label) {
    if (label) label->retain();
    extras().containerLabels.push_back(label);
}

void Block::setNext(Block* next) { assignOwned(m_next, next); }

// Visits a block before its label, its containers and its container labels, and then goes on to
// the next block. The first visit that returns true ends the whole walk, at every level of the
// recursion.
bool Block::visitBlock(BlockVisitor* visitor) {
    for (Block* b = this; b; b = b->m_next) {
        if (visitor->visit(b)) return true;
        if (b->m_label && b->m_label->visitBlock(visitor)) return true;
        for (Block* c : b->m_containers) {
            if (c && c->visitBlock(visitor)) return true;
        }
        if (!b->m_extras) continue;
        for (Label* l : b->m_extras->containerLabels) {
            if (l && l->visitBlock(visitor)) return true;
        }
    }
    return false;
}

// Returns the first match in visit order, in this block or anything below or after it, and null
// when there is none. The reference stays with the tree.
Block* Block::findBlock(int id) {
    struct Finder : BlockVisitor {
        int id;
        Block* found = nullptr;
        bool visit(Block* block) override {
            if (block->getWebId() != id) return false;
            found = block;
            return true;
        }
    } finder;
    finder.id = id;
    visitBlock(&finder);
    return finder.found;
}

engine::Dictionary* Block::getAttrs() {
    Extras& more = extras();
    if (!more.attrs) {
        more.attrs = engine::Dictionary::create();
        // The dictionary is shared with nobody yet; this reference is the one the destructor
        // releases.
        more.attrs->retain();
    }
    return more.attrs;
}

int Block::setIntAttr(const char* key, int value) {
    getAttrs()->setObject(engine::Integer::create(value), key);
    return value;
}

int Block::getIntAttr(const char* key, int defaultValue) const {
    // Tested directly rather than through getAttrs, so that reading a default creates no
    // dictionary. A value that is not an Integer also yields the default.
    if (!m_extras || !m_extras->attrs) return defaultValue;
    auto* v = dynamic_cast<engine::Integer*>(m_extras->attrs->objectForKey(key));
    return v ? static_cast<int>(v->getValue()) : defaultValue;
}

void Block::setWidth(int width) { setIntAttr("width", width); }
int Block::getWidth(int defaultValue) const { return getIntAttr("width", defaultValue); }
void Block::setHeight(int height) { setIntAttr("height", height); }
int Block::getHeight(int defaultValue) const { return getIntAttr("height", defaultValue); }

// The web id and the annotation are not among the copied fields.
void Block::copyBlockFieldsTo(Block* copy) const {
    copy->m_name = m_name;
    copy->setCustomLabel(getCustomLabel());
    copy->m_uiX = m_uiX;
    copy->m_uiY = m_uiY;
    copy->m_uiLocked = m_uiLocked;
    copy->m_uiHidden = m_uiHidden;
    copy->m_uiMarked = m_uiMarked;
    copy->setCategoryOverride(getCategoryOverride());
    copy->m_createdInPuzzle = m_createdInPuzzle;
}

void Block::cloneChildrenInto(Block* copy) const {
    // Drops whatever containers the step or template gave the copy. Container labels are appended
    // instead, so the copy must come without any.
    copy->setNumContainers(getNumContainers());
    for (int i = 0; i < getNumContainers(); ++i) {
        Block* c = m_containers[static_cast<std::size_t>(i)];
        copy->setContainerAt(i, c ? c->clone() : nullptr);
    }
    if (!m_extras) return;
    for (Label* l : m_extras->containerLabels) {
        copy->addContainerLabel(l ? static_cast<Label*>(l->clone()) : nullptr);
    }
}

// Copies everything that follows in the chain as well, so cloning a block in the middle of a
// script takes the rest of the script along.
Block* Block::clone() {
    // The copy's label and containers come from this block, so the template's
    // label is not made only to be dropped.
    Block* copy = m_stepInfo->stepName ? Block::createForStep(findStepByFunc(m_stepInfo->stepName), false)
                                       : Block::create();
    copyBlockFieldsTo(copy);
    copy->setLabel(m_label ? static_cast<Label*>(m_label->clone()) : nullptr);
    cloneChildrenInto(copy);
    if (m_extras && m_extras->attrs) {
        engine::Dictionary* attrs = copy->getAttrs();
        for (const auto& entry : *m_extras->attrs) {
            // Integers and block values are copied, so that changing one in the clone leaves the
            // original alone. Any other object is shared by both dictionaries.
            if (auto* i = dynamic_cast<engine::Integer*>(entry.second)) {
                attrs->setObject(engine::Integer::create(i->getValue()), entry.first);
            } else if (auto* v = dynamic_cast<BlockValue*>(entry.second)) {
                attrs->setObject(v->makeCopy(), entry.first);
            } else {
                attrs->setObject(entry.second, entry.first);
            }
        }
    }
    if (m_next) copy->setNext(m_next->clone());
    return copy;
}

// ---------------------------------------------------------------- Label

Label* Label::create() { return engine::make<Label>(); }
Label* Label::create(BlockValue* value) { return engine::make<Label>(value); }
Label* Label::create(const char* stepName) { return engine::make<Label>(stepName); }
Label* Label::create(const char* stepName, const char* type, const char* labelText) {
    return engine::make<Label>(stepName, type, labelText);
}

bool Label::init() {
    Block::init();
    m_blockType = BLOCK_TYPE_LABEL;
    assignOwned(m_value, BlockValue::getNil());
    return true;
}

bool Label::init(BlockValue* value) {
    Block::init();
    m_blockType = BLOCK_TYPE_LITERAL;
    // Null becomes the nil value, here and in setValue, so that m_value always points at
    // something.
    assignOwned(m_value, value ? value : BlockValue::getNil());
    return true;
}

bool Label::init(const char* stepName) {
    init();
    // The label parses the template itself, and the markers found there decide its number of
    // sockets, not the row's container count.
    installStep(stepName, true, false);
    return true;
}

Label* Label::createReporter(const StepInfo* row, bool templateSockets) {
    return engine::make<Label>(row, templateSockets);
}

// With templateSockets false the label has a step but no sockets yet; clone fills them from the
// original.
bool Label::init(const StepInfo* row, bool templateSockets) {
    init();
    if (!row) return true;
    m_stepInfo = row;
    m_stepFunction = row->function;
    if (templateSockets) parseLabel(row->labelTemplate);
    return true;
}

bool Label::init(const char* stepName, const char* type, const char* labelText) {
    init();
    if (labelText && *labelText) extras().labelText = labelText;
    const StepInfo* row = stepName ? findStepByFunc(stepName) : nullptr;
    if (row) {
        m_stepInfo = row;
        m_stepFunction = row->function;
    }
    // Only a "nop" wrapper takes its sockets from its own text. For other labels the text is
    // merely stored.
    if (stepName && type && labelText && std::strcmp(stepName, "nop") == 0 && std::strcmp(type, "wrapper") == 0) {
        parseLabel(labelText);
    }
    return true;
}

Label::~Label() {
    if (m_value) m_value->release();
    if (m_native) m_native->release();
}

void Label::setValue(BlockValue* value) {
    assignOwned(m_value, value ? value : BlockValue::getNil());
    // The normalised form belongs to the old value, so it is dropped. The cast is needed because
    // the template cannot deduce its type from a bare nullptr.
    assignOwned(m_native, static_cast<BlockValue*>(nullptr));
}

// A normalised number is a value of its own; should something have turned
// it into another kind (an object, say), getNativeValue normalises afresh.
BlockValue* Label::normaliseValue() {
    assignOwned(m_native, Utils::valueToNative(m_value));
    // The label keeps the reference, so the result is good only until the value is set or
    // normalised again.
    return m_native;
}

void Label::setNumSockets(int n) {
    setNumContainers(n);
    // Replaces the null slots with empty-text literals, so that a socket can be read without a
    // null check.
    for (int i = 0; i < n; ++i) setSocketAt(i, nullptr);
}

void Label::setSocketAt(int i, Label* socket) {
    if (i < 0 || i >= getNumContainers()) return;
    setContainerAt(i, socket ? socket : Label::create(BlockValue::createString("")));
}

void Label::addSocketAt(int i) {
    // A position out of range is moved to the nearest end: with 3 sockets, 7 becomes 3 and
    // appends.
    if (i < 0) i = 0;
    if (i > getNumContainers()) i = getNumContainers();
    Label* socket = Label::create(BlockValue::createString(""));
    // The insert below stores the pointer as it is, so the list's reference is taken by hand.
    socket->retain();
    m_containers.insert(static_cast<std::size_t>(i), socket);
}

void Label::removeSocketAt(int i) { removeContainerAt(i); }

// Each socket becomes a literal holding the name of the definition's socket at the same place, or
// empty text where that one is null. Without a definition no sockets remain.
void Label::cloneSocketsForFunction(Label* definition) {
    int n = definition ? definition->getNumSockets() : 0;
    setNumContainers(n);
    for (int i = 0; i < n; ++i) {
        Label* def = definition->getSocketAt(i);
        setContainerAt(i, Label::create(BlockValue::createString(def ? def->getName() : std::string())));
    }
}

// Makes one literal socket for each marker in braces, in order, and skips the text between. "say
// {string:Hi} for {number}" gives the text "Hi" and the number 0. An unclosed brace ends the scan,
// keeping the sockets found so far.
void Label::parseLabel(const char* labelTemplate) {
    if (!labelTemplate) return;
    std::vector<Label*> sockets;
    for (const char* p = labelTemplate; *p; ++p) {
        if (*p != '{') continue;
        const char* close = std::strchr(p, '}');
        if (!close) break;
        std::string marker(p + 1, close);
        p = close;
        // Without a colon, find returns npos and the whole marker is the kind. In
        // "choice:size:big" the kind is "choice" and the rest "size:big", so the default is "big";
        // "choice:size" takes the first entry of the option list "size", or empty text when there
        // is none.
        std::string kind = marker.substr(0, marker.find(':'));
        bool hasArg = kind.size() < marker.size();
        std::string rest = hasArg ? marker.substr(kind.size() + 1) : std::string();
        BlockValue* value = nullptr;
        if (kind == "varargs" || kind == "image") {
            continue;
        } else if (kind == "choice" && hasArg) {
            std::size_t colon = rest.find(':');
            if (colon != std::string::npos) {
                value = BlockValue::createString(rest.substr(colon + 1));
            } else {
                const std::vector<std::string>* options = findOptionList(rest);
                value = BlockValue::createString(options && !options->empty() ? options->front() : std::string());
            }
        } else if (hasArg) {
            // A default given in the marker is kept as text whatever the kind: "{number:10}"
            // yields the string "10", not a double.
            value = BlockValue::createString(rest);
        } else if (kind == "number") {
            value = BlockValue::createDouble(0);
        } else if (kind == "boolean") {
            value = BlockValue::getTrue();
        } else {
            value = BlockValue::createString("");
        }
        sockets.push_back(Label::create(value));
    }
    // A template without sockets leaves the containers already present untouched.
    if (sockets.empty()) return;
    setNumContainers(static_cast<int>(sockets.size()));
    for (std::size_t i = 0; i < sockets.size(); ++i) setContainerAt(static_cast<int>(i), sockets[i]);
}

Block* Label::clone() {
    Label* copy;
    if (m_blockType == BLOCK_TYPE_LITERAL) {
        // Both labels refer to the same value object; setValue on one swaps its pointer and does
        // not affect the other.
        copy = Label::create(m_value);
    } else {
        const char* stepName = m_stepInfo->stepName;
        if (!getLabelText().empty()) {
            // Creating it from the text may parse sockets, which cloneChildrenInto then replaces
            // with copies of this label's own.
            copy = Label::create(stepName, "wrapper", getLabelText().c_str());
        } else if (m_stepFunction) {
            // Its sockets come from this label.
            copy = Label::createReporter(stepName ? findStepByFunc(stepName) : nullptr, false);
        } else {
            copy = Label::create();
        }
        copy->m_name = m_name;
        copy->setCustomLabel(getCustomLabel());
        cloneChildrenInto(copy);
    }
    copy->m_uiLocked = m_uiLocked;
    copy->m_uiHidden = m_uiHidden;
    copy->m_uiMarked = m_uiMarked;
    return copy;
}

// ---------------------------------------------------------------- visitors

bool MaxIdBlockVisitor::visit(Block* block) {
    if (block->getWebId() > m_maxId) m_maxId = block->getWebId();
    // False keeps the walk going, since the highest id may be anywhere in the tree.
    return false;
}

bool AssignIdBlockVisitor::visit(Block* block) {
    // A negative id means none was given yet; ids already set stay, so references to them remain
    // valid.
    if (block->getWebId() < 0) block->setWebId(m_runtime->getNextBlockId());
    return false;
}

// Blocks initialised while this object lives carry the puzzle mark; its destruction turns the
// marking off.
CreateBlocksInPuzzleContext::CreateBlocksInPuzzleContext() { s_inPuzzleContext = true; }
CreateBlocksInPuzzleContext::~CreateBlocksInPuzzleContext() { s_inPuzzleContext = false; }
bool CreateBlocksInPuzzleContext::isInPuzzleContext() { return s_inPuzzleContext; }

}  // namespace runtime
