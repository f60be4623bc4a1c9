// Block functions of the category "hardware-drone-mambo" (the drone with a
// grabber and a cannon). As for every drone, the commands are done at once.
#include "runtime/blocks/DroneMamboBlocks.h"

#include "runtime/BlockValue.h"
#include "runtime/DeviceUIHelper.h"

namespace runtime {

namespace {

BlockValue* refused(Script* script) { return refusedDeviceCommand(gMiniDroneHW, script); }

}  // namespace

BlockValue* blockDroneControlGrabber(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneControlCannon(Script* script, const StepArgs&) { return refused(script); }

BlockValue* valueDroneHasGrabber(Script*, const StepArgs&) { return BlockValue::getTrue(); }
BlockValue* valueDroneHasCannon(Script*, const StepArgs&) { return BlockValue::getTrue(); }

}  // namespace runtime
