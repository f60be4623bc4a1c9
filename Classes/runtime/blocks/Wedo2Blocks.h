#pragma once
// Block functions of the category "hardware-wedo2".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockWedo2RunMotorFor(Script* script, const StepArgs& args);
BlockValue* blockWedo2SetMotorPower(Script* script, const StepArgs& args);
BlockValue* blockWedo2SetMotorDirection(Script* script, const StepArgs& args);
BlockValue* blockWedo2MotorOn(Script* script, const StepArgs& args);
BlockValue* blockWedo2MotorOff(Script* script, const StepArgs& args);
BlockValue* blockWedo2MotorDrift(Script* script, const StepArgs& args);
BlockValue* valueWedo2MotorPower(Script* script, const StepArgs& args);
BlockValue* valueWedo2MotorDirection(Script* script, const StepArgs& args);
BlockValue* valueWedo2ConnectedTo(Script* script, const StepArgs& args);
BlockValue* blockWedo2SetLightColor(Script* script, const StepArgs& args);
BlockValue* valueWedo2TiltSensorDirection(Script* script, const StepArgs& args);
BlockValue* blockWedo2SetTiltSensorMode(Script* script, const StepArgs& args);
BlockValue* valueWedo2TiltSensorMode(Script* script, const StepArgs& args);
BlockValue* valueWedo2TiltSensorAngle(Script* script, const StepArgs& args);
BlockValue* valueWedo2TiltSensorBumpCount(Script* script, const StepArgs& args);
BlockValue* blockWedo2SensorReset(Script* script, const StepArgs& args);
BlockValue* valueWedo2MotionSensorDistance(Script* script, const StepArgs& args);
BlockValue* blockWedo2SetMotionSensorMode(Script* script, const StepArgs& args);
BlockValue* valueWedo2MotionSensorMode(Script* script, const StepArgs& args);
BlockValue* valueWedo2MotionSensorCount(Script* script, const StepArgs& args);
BlockValue* blockWedo2PlayToneFor(Script* script, const StepArgs& args);
BlockValue* blockWedo2StopTone(Script* script, const StepArgs& args);

}  // namespace runtime
