// Block functions of the category "hardware-sphero".
#include "runtime/blocks/SpheroBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroSetSpeed)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroRoll)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroStop)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroTurnCW)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroTurnCCW)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroHeading)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroColor)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueSpheroConnected)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueSpheroHeading)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueSpheroOdometer)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueSpheroSpeed)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueSpheroProperty)
QUIBLY_STEP_NOT_IMPLEMENTED(registerHardwareTrigger)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueSpheroCollidedSinceLastCheck)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroSetStabilization)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroSet)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSpheroConfigureCollisionDetection)

}  // namespace runtime
