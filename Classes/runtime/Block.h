#pragma once
// Block trees: a Block is one command or hat of a script; a Label holds a
// block's argument sockets, and each socket is itself a Label, either a
// literal value or a nested reporter. A block resolves its step-table row
// when it is made.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "runtime/BlockValue.h"
#include "runtime/StepTable.h"

namespace runtime {

class BlockValue;
class Label;
class VariableSlotCache;

// A block's containers or a label's sockets. Most labels have one or two
// sockets: up to two are held in the block itself, more on the heap.
class BlockSlots {
public:
    BlockSlots() = default;
    ~BlockSlots() { if (m_data != m_inline) delete[] m_data; }
    BlockSlots(const BlockSlots&) = delete;
    BlockSlots& operator=(const BlockSlots&) = delete;

    std::size_t size() const { return m_size; }
    Block* const* data() const { return m_data; }
    Block*& operator[](std::size_t i) { return m_data[i]; }
    Block* operator[](std::size_t i) const { return m_data[i]; }
    Block** begin() { return m_data; }
    Block** end() { return m_data + m_size; }
    Block* const* begin() const { return m_data; }
    Block* const* end() const { return m_data + m_size; }

    void assign(std::size_t n, Block* value);  // n copies of the value
    void insert(std::size_t at, Block* value);
    void erase(std::size_t at);
    void push_back(Block* value) { insert(m_size, value); }

private:
    static constexpr std::size_t INLINE = 2;
    void grow(std::size_t capacity);  // keeps the items

    Block* m_inline[INLINE] = {nullptr, nullptr};
    Block** m_data = m_inline;
    uint32_t m_size = 0;
    uint32_t m_capacity = INLINE;
};

class BlockVisitor {
public:
    virtual ~BlockVisitor() = default;
    // True stops the visit.
    virtual bool visit(class Block* block) { (void)block; return false; }
};

class Block : public engine::Ref {
public:
    enum : int { BLOCK_TYPE_BLOCK = 0, BLOCK_TYPE_LABEL = 1, BLOCK_TYPE_LITERAL = 2 };

    // Blocks come from slabs kept per size (see Block.cpp).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;

    static Block* create();
    static Block* create(const char* stepName);
    // A block of a row already found (none: a block without row).
    static Block* createForStep(const StepInfo* row);
    // The same with its containers but without the template's label, for a
    // reader that gives the block a label of its own.
    static Block* createForStep(const StepInfo* row, bool templateLabel);
    bool init();
    bool init(const char* stepName);
    bool init(const StepInfo* row);
    bool init(const StepInfo* row, bool templateLabel);
    ~Block() override;

    int getBlockType() const { return m_blockType; }
    // Copies the block, its label, containers and the whole stack below it.
    virtual Block* clone();

    Label* getLabel() const { return m_label; }
    void setLabel(Label* label);

    // The row of the step table; an all-zero row when the step was not found.
    const StepInfo* getStepInfo() const { return m_stepInfo; }
    StepFunction getScriptFunc() const { return m_stepFunction; }
    bool isHat() const { return m_stepInfo->isHat(); }

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getCustomLabel() const { return m_extras ? m_extras->customLabel : noText(); }
    void setCustomLabel(const std::string& label);
    const std::string& getAnnotation() const;
    void setAnnotation(const std::string& annotation);
    void setAnnotation(const char* annotation);
    // The annotation "current / max" of a running loop; the text is made
    // only when someone reads it, so a loop pass does not format numbers.
    void setAnnotationProgress(int current, int max) {
        m_progressCurrent = current;
        m_progressMax = max;
        m_pendingAnnotation = PENDING_PROGRESS;
    }
    // The annotation "true" or "false" of a condition just tested, likewise
    // made only when read (a branch in a loop tests it every pass).
    void setAnnotationTruth(bool b) { m_pendingAnnotation = b ? PENDING_TRUE : PENDING_FALSE; }
    const std::string& getCategoryOverride() const { return m_extras ? m_extras->categoryOverride : noText(); }
    void setCategoryOverride(const std::string& category);

