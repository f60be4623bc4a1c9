#pragma once
// Block functions of the category "functions": procedure calls, returns and parameters.

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockControlCall(Script* script, const StepArgs& args);
BlockValue* valueControlCall(Script* script, const StepArgs& args);
BlockValue* blockControlCallMember(Script* script, const StepArgs& args);
BlockValue* valueControlCallMember(Script* script, const StepArgs& args);
BlockValue* blockControlCallLibrary(Script* script, const StepArgs& args);
BlockValue* valueControlCallLibrary(Script* script, const StepArgs& args);
BlockValue* blockControlReturn(Script* script, const StepArgs& args);
BlockValue* _valueControlReturn(Script* script, const StepArgs& args);
BlockValue* registerFunction(Script* script, const StepArgs& args);
BlockValue* valueParam(Script* script, const StepArgs& args);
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
