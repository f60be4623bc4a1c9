#pragma once
// Block functions of the category "hardware-jumping-sumo".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-jumping-sumo", in table order (see BlockRows.h).
#define QUIBLY_JUMPING_SUMO_ROWS(ROW) \
    ROW(TODO, blockJumpingSumoStop, "{image:button-js.png} stop", COMMAND) \
    ROW(TODO, blockJumpingSumoEmergency, "{image:button-js.png} emergency", COMMAND) \
    ROW(TODO, blockJumpingSumoForward, "{image:button-js.png} forward for {number:1} seconds", COMMAND) \
    ROW(TODO, blockJumpingSumoBackward, "{image:button-js.png} backward for {number:1} seconds", COMMAND) \
    ROW(TODO, blockJumpingSumoTurnCW, "{image:button-js.png} turn right by {number:90} degrees", COMMAND) \
    ROW(TODO, blockJumpingSumoTurnCCW, "{image:button-js.png} turn left by {number:90} degrees", COMMAND) \
    ROW(TODO, blockJumpingSumoSetSpeed, "{image:button-js.png} set drive speed to {number:50}", COMMAND) \
    ROW(TODO, blockJumpingSumoSetTurn, "{image:button-js.png} set turn rate to {number:50}", COMMAND) \
    ROW(TODO, blockJumpingSumoMove, "{image:button-js.png} drive and turn for {number:1} seconds", COMMAND) \
    ROW(TODO, blockJumpingSumoStart, "{image:button-js.png} start", COMMAND) \
    ROW(TODO, blockJumpingSumoPose, "{image:button-js.png} pose {jumpingsumopositions:balancing}", COMMAND) \
    ROW(TODO, blockJumpingSumoAnimation, "{image:button-js.png} perform {jumpingsumoanimations:spin}", COMMAND) \
    ROW(TODO, blockJumpingSumoJump, "{image:button-js.png} jump {jumpingsumojumps:long}", COMMAND) \
    ROW(TODO, blockJumpingSumoSetVolume, "{image:button-js.png} set volume to {number:50}", COMMAND) \
    ROW(TODO, blockJumpingSumoSetAudioTheme, "{image:button-js.png} set audio theme to {jumpingsumoaudiotheme:default}", COMMAND) \
    ROW(TODO, blockJumpingSumoEnableMediaStreaming, "{image:button-js.png} enable media streaming {boolean:true}", COMMAND) \
    ROW(TODO, valueJumpingSumoIntensity, "{image:button-js.png} intensity", REPORTER | STACKS)

namespace runtime {

QUIBLY_JUMPING_SUMO_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
