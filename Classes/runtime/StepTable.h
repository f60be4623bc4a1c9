#pragma once
// The step table: one row per kind of block, giving its step function, its
// label template and its flags. The project file names blocks by the row's
// step name; a block resolves its row once, when it is made, so running a
// step never searches the table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

class Block;
class BlockValue;
class Label;
class Script;

// The unevaluated argument sockets of a block, in socket order. A view of the
// label's own sockets (no copy is made per step); empty while a step continues
// with skipArgCompute set. Indexing outside the range gives none, which
// Script::evaluateExpression turns into the shared nil. A step must not add or
// remove sockets of the label it is running.
class StepArgs {
public:
    StepArgs() = default;
    StepArgs(Block* const* items, std::size_t count) : m_items(items), m_count(count) {}

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    inline Label* operator[](std::size_t index) const;  // defined in Block.h

private:
    Block* const* m_items = nullptr;
    std::size_t m_count = 0;
};

// A step takes the script and the block's sockets and returns a value. For a
// command or hat, none means finished; anything else (the shared true or
// BlockUtils::BLOCK_WAITING) means "call me again". Reporters always return a
// value.
using StepFunction = BlockValue* (*)(Script* script, const StepArgs& args);

struct StepInfo {
    const char* category;
    const char* stepName;
    const char* labelTemplate;
    uint32_t flags;
    uint32_t containerCount;
    StepFunction function;
    uint32_t extraFlags;     // grouping word; carried, not read
    const char* optionList;  // carried, not read
    const char* shortLabel;  // carried, not read

    bool isHat() const { return (flags & STEP_HAT) != 0; }
    bool isReporter() const { return (flags & STEP_REPORTER) != 0; }

    // flags: the hat bit is the only one the runtime reads.
    static constexpr uint32_t STEP_HAT = 0x1;
    static constexpr uint32_t STEP_STACKS = 0x100;
    static constexpr uint32_t STEP_REPORTER = 0x10000;
    // extraFlags, the grouping word.
    static constexpr uint32_t GROUP_SPECIAL = 0x1;
    static constexpr uint32_t GROUP_BACKGROUND = 0x100;      // the background rows of "looks"
    static constexpr uint32_t GROUP_OWN_DISPLAY = 0x10000;  // rows that act on the actor's own display object
};

// The rows in table order, ended by a row whose step name and function are
// none. Not const: four label templates are filled in at start-up. The rows
// are written in the category headers' lists (runtime/blocks/BlockRows.h).
constexpr int NUM_STEPS = 451;
extern StepInfo (&g_steps)[NUM_STEPS + 1];

// Exact, byte-wise match on the step name; logs "not found: %s" and answers
// none when there is no such row.
const StepInfo* findStepByFunc(const char* stepName);
// The same look-up without the log line: none when there is no such row.
const StepInfo* lookupStepByName(std::string_view stepName);
// The first row with that function; logs "not found" and answers none.
const StepInfo* findStepByFunc(StepFunction function);
// The row at the index (none past the end); a negative index picks one of the
// rows at random.
const StepInfo* getStepByIndex(int index);

// The editor's drop-down list of that name, or none.
const std::vector<std::string>* findOptionList(const std::string& name);

// The fixed mapping from pointer wording to touch wording ("mouse x" gives
// "touch x"); any other text maps to itself.
const char* mapPointerWording(const char* text);

}  // namespace runtime
