/*
 * Keeps one list of the robot's blocks and turns it into function declarations. The list is a
 * macro that takes another macro and applies it to each row, so the same rows can be expanded in
 * different ways without being written twice. A row joins a function name to its label text, with
 * sockets and their defaults in braces, and to the flags of its shape. Rows are joined by
 * backslashes, so a new row in the middle needs one at its end.
 */
#pragma once
// Block functions of the category "hardware-jumping-sumo".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-jumping-sumo", in table order (see BlockRows.h).
#define QUIBLY_JUMPING_SUMO_ROWS(ROW) \
    ROW(BUILT, blockJumpingSumoStop, "{image:button-js.png} stop", COMMAND) \
    ROW(BUILT, blockJumpingSumoEmergency, "{image:button-js.png} emergency", COMMAND) \
    ROW(BUILT, blockJumpingSumoForward, "{image:button-js.png} forward for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockJumpingSumoBackward, "{image:button-js.png} backward for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockJumpingSumoTurnCW, "{image:button-js.png} turn right by {number:90} degrees", COMMAND) \
    ROW(BUILT, blockJumpingSumoTurnCCW, "{image:button-js.png} turn left by {number:90} degrees", COMMAND) \
    ROW(BUILT, blockJumpingSumoSetSpeed, "{image:button-js.png} set drive speed to {number:50}", COMMAND) \
    ROW(BUILT, blockJumpingSumoSetTurn, "{image:button-js.png} set turn rate to {number:50}", COMMAND) \
    ROW(BUILT, blockJumpingSumoMove, "{image:button-js.png} drive and turn for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockJumpingSumoStart, "{image:button-js.png} start", COMMAND) \
    ROW(BUILT, blockJumpingSumoPose, "{image:button-js.png} pose {jumpingsumopositions:balancing}", COMMAND) \
    ROW(BUILT, blockJumpingSumoAnimation, "{image:button-js.png} perform {jumpingsumoanimations:spin}", COMMAND) \
    ROW(BUILT, blockJumpingSumoJump, "{image:button-js.png} jump {jumpingsumojumps:long}", COMMAND) \
    ROW(BUILT, blockJumpingSumoSetVolume, "{image:button-js.png} set volume to {number:50}", COMMAND) \
    ROW(BUILT, blockJumpingSumoSetAudioTheme, "{image:button-js.png} set audio theme to {jumpingsumoaudiotheme:default}", COMMAND) \
    ROW(BUILT, blockJumpingSumoEnableMediaStreaming, "{image:button-js.png} enable media streaming {boolean:true}", COMMAND) \
    ROW(BUILT, valueJumpingSumoIntensity, "{image:button-js.png} intensity", REPORTER | STACKS)

namespace runtime {

// Has to stand inside the namespace, since the definitions in the source file belong to it. A row
// added to the list is declared here at once, but a use of it links only when a function of that
// exact name is defined.
QUIBLY_JUMPING_SUMO_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
