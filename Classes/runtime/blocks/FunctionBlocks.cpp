// Block functions of the category "functions": procedure calls, returns and parameters.
#include "runtime/blocks/FunctionBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlCall)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueControlCall)
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlCallMember)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueControlCallMember)
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlCallLibrary)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueControlCallLibrary)
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlReturn)
QUIBLY_STEP_NOT_IMPLEMENTED(_valueControlReturn)
QUIBLY_STEP_NOT_IMPLEMENTED(registerFunction)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueParam)

}  // namespace runtime
