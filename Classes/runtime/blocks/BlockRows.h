#pragma once
// Block rows written once. Each category's header holds the list of its rows
// in table order, a macro of one line per row (each line but the last ends
// in a backslash), for example in SoundBlocks.h:
//
//     #define QUIBLY_SOUND_ROWS(ROW)
//         ROW(TODO, blockSoundPlay, "play sound {sounds:select sound}", COMMAND)
//         ROW(BUILT, valueSoundTempo, "tempo", REPORTER)
//
// A row is ROW(STATE, name, "label template", KIND, extras...):
//
// STATE  BUILT: the category file defines the step function `name`.
//        TODO: not built yet; the list makes a placeholder that does nothing,
//        answers none (a reporter: the shared nil) and logs "not implemented"
//        once.
//        NOP: the row runs nop and has no function of its own.
// name   the step name, which is the function's name; the project file names
//        blocks by it.
// KIND   HAT, COMMAND, ENDS_STACK (a command nothing can follow) or REPORTER;
//        `| STACKS` adds the stacking bit (on 34 reporters).
// extras any of, in any order: containers(n) (C-shaped containers of a new
//        block); the grouping word OWN_DISPLAY, BACKGROUND or SPECIAL (combined
//        with |); options("a,b"); shortLabel("text"); stepName("text") for a
//        step name that is no C++ name. Absent: 0, none, "".
//
// The same list makes the function declarations (QUIBLY_DECLARE_ROW, in the
// header), the placeholders (QUIBLY_PLACEHOLDER_ROW, in the category file)
// and the table rows (QUIBLY_TABLE_ROW, in StepTable.cpp, which gives each
// list its category). Building a row: TODO becomes BUILT and the function is
// written in the category file. A new row is one more line in the list (and
// NUM_STEPS one more).

#include <cstdint>

#include "runtime/StepTable.h"
#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

BlockValue* nop(Script* script, const StepArgs& args);

// The words a row list is written in (the expansions bring them in scope).
namespace rowspec {

constexpr uint32_t STACKS = StepInfo::STEP_STACKS;
constexpr uint32_t HAT = StepInfo::STEP_HAT | StepInfo::STEP_STACKS;
constexpr uint32_t COMMAND = StepInfo::STEP_STACKS;
constexpr uint32_t ENDS_STACK = 0;
constexpr uint32_t REPORTER = StepInfo::STEP_REPORTER;

// The grouping word (StepInfo::extraFlags).
enum class Group : uint32_t {};
constexpr Group operator|(Group a, Group b) { return Group(uint32_t(a) | uint32_t(b)); }
constexpr Group OWN_DISPLAY{StepInfo::GROUP_OWN_DISPLAY};
constexpr Group BACKGROUND{StepInfo::GROUP_BACKGROUND};
constexpr Group SPECIAL{StepInfo::GROUP_SPECIAL};

struct Containers { uint32_t count; };
struct Options { const char* list; };
struct ShortLabel { const char* text; };
struct StepName { const char* text; };
constexpr Containers containers(uint32_t count) { return {count}; }
constexpr Options options(const char* list) { return {list}; }
constexpr ShortLabel shortLabel(const char* text) { return {text}; }
constexpr StepName stepName(const char* text) { return {text}; }

constexpr void apply(StepInfo& row, Group group) { row.extraFlags |= uint32_t(group); }
constexpr void apply(StepInfo& row, Containers c) { row.containerCount = c.count; }
constexpr void apply(StepInfo& row, Options o) { row.optionList = o.list; }
constexpr void apply(StepInfo& row, ShortLabel s) { row.shortLabel = s.text; }
constexpr void apply(StepInfo& row, StepName s) { row.stepName = s.text; }

// A table row without its category (StepTable.cpp adds it).
template <class... Extras>
constexpr StepInfo make(const char* name, StepFunction function, const char* label, uint32_t kind,
                        Extras... extras) {
    StepInfo row{nullptr, name, label, kind, 0, function, 0, nullptr, ""};
    (apply(row, extras), ...);
    return row;
}

template <class... Extras>
constexpr bool isReporter(uint32_t kind, Extras...) {
    return (kind & StepInfo::STEP_REPORTER) != 0;
}

}  // namespace rowspec
}  // namespace runtime

// The function a row names: its own, or nop.
#define QUIBLY_ROW_FUNCTION_BUILT(name) name
#define QUIBLY_ROW_FUNCTION_TODO(name) name
#define QUIBLY_ROW_FUNCTION_NOP(name) ::runtime::nop

// LIST(QUIBLY_DECLARE_ROW) inside namespace runtime: the step functions.
#define QUIBLY_DECLARE_ROW(state, name, label, ...) QUIBLY_DECLARE_##state(name)
#define QUIBLY_DECLARE_BUILT(name) BlockValue* name(Script* script, const StepArgs& args);
#define QUIBLY_DECLARE_TODO(name) BlockValue* name(Script* script, const StepArgs& args);
#define QUIBLY_DECLARE_NOP(name)

// LIST(QUIBLY_PLACEHOLDER_ROW) inside namespace runtime: a placeholder for
// each TODO row.
#define QUIBLY_PLACEHOLDER_ROW(state, name, label, ...) QUIBLY_PLACEHOLDER_##state(name, (__VA_ARGS__))
#define QUIBLY_PLACEHOLDER_BUILT(name, kind)
#define QUIBLY_PLACEHOLDER_NOP(name, kind)
#define QUIBLY_PLACEHOLDER_TODO(name, kind)                                          \
    BlockValue* name(Script*, const StepArgs&) {                                     \
        using namespace ::runtime::rowspec;                                          \
        static bool s_logged = false;                                                \
        return ::runtime::stepNotImplemented(#name, s_logged, isReporter kind); \
    }

// LIST(QUIBLY_TABLE_ROW) inside a braced list, with the rowspec words in
// scope: the table rows.
#define QUIBLY_TABLE_ROW(state, name, label, ...) \
    ::runtime::rowspec::make(#name, QUIBLY_ROW_FUNCTION_##state(name), label, __VA_ARGS__),
