// Block functions of the category "var".
#include "runtime/blocks/VarBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueScriptVar)
QUIBLY_STEP_NOT_IMPLEMENTED(blockVarPropSet)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueVarPropGet)
QUIBLY_STEP_NOT_IMPLEMENTED(blockVarSet)
QUIBLY_STEP_NOT_IMPLEMENTED(blockVarChangeBy)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueVar)
QUIBLY_STEP_NOT_IMPLEMENTED(blockVarShow)
QUIBLY_STEP_NOT_IMPLEMENTED(blockVarHide)

}  // namespace runtime
