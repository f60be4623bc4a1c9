#pragma once
// Block functions of the category "flow": waits, loops, branches, stops, clones and utility blocks.

#include "runtime/blocks/BlockRows.h"

// The rows of the category "flow", in table order (see BlockRows.h).
#define QUIBLY_CONTROL_ROWS(ROW) \
    ROW(BUILT, blockControlWait, "wait {number:1} secs", COMMAND) \
    ROW(BUILT, blockControlForever, "forever", COMMAND, containers(1)) \
    ROW(BUILT, blockControlRepeat, "repeat {number:10}", COMMAND, containers(1)) \
    ROW(BUILT, blockControlCloneActor, "create clone of {actor:select actor}", COMMAND) \
    ROW(BUILT, valueControlLastClonedActor, "name of last cloned actor", REPORTER | STACKS) \
    ROW(BUILT, valueControlCloneName, "clone name of {string}", REPORTER) \
    ROW(BUILT, blockControlDeleteActor, "delete this clone", COMMAND) \
    ROW(BUILT, blockControlForeverIf, "forever if {boolean}", ENDS_STACK, containers(1)) \
    ROW(BUILT, blockControlIf, "if {boolean} then", COMMAND, containers(1)) \
    ROW(BUILT, blockControlIfElse, "if {boolean} then", COMMAND, containers(2), options("if,else")) \
    ROW(BUILT, valueControlIfElse, "if {boolean} then {string} else {string}", REPORTER) \
    ROW(BUILT, blockControlWaitUntil, "wait until {boolean}", COMMAND) \
    ROW(BUILT, blockControlWhile, "repeat while {boolean}", COMMAND, containers(1)) \
    ROW(BUILT, blockControlRepeatUntil, "repeat until {boolean}", COMMAND, containers(1)) \
    ROW(BUILT, blockControlStop, "stop {choice:stop}", ENDS_STACK) \
    ROW(BUILT, blockControlStopScript, "stop script", ENDS_STACK) \
    ROW(BUILT, blockControlStopAll, "stop all", ENDS_STACK) \
    ROW(BUILT, blockControlFor, "for {variables} from {number:0} to {number:10} step by {number:1}", COMMAND, containers(1)) \
    ROW(BUILT, blockControlForEach, "for each {string} as {variables}", COMMAND, containers(1)) \
    ROW(BUILT, blockControlBreak, "break", ENDS_STACK) \
    ROW(BUILT, blockControlContinue, "continue", ENDS_STACK) \
    ROW(BUILT, blockControlRequestBlocking, "do until done", COMMAND, containers(1), SPECIAL) \
    ROW(BUILT, blockControlPrint, "print {string}{varargs}", COMMAND, SPECIAL) \
    ROW(BUILT, valueControlLanguageWithDefault, "text ID {string} ({string}) with {varargs}", REPORTER, SPECIAL)

namespace runtime {

QUIBLY_CONTROL_ROWS(QUIBLY_DECLARE_ROW)
// At most MAX_CLONES clones live at once: past it the block makes none and
// logs it, so a clone that clones itself ends instead of filling memory and
// holding the frame.
constexpr int MAX_CLONES = 300;

}  // namespace runtime
