/*
 * Keeps the drone blocks in one macro table, from which the declarations at the end are made. Each
 * row gives its state, the function that runs the block, the label with its sockets in braces, and
 * the flags that tell a command from a reporter. The macro passed as ROW decides what a row
 * becomes, so the same list can serve other uses without being copied. A BUILT row needs a
 * function of exactly that name in DroneBlocks.cpp. Sockets are numbered from 0 without the image:
 * in "forward for {number:1} seconds" the number is socket 0.
 */
#pragma once
// Block functions of the category "hardware-drone".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-drone", in table order (see BlockRows.h).
#define QUIBLY_DRONE_ROWS(ROW) \
    ROW(BUILT, blockDroneTakeOff, "{image:button-drone.png} take off", COMMAND) \
    ROW(BUILT, blockDroneLand, "{image:button-drone.png} land", COMMAND) \
    ROW(BUILT, blockDroneStop, "{image:button-drone.png} stop", COMMAND) \
    ROW(BUILT, blockDroneEmergency, "{image:button-drone.png} emergency", COMMAND) \
    ROW(BUILT, blockDroneSetSpeed, "{image:button-drone.png} set speed to {number:50}%", COMMAND) \
    ROW(BUILT, blockDroneForward, "{image:button-drone.png} forward for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockDroneBackward, "{image:button-drone.png} backward for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockDroneLeft, "{image:button-drone.png} left for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockDroneRight, "{image:button-drone.png} right for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockDroneTurnCW, "{image:button-drone.png} turn right by {angle:90} degrees", COMMAND) \
    ROW(BUILT, blockDroneTurnCCW, "{image:button-drone.png} turn left by {angle:90} degrees", COMMAND) \
    ROW(BUILT, blockDroneAnimation, "{image:button-drone.png} flip {droneanimations:flip forward}", COMMAND) \
    ROW(BUILT, blockDroneUp, "{image:button-drone.png} up for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockDroneDown, "{image:button-drone.png} down for {number:1} seconds", COMMAND) \
    ROW(BUILT, valueDroneConnected, "{image:button-drone.png} is connected?", REPORTER | STACKS) \
    ROW(BUILT, blockDroneStartForward, "{image:button-drone.png} start moving forward", COMMAND) \
    ROW(BUILT, blockDroneStartBackward, "{image:button-drone.png} start moving backward", COMMAND) \
    ROW(BUILT, blockDroneStartLeft, "{image:button-drone.png} start moving left", COMMAND) \
    ROW(BUILT, blockDroneStartRight, "{image:button-drone.png} start moving right", COMMAND) \
    ROW(BUILT, blockDroneStartUp, "{image:button-drone.png} start moving up", COMMAND) \
    ROW(BUILT, blockDroneStartDown, "{image:button-drone.png} start moving down", COMMAND) \
    ROW(BUILT, blockDroneStartRotateLeft, "{image:button-drone.png} start rotating left", COMMAND) \
    ROW(BUILT, blockDroneStartRotateRight, "{image:button-drone.png} start rotating right", COMMAND) \
    ROW(BUILT, blockDroneTakePicture, "{image:button-drone.png} take picture", COMMAND) \
    ROW(BUILT, blockDroneFetchPicture, "{image:button-drone.png} fetch picture from drone", COMMAND) \
    ROW(BUILT, blockDroneDeletePicture, "{image:button-drone.png} delete picture on drone", COMMAND) \
    ROW(BUILT, blockDroneDeleteAllPictures, "{image:button-drone.png} delete all pictures ", COMMAND) \
    ROW(BUILT, blockDroneVarSetNumPictures, "{image:button-drone.png} set {variables} to number of pictures on drone", COMMAND) \
    ROW(BUILT, blockDroneSetMaxRotationRate, "{image:button-drone.png} set max rotation rate to {number:180} [50-360] degrees/second", COMMAND) \
    ROW(BUILT, blockDroneSetMaxVerticalSpeed, "{image:button-drone.png} set max vertical speed to {number:1.0} [0.5-2.0] meters/second", COMMAND) \
    ROW(BUILT, blockDroneSetMaxAltitude, "{image:button-drone.png} set max altitude to {number:3.0} [2.0-10.0] meters", COMMAND) \
    ROW(BUILT, blockDroneSetMaxTilt, "{image:button-drone.png} set max tilt to {number:15.0} [5.0-25.0] degrees", COMMAND) \
    ROW(BUILT, blockDroneSetWheels, "{image:button-drone.png} set wheels {boolean:true}", COMMAND) \
    ROW(BUILT, blockDroneSendPCMD, "{image:button-drone.png} send PCMD {boolean:true}, {number:0}, {number:0}, {number:0}, {number:0}", COMMAND) \
    ROW(BUILT, blockDroneSetProductName, "{image:button-drone.png} set drone name to {string:My Drone}", COMMAND)

namespace runtime {

// The rows are joined without semicolons or commas, so the macro passed in has to end its own
// declaration. Commas inside a label, as in the PCMD row, lie within a string literal and do not
// split the row's arguments. Each row but the last must keep its trailing backslash, or the table
// ends early and the remaining rows fall outside the macro. The order of the definitions in
// DroneBlocks.cpp is free, since the functions are declared here first.
QUIBLY_DRONE_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