    // Containers: the first block of each C-shaped body (none when empty).
    // For a Label the same array holds the sockets.
    int getNumContainers() const { return static_cast<int>(m_containers.size()); }
    void setNumContainers(int n);  // drops all, makes n empty ones
    Block* getContainerAt(int i) const {
        return i >= 0 && i < getNumContainers() ? m_containers[static_cast<std::size_t>(i)] : nullptr;
    }
    void setContainerAt(int i, Block* block);  // ignored outside the range
    void addContainer(Block* block);
    void removeContainerAt(int i);

    int getNumContainerLabels() const { return m_extras ? static_cast<int>(m_extras->containerLabels.size()) : 0; }
    void setNumContainerLabels(int n);
    Label* getContainerLabelAt(int i) const;
    void setContainerLabelAt(int i, Label* label);
    void addContainerLabel(Label* label);

    Block* getNext() const { return m_next; }
    void setNext(Block* next);

    int getUiX() const { return m_uiX; }
    void setUiX(int x) { m_uiX = x; }
    int getUiY() const { return m_uiY; }
    void setUiY(int y) { m_uiY = y; }
    bool isUiHidden() const { return m_uiHidden; }
    void setUiHidden(bool b) { m_uiHidden = b; }
    bool isUiMarked() const { return m_uiMarked; }
    void setUiMarked(bool b) { m_uiMarked = b; }
    bool isUiLocked() const { return m_uiLocked; }
    void setUiLocked(bool b) { m_uiLocked = b; }
    bool isCreatedInPuzzle() const { return m_createdInPuzzle; }
    void setCreatedInPuzzle(bool b) { m_createdInPuzzle = b; }

    int getWebId() const { return m_webId; }
    void setWebId(int id) { m_webId = id; }
    bool hasWebId() const { return m_webId != -1; }

    // Visits this block and its next chain: each block, then its label's tree,
    // its containers' trees and its container labels' trees. Stops as soon as
    // a visit answers true, and answers whether it stopped.
    bool visitBlock(BlockVisitor* visitor);
    // The first block with that webId in visiting order, or none.
    Block* findBlock(int id);

    // Integer attributes of comment blocks ("width", "height").
    engine::Dictionary* getAttrs();
    void setWidth(int width);
    int getWidth(int defaultValue) const;
    void setHeight(int height);
    int getHeight(int defaultValue) const;

    // Where this block's variable was found last (made on first use; see
    // VariableSlots.h). Not copied by clone().
    VariableSlotCache& variableSlots() {
        if (!m_variableSlots) makeVariableSlots();
        return *m_variableSlots;
    }
    // The same, none when nothing was remembered yet.
    VariableSlotCache* rememberedVariableSlots() const { return m_variableSlots.get(); }

    // The sockets as step arguments (a view, no copy).
    StepArgs socketArgs() const { return StepArgs(m_containers.data(), m_containers.size()); }

protected:
    // Fields few blocks set, kept apart so that the many blocks of a large
    // project stay small; made on first use.
    struct Extras {
        std::string customLabel;
        std::string annotation;
        std::string categoryOverride;
        std::string labelText;                // of a Label
        std::vector<Label*> containerLabels;  // owned
        engine::Dictionary* attrs = nullptr;  // owned
    };
    Extras& extras() const;
    static const std::string& noText();

    // Finds and installs the row (function, template sockets, containers).
    void installStep(const char* stepName, bool parseTemplate, bool makeContainers);
    void installRow(const StepInfo* row, bool parseTemplate, bool makeContainers);
    void copyBlockFieldsTo(Block* copy) const;
    void cloneChildrenInto(Block* copy) const;
    int setIntAttr(const char* key, int value);
    int getIntAttr(const char* key, int defaultValue) const;

