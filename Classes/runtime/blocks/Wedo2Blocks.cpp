// Block functions of the category "hardware-wedo2". No hub is ever
// connected: the two timed blocks wait for their duration, the settings read
// their argument, the other commands finish at once without reading their
// sockets, and the reporters answer as for a hub at rest.
#include "runtime/blocks/Wedo2Blocks.h"

#include <algorithm>

#include "runtime/BlockUtils.h"
#include "runtime/BlockValue.h"
#include "runtime/Script.h"

namespace runtime {

namespace {

// The longest a timed block waits.
constexpr double MAX_WAIT_MS = 20000;

double clampedMs(BlockValue* seconds) { return std::min(MAX_WAIT_MS, std::max(0.0, seconds->getDouble() * 1000)); }

// A setting is read, as a hub would be given it, and then dropped.
BlockValue* readArgument(Script* script, const StepArgs& args) {
    script->evaluateExpression(args[0]);
    return nullptr;
}

}  // namespace

BlockValue* blockWedo2RunMotorFor(Script* script, const StepArgs& args) {
    return blockWaitUnchecked(script, args, nullptr, clampedMs);
}

BlockValue* blockWedo2PlayToneFor(Script* script, const StepArgs& args) {
    if (!script->hasData()) script->evaluateExpression(args[0]);  // the frequency, on the first call only
    return blockWait2Unchecked(script, args, nullptr, clampedMs);
}

BlockValue* blockWedo2StopTone(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockWedo2MotorOn(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockWedo2MotorOff(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockWedo2MotorDrift(Script*, const StepArgs&) { return nullptr; }

BlockValue* blockWedo2SetMotorPower(Script* script, const StepArgs& args) { return readArgument(script, args); }
BlockValue* blockWedo2SetMotorDirection(Script* script, const StepArgs& args) { return readArgument(script, args); }
BlockValue* blockWedo2SetLightColor(Script* script, const StepArgs& args) { return readArgument(script, args); }
BlockValue* blockWedo2SetTiltSensorMode(Script* script, const StepArgs& args) { return readArgument(script, args); }
BlockValue* blockWedo2SetMotionSensorMode(Script* script, const StepArgs& args) { return readArgument(script, args); }
BlockValue* blockWedo2SensorReset(Script* script, const StepArgs& args) { return readArgument(script, args); }

BlockValue* valueWedo2MotorPower(Script*, const StepArgs&) { return BlockValue::createInteger(0); }
BlockValue* valueWedo2MotorDirection(Script*, const StepArgs&) { return BlockValue::createString("clockwise"); }
BlockValue* valueWedo2ConnectedTo(Script*, const StepArgs&) { return BlockValue::getTrue(); }
BlockValue* valueWedo2TiltSensorDirection(Script*, const StepArgs&) { return BlockValue::createString("unknown"); }
BlockValue* valueWedo2TiltSensorMode(Script*, const StepArgs&) { return BlockValue::createString(""); }
BlockValue* valueWedo2TiltSensorAngle(Script*, const StepArgs&) { return BlockValue::createDouble(0); }
BlockValue* valueWedo2TiltSensorBumpCount(Script*, const StepArgs&) { return BlockValue::createInteger(0); }
BlockValue* valueWedo2MotionSensorDistance(Script*, const StepArgs&) { return BlockValue::createDouble(0); }
BlockValue* valueWedo2MotionSensorMode(Script*, const StepArgs&) { return BlockValue::createString(""); }
BlockValue* valueWedo2MotionSensorCount(Script*, const StepArgs&) { return BlockValue::createInteger(0); }

}  // namespace runtime
