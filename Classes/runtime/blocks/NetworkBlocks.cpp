// Block functions of the category the device key-value store and web requests (rows without a category).
#include "runtime/blocks/NetworkBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(blockNetworkSaveValue)
QUIBLY_STEP_NOT_IMPLEMENTED(blockNetworkLoadValue)
QUIBLY_STEP_NOT_IMPLEMENTED(blockNetworkAPI)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueNetworkParse)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueNetworkResult)

}  // namespace runtime
