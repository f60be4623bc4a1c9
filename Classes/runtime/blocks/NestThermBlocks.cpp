// Block functions of the category "hardware-nesttherm".
#include "runtime/blocks/NestThermBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(blockNestThermMode)
QUIBLY_STEP_NOT_IMPLEMENTED(blockNestThermScale)
QUIBLY_STEP_NOT_IMPLEMENTED(blockNestThermTemp)
QUIBLY_STEP_NOT_IMPLEMENTED(blockNestThermTempHi)
QUIBLY_STEP_NOT_IMPLEMENTED(blockNestThermTempLow)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueNestThermTemp)

}  // namespace runtime
