// Block functions of the category "hardware-drone-swing".
#include "runtime/blocks/DroneSwingBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(blockDroneSetFlyingMode)
QUIBLY_STEP_NOT_IMPLEMENTED(blockDroneSetPlaneSpeed)

}  // namespace runtime
