// Block functions of the category "scriptvar": script-local variables.
#include "runtime/blocks/ScriptVarBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlScriptVar)

}  // namespace runtime
