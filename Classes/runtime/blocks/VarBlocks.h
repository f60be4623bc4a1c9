#pragma once
// Block functions of the category "var".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* valueScriptVar(Script* script, const StepArgs& args);
BlockValue* blockVarPropSet(Script* script, const StepArgs& args);
BlockValue* valueVarPropGet(Script* script, const StepArgs& args);
BlockValue* blockVarSet(Script* script, const StepArgs& args);
BlockValue* blockVarChangeBy(Script* script, const StepArgs& args);
BlockValue* valueVar(Script* script, const StepArgs& args);
BlockValue* blockVarShow(Script* script, const StepArgs& args);
BlockValue* blockVarHide(Script* script, const StepArgs& args);

}  // namespace runtime
