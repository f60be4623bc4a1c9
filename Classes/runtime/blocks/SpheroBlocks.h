#pragma once
// Block functions of the category "hardware-sphero".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockSpheroSetSpeed(Script* script, const StepArgs& args);
BlockValue* blockSpheroRoll(Script* script, const StepArgs& args);
BlockValue* blockSpheroStop(Script* script, const StepArgs& args);
BlockValue* blockSpheroTurnCW(Script* script, const StepArgs& args);
BlockValue* blockSpheroTurnCCW(Script* script, const StepArgs& args);
BlockValue* blockSpheroHeading(Script* script, const StepArgs& args);
BlockValue* blockSpheroColor(Script* script, const StepArgs& args);
BlockValue* valueSpheroConnected(Script* script, const StepArgs& args);
BlockValue* valueSpheroHeading(Script* script, const StepArgs& args);
BlockValue* valueSpheroOdometer(Script* script, const StepArgs& args);
BlockValue* valueSpheroSpeed(Script* script, const StepArgs& args);
BlockValue* valueSpheroProperty(Script* script, const StepArgs& args);
BlockValue* registerHardwareTrigger(Script* script, const StepArgs& args);
BlockValue* valueSpheroCollidedSinceLastCheck(Script* script, const StepArgs& args);
BlockValue* blockSpheroSetStabilization(Script* script, const StepArgs& args);
BlockValue* blockSpheroSet(Script* script, const StepArgs& args);
BlockValue* blockSpheroConfigureCollisionDetection(Script* script, const StepArgs& args);

}  // namespace runtime
