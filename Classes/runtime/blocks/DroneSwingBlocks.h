#pragma once
// Block functions of the category "hardware-drone-swing".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-drone-swing", in table order (see BlockRows.h).
#define QUIBLY_DRONE_SWING_ROWS(ROW) \
    ROW(BUILT, blockDroneSetFlyingMode, "{image:button-drone.png} set flying mode {flyingmode:quadcopter}", COMMAND) \
    ROW(BUILT, blockDroneSetPlaneSpeed, "{image:button-drone.png} set plane speed {planespeed:low}", COMMAND, stepName("blockb*DroneSetPlaneSpeed"))

namespace runtime {

QUIBLY_DRONE_SWING_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
