// Block functions of the category "hardware-sphero". No robot is ever
// connected: the commands finish at once without reading their sockets, the
// reporters give the answers of a robot that is not there, and the collision
// hat registers a script that nothing starts.
#include "runtime/blocks/SpheroBlocks.h"

#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"

namespace runtime {

BlockValue* blockSpheroSetSpeed(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockSpheroRoll(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockSpheroStop(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockSpheroTurnCW(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockSpheroTurnCCW(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockSpheroHeading(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockSpheroColor(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockSpheroSetStabilization(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockSpheroSet(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockSpheroConfigureCollisionDetection(Script*, const StepArgs&) { return nullptr; }

BlockValue* valueSpheroConnected(Script*, const StepArgs&) { return BlockValue::getFalse(); }
BlockValue* valueSpheroHeading(Script*, const StepArgs&) { return BlockValue::createDouble(0); }
BlockValue* valueSpheroOdometer(Script*, const StepArgs&) { return BlockValue::createDouble(0); }
BlockValue* valueSpheroSpeed(Script*, const StepArgs&) { return BlockValue::createDouble(0); }
BlockValue* valueSpheroProperty(Script*, const StepArgs&) { return BlockValue::createDouble(0); }
BlockValue* valueSpheroCollidedSinceLastCheck(Script*, const StepArgs&) { return BlockValue::getFalse(); }

// Runtime::onHardwareEvent would start these; no device ever calls it.
BlockValue* registerHardwareTrigger(Script* script, const StepArgs&) {
    Runtime::sharedInstance()->addHardwareTrigger(script);
    return nullptr;
}

}  // namespace runtime
