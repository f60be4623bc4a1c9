// Block functions of the category "hardware-drone-swing" (the drone that
// also flies as a plane). As for every drone, the commands are done at once.
#include "runtime/blocks/DroneSwingBlocks.h"

#include "runtime/DeviceUIHelper.h"

namespace runtime {

namespace {

BlockValue* refused(Script* script) { return refusedDeviceCommand(gMiniDroneHW, script); }

}  // namespace

BlockValue* blockDroneSetFlyingMode(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneSetPlaneSpeed(Script* script, const StepArgs&) { return refused(script); }

}  // namespace runtime
