#pragma once
// Block functions of the category "hardware-drone".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockDroneTakeOff(Script* script, const StepArgs& args);
BlockValue* blockDroneLand(Script* script, const StepArgs& args);
BlockValue* blockDroneStop(Script* script, const StepArgs& args);
BlockValue* blockDroneEmergency(Script* script, const StepArgs& args);
BlockValue* blockDroneSetSpeed(Script* script, const StepArgs& args);
BlockValue* blockDroneForward(Script* script, const StepArgs& args);
BlockValue* blockDroneBackward(Script* script, const StepArgs& args);
BlockValue* blockDroneLeft(Script* script, const StepArgs& args);
BlockValue* blockDroneRight(Script* script, const StepArgs& args);
BlockValue* blockDroneTurnCW(Script* script, const StepArgs& args);
BlockValue* blockDroneTurnCCW(Script* script, const StepArgs& args);
BlockValue* blockDroneAnimation(Script* script, const StepArgs& args);
BlockValue* blockDroneUp(Script* script, const StepArgs& args);
BlockValue* blockDroneDown(Script* script, const StepArgs& args);
BlockValue* valueDroneConnected(Script* script, const StepArgs& args);
BlockValue* blockDroneStartForward(Script* script, const StepArgs& args);
BlockValue* blockDroneStartBackward(Script* script, const StepArgs& args);
BlockValue* blockDroneStartLeft(Script* script, const StepArgs& args);
BlockValue* blockDroneStartRight(Script* script, const StepArgs& args);
BlockValue* blockDroneStartUp(Script* script, const StepArgs& args);
BlockValue* blockDroneStartDown(Script* script, const StepArgs& args);
BlockValue* blockDroneStartRotateLeft(Script* script, const StepArgs& args);
BlockValue* blockDroneStartRotateRight(Script* script, const StepArgs& args);
BlockValue* blockDroneTakePicture(Script* script, const StepArgs& args);
BlockValue* blockDroneFetchPicture(Script* script, const StepArgs& args);
BlockValue* blockDroneDeletePicture(Script* script, const StepArgs& args);
BlockValue* blockDroneDeleteAllPictures(Script* script, const StepArgs& args);
BlockValue* blockDroneVarSetNumPictures(Script* script, const StepArgs& args);
BlockValue* blockDroneSetMaxRotationRate(Script* script, const StepArgs& args);
BlockValue* blockDroneSetMaxVerticalSpeed(Script* script, const StepArgs& args);
BlockValue* blockDroneSetMaxAltitude(Script* script, const StepArgs& args);
BlockValue* blockDroneSetMaxTilt(Script* script, const StepArgs& args);
BlockValue* blockDroneSetWheels(Script* script, const StepArgs& args);
BlockValue* blockDroneSendPCMD(Script* script, const StepArgs& args);
BlockValue* blockDroneSetProductName(Script* script, const StepArgs& args);

}  // namespace runtime