    // The one-byte fields first: they fill the padding after the counter.
    uint8_t m_blockType = BLOCK_TYPE_BLOCK;
    enum : uint8_t { PENDING_NONE, PENDING_PROGRESS, PENDING_TRUE, PENDING_FALSE };
    mutable uint8_t m_pendingAnnotation = PENDING_NONE;  // the annotation still to be made
    bool m_uiHidden = false;
    bool m_uiMarked = false;
    static const StepInfo NO_STEP;  // the all-zero row of blocks whose step was not found
    const StepInfo* m_stepInfo = &NO_STEP;
    StepFunction m_stepFunction = nullptr;
    Label* m_label = nullptr;                // owned
    BlockSlots m_containers;                 // owned; none for an empty container
    Block* m_next = nullptr;                 // owned
    // Read when it runs, with the fields above: kept before the rest.
    int m_progressCurrent = 0;
    int m_progressMax = 0;
    struct VariableSlotsDeleter {
        void operator()(VariableSlotCache* cache) const;  // where the type is known
    };
    std::unique_ptr<VariableSlotCache, VariableSlotsDeleter> m_variableSlots;
    std::string m_name;
    mutable Extras* m_extras = nullptr;      // owned
    int m_uiX = 0;
    int m_uiY = 0;
    int m_webId = -1;
    bool m_uiLocked = false;
    bool m_createdInPuzzle = false;
    void makeVariableSlots();

    friend class Label;
};

class Label : public Block {
public:
    static Label* create();                       // type 1, no row
    static Label* create(BlockValue* value);      // literal
    static Label* create(const char* stepName);   // type 1 with the row and its template's sockets
    static Label* create(const char* stepName, const char* type, const char* labelText);
    // A reporter of a row already found (none: type 1 without row), with the
    // template's sockets or, for a reader that sets its own, without them.
    static Label* createReporter(const StepInfo* row, bool templateSockets);
    bool init();
    bool init(BlockValue* value);
    bool init(const char* stepName);
    bool init(const char* stepName, const char* type, const char* labelText);
    bool init(const StepInfo* row, bool templateSockets);
    ~Label() override;

    Block* clone() override;

    BlockValue* getValue() const { return m_value; }
    // Replaces the literal's value. Literal values are shared between clones
    // and read through a cached normal form, so change them only here.
    void setValue(BlockValue* value);
    // The literal's value as the evaluator sees it (Utils::valueToNative),
    // worked out on first use and kept, so evaluating a literal allocates
    // nothing.
    BlockValue* getNativeValue() {
        if (m_native && (m_native == m_value || m_native->isSharedConstant() || m_native->isNumber())) return m_native;
        return normaliseValue();
    }
    const std::string& getLabelText() const { return m_extras ? m_extras->labelText : noText(); }

    int getNumSockets() const { return getNumContainers(); }
    Label* getSocketAt(int i) const { return static_cast<Label*>(getContainerAt(i)); }
    void setNumSockets(int n);
    // None stores a new empty-string literal.
    void setSocketAt(int i, Label* socket);
    void addSocketAt(int i);     // a new empty-string literal at i
    void removeSocketAt(int i);
    // One literal socket per socket of the definition, holding its name.
    void cloneSocketsForFunction(Label* definition);

    // Gives the label the sockets of a template (see the template language);
    // a template without sockets leaves the sockets alone.
    void parseLabel(const char* labelTemplate);

private:
    BlockValue* normaliseValue();
    BlockValue* m_value = nullptr;   // owned; the shared nil for type 1
    BlockValue* m_native = nullptr;  // owned; cached normal form of m_value
};

inline Label* StepArgs::operator[](std::size_t index) const {
    return index < m_count ? static_cast<Label*>(m_items[index]) : nullptr;
}

// Keeps the largest webId seen.
class MaxIdBlockVisitor : public BlockVisitor {
public:
    bool visit(Block* block) override;
    int getMaxId() const { return m_maxId; }
private:
    int m_maxId = -100;
};

class Runtime;
// Gives every block without an id (negative webId) the runtime's next id.
class AssignIdBlockVisitor : public BlockVisitor {
public:
    explicit AssignIdBlockVisitor(Runtime* runtime) : m_runtime(runtime) {}
    bool visit(Block* block) override;
private:
    Runtime* m_runtime;
};

class ClearIdBlockVisitor : public BlockVisitor {
public:
    bool visit(Block* block) override { block->setWebId(-1); return false; }
};

// While one exists, new blocks are marked as made in a puzzle.
class CreateBlocksInPuzzleContext {
public:
    CreateBlocksInPuzzleContext();
    ~CreateBlocksInPuzzleContext();
    CreateBlocksInPuzzleContext(const CreateBlocksInPuzzleContext&) = delete;
    CreateBlocksInPuzzleContext& operator=(const CreateBlocksInPuzzleContext&) = delete;
    static bool isInPuzzleContext();
};

}  // namespace runtime
