#pragma once
// Block functions of the category "functions": procedure calls, returns and parameters.

#include "runtime/blocks/BlockRows.h"

// The rows of the category "functions", in table order (see BlockRows.h).
#define QUIBLY_FUNCTION_ROWS(ROW) \
    ROW(BUILT, blockControlCall, "", COMMAND) \
    ROW(BUILT, valueControlCall, "", REPORTER) \
    ROW(BUILT, blockControlCallMember, "{actor:select actor} . {method:select function}({varargs})", COMMAND) \
    ROW(BUILT, valueControlCallMember, "{actor:select actor} . {method:select function}({varargs})", REPORTER) \
    ROW(BUILT, blockControlCallLibrary, "", COMMAND) \
    ROW(BUILT, valueControlCallLibrary, "", REPORTER) \
    ROW(BUILT, blockControlReturn, "return {string}", ENDS_STACK) \
    ROW(BUILT, _valueControlReturn, "", ENDS_STACK, SPECIAL) \
    ROW(BUILT, registerFunction, "", HAT) \
    ROW(BUILT, valueParam, "", REPORTER)

namespace runtime {

QUIBLY_FUNCTION_ROWS(QUIBLY_DECLARE_ROW)
// What a parameter reporter of that name gives: the argument as the call
// holds it (not kept), or the empty text.
BlockValue* _readParameter(Script* script, const std::string& name);

}  // namespace runtime

namespace engine {
class Array;
}

namespace runtime {

class Sprite;

// Starts a procedure inside the calling script (its body runs as part of it)
// and answers the shared true.
BlockValue* _blockControlCall(Script* script, Sprite* actor, Block* definition, engine::Array* args);
// Runs a procedure to its end at once (at most a second) and answers its value.
BlockValue* _valueControlCall(Script* script, Sprite* actor, Block* definition, engine::Array* args);

}  // namespace runtime
