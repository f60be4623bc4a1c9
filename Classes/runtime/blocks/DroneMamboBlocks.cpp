// Block functions of the category "hardware-drone-mambo".
#include "runtime/blocks/DroneMamboBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueDroneHasGrabber)
QUIBLY_STEP_NOT_IMPLEMENTED(blockDroneControlGrabber)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueDroneHasCannon)
QUIBLY_STEP_NOT_IMPLEMENTED(blockDroneControlCannon)

}  // namespace runtime
