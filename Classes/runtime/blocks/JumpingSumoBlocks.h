#pragma once
// Block functions of the category "hardware-jumping-sumo".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockJumpingSumoStop(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoEmergency(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoForward(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoBackward(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoTurnCW(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoTurnCCW(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoSetSpeed(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoSetTurn(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoMove(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoStart(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoPose(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoAnimation(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoJump(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoSetVolume(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoSetAudioTheme(Script* script, const StepArgs& args);
BlockValue* blockJumpingSumoEnableMediaStreaming(Script* script, const StepArgs& args);
BlockValue* valueJumpingSumoIntensity(Script* script, const StepArgs& args);

}  // namespace runtime
