// Block functions of the category "hardware-jumping-sumo". The robot is
// never connected: every block asks the kind's device helper, which refuses
// it, and is done at once; the intensity reads nil.
#include "runtime/blocks/JumpingSumoBlocks.h"

#include "runtime/BlockValue.h"
#include "runtime/DeviceUIHelper.h"

namespace runtime {

namespace {

// Gives the commands below one shared result: whatever refusedDeviceCommand answers for this kind
// of device and the calling script is passed on unchanged, so a change in how a refusal ends a
// block needs to be made in one place.
BlockValue* refused(Script* script) { return refusedDeviceCommand(gJumpingSumoHW, script); }

}  // namespace

// The step arguments stay unnamed in these functions, so no duration, speed or pose is read here
// and a reporter plugged into such a socket is not evaluated by them.
BlockValue* blockJumpingSumoStop(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoEmergency(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoForward(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoBackward(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoTurnCW(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoTurnCCW(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoSetSpeed(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoSetTurn(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoMove(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoStart(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoPose(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoAnimation(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoJump(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoSetVolume(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoSetAudioTheme(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockJumpingSumoEnableMediaStreaming(Script* script, const StepArgs&) { return refused(script); }

// A reporter has to hand a value to the block around it, so the result of the refusal is dropped
// and the call is made only for what it does to the script. Nil is returned rather than 0, which
// would look like a real measurement.
BlockValue* valueJumpingSumoIntensity(Script* script, const StepArgs&) {
    refused(script);
    return BlockValue::getNil();
}

}  // namespace runtime
