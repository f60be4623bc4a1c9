// Block functions of the category "hardware-nestsmoke".
#include "runtime/blocks/NestSmokeBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueNestSmokeBattery)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueNestSmokeCO)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueNestSmokeSmoke)

}  // namespace runtime
