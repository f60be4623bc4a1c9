#pragma once
// Block functions of the category "scriptvar": script-local variables.

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockControlScriptVar(Script* script, const StepArgs& args);

}  // namespace runtime
