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

}  // namespace runtime
