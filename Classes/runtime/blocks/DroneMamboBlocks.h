#pragma once
// Block functions of the category "hardware-drone-mambo".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-drone-mambo", in table order (see BlockRows.h).
#define QUIBLY_DRONE_MAMBO_ROWS(ROW) \
    ROW(BUILT, valueDroneHasGrabber, "{image:button-drone.png} has grabber?", REPORTER | STACKS) \
    ROW(BUILT, blockDroneControlGrabber, "{image:button-drone.png} {grabbercmd:close} grabber", COMMAND) \
    ROW(BUILT, valueDroneHasCannon, "{image:button-drone.png} has cannon?", REPORTER | STACKS) \
    ROW(BUILT, blockDroneControlCannon, "{image:button-drone.png} fire cannon", COMMAND)

namespace runtime {

QUIBLY_DRONE_MAMBO_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
