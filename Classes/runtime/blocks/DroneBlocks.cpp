// Block functions of the category "hardware-drone". The drone is never
// connected: the moves go through the waiting helpers and the other commands
// ask the kind's device helper; the helper refuses the drone, so every
// command is done at once with its sockets unread.
#include "runtime/blocks/DroneBlocks.h"

#include "runtime/BlockUtils.h"
#include "runtime/BlockValue.h"
#include "runtime/DeviceUIHelper.h"

namespace runtime {

namespace {

// Turns the drone commands into one of three calls: refused for commands with no duration,
// untilDone for moves whose end only the drone could report, and forSeconds for moves given in
// seconds. The block functions hold no state of their own and only choose between the three, so a
// change in how a group of commands behaves belongs in its helper. Commands that go through
// refused leave their StepArgs unnamed, because the device helper gets just gMiniDroneHW and the
// script. The connection reporter uses none of the three.
BlockValue* refused(Script* script) { return refusedDeviceCommand(gMiniDroneHW, script); }
// A move that would last until the drone reports it done.
BlockValue* untilDone(Script* script, const StepArgs& args) { return simpleBlockWait(script, args, nullptr, nullptr); }
// A move for socket 0's seconds that would settle for a second after.
BlockValue* forSeconds(Script* script, const StepArgs& args) { return blockWaitAndSettle(script, args, nullptr); }

}  // namespace

// The row has no socket, but the waiting helper's signature asks for the step's arguments, so they
// are passed on.
BlockValue* blockDroneTakeOff(Script* script, const StepArgs& args) { return untilDone(script, args); }
BlockValue* blockDroneLand(Script* script, const StepArgs& args) { return untilDone(script, args); }
BlockValue* blockDroneStop(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneEmergency(Script* script, const StepArgs&) { return refused(script); }
// The speed socket, 50 by default in the row, plays no part: only the script goes on to the
// helper.
BlockValue* blockDroneSetSpeed(Script* script, const StepArgs&) { return refused(script); }
// With the row's default of 1 in socket 0 the move would take 2 seconds in all, 1 of flight and 1
// of settling.
BlockValue* blockDroneForward(Script* script, const StepArgs& args) { return forSeconds(script, args); }
BlockValue* blockDroneBackward(Script* script, const StepArgs& args) { return forSeconds(script, args); }
BlockValue* blockDroneLeft(Script* script, const StepArgs& args) { return forSeconds(script, args); }
BlockValue* blockDroneRight(Script* script, const StepArgs& args) { return forSeconds(script, args); }
// Socket 0 is an angle here, 90 by default, so the turn must not go through forSeconds, which
// would take it as 90 seconds.
BlockValue* blockDroneTurnCW(Script* script, const StepArgs& args) { return untilDone(script, args); }
BlockValue* blockDroneTurnCCW(Script* script, const StepArgs& args) { return untilDone(script, args); }
// Socket 0 names a flip and gives no duration, hence untilDone.
BlockValue* blockDroneAnimation(Script* script, const StepArgs& args) { return untilDone(script, args); }
BlockValue* blockDroneUp(Script* script, const StepArgs& args) { return forSeconds(script, args); }
BlockValue* blockDroneDown(Script* script, const StepArgs& args) { return forSeconds(script, args); }
// The start commands carry no seconds, unlike blockDroneForward and its like, so there is no time
// to wait for.
BlockValue* blockDroneStartForward(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneStartBackward(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneStartLeft(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneStartRight(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneStartUp(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneStartDown(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneStartRotateLeft(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneStartRotateRight(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneTakePicture(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneFetchPicture(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneDeletePicture(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneDeleteAllPictures(Script* script, const StepArgs&) { return refused(script); }
// Nothing is written here to the variable chosen in socket 0.
BlockValue* blockDroneVarSetNumPictures(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneSetMaxRotationRate(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneSetMaxVerticalSpeed(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneSetMaxAltitude(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneSetMaxTilt(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneSetWheels(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneSendPCMD(Script* script, const StepArgs&) { return refused(script); }
BlockValue* blockDroneSetProductName(Script* script, const StepArgs&) { return refused(script); }

BlockValue* valueDroneConnected(Script*, const StepArgs&) { return BlockValue::getTrue(); }

}  // namespace runtime
