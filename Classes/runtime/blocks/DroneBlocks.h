#pragma once
// Block functions of the category "hardware-drone".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-drone", in table order (see BlockRows.h).
#define QUIBLY_DRONE_ROWS(ROW) \
    ROW(TODO, blockDroneTakeOff, "{image:button-drone.png} take off", COMMAND) \
    ROW(TODO, blockDroneLand, "{image:button-drone.png} land", COMMAND) \
    ROW(TODO, blockDroneStop, "{image:button-drone.png} stop", COMMAND) \
    ROW(TODO, blockDroneEmergency, "{image:button-drone.png} emergency", COMMAND) \
    ROW(TODO, blockDroneSetSpeed, "{image:button-drone.png} set speed to {number:50}%", COMMAND) \
    ROW(TODO, blockDroneForward, "{image:button-drone.png} forward for {number:1} seconds", COMMAND) \
    ROW(TODO, blockDroneBackward, "{image:button-drone.png} backward for {number:1} seconds", COMMAND) \
    ROW(TODO, blockDroneLeft, "{image:button-drone.png} left for {number:1} seconds", COMMAND) \
    ROW(TODO, blockDroneRight, "{image:button-drone.png} right for {number:1} seconds", COMMAND) \
    ROW(TODO, blockDroneTurnCW, "{image:button-drone.png} turn right by {angle:90} degrees", COMMAND) \
    ROW(TODO, blockDroneTurnCCW, "{image:button-drone.png} turn left by {angle:90} degrees", COMMAND) \
    ROW(TODO, blockDroneAnimation, "{image:button-drone.png} flip {droneanimations:flip forward}", COMMAND) \
    ROW(TODO, blockDroneUp, "{image:button-drone.png} up for {number:1} seconds", COMMAND) \
    ROW(TODO, blockDroneDown, "{image:button-drone.png} down for {number:1} seconds", COMMAND) \
    ROW(TODO, valueDroneConnected, "{image:button-drone.png} is connected?", REPORTER | STACKS) \
    ROW(TODO, blockDroneStartForward, "{image:button-drone.png} start moving forward", COMMAND) \
    ROW(TODO, blockDroneStartBackward, "{image:button-drone.png} start moving backward", COMMAND) \
    ROW(TODO, blockDroneStartLeft, "{image:button-drone.png} start moving left", COMMAND) \
    ROW(TODO, blockDroneStartRight, "{image:button-drone.png} start moving right", COMMAND) \
    ROW(TODO, blockDroneStartUp, "{image:button-drone.png} start moving up", COMMAND) \
    ROW(TODO, blockDroneStartDown, "{image:button-drone.png} start moving down", COMMAND) \
    ROW(TODO, blockDroneStartRotateLeft, "{image:button-drone.png} start rotating left", COMMAND) \
    ROW(TODO, blockDroneStartRotateRight, "{image:button-drone.png} start rotating right", COMMAND) \
    ROW(TODO, blockDroneTakePicture, "{image:button-drone.png} take picture", COMMAND) \
    ROW(TODO, blockDroneFetchPicture, "{image:button-drone.png} fetch picture from drone", COMMAND) \
    ROW(TODO, blockDroneDeletePicture, "{image:button-drone.png} delete picture on drone", COMMAND) \
    ROW(TODO, blockDroneDeleteAllPictures, "{image:button-drone.png} delete all pictures ", COMMAND) \
    ROW(TODO, blockDroneVarSetNumPictures, "{image:button-drone.png} set {variables} to number of pictures on drone", COMMAND) \
    ROW(TODO, blockDroneSetMaxRotationRate, "{image:button-drone.png} set max rotation rate to {number:180} [50-360] degrees/second", COMMAND) \
    ROW(TODO, blockDroneSetMaxVerticalSpeed, "{image:button-drone.png} set max vertical speed to {number:1.0} [0.5-2.0] meters/second", COMMAND) \
    ROW(TODO, blockDroneSetMaxAltitude, "{image:button-drone.png} set max altitude to {number:3.0} [2.0-10.0] meters", COMMAND) \
    ROW(TODO, blockDroneSetMaxTilt, "{image:button-drone.png} set max tilt to {number:15.0} [5.0-25.0] degrees", COMMAND) \
    ROW(TODO, blockDroneSetWheels, "{image:button-drone.png} set wheels {boolean:true}", COMMAND) \
    ROW(TODO, blockDroneSendPCMD, "{image:button-drone.png} send PCMD {boolean:true}, {number:0}, {number:0}, {number:0}, {number:0}", COMMAND) \
    ROW(TODO, blockDroneSetProductName, "{image:button-drone.png} set drone name to {string:My Drone}", COMMAND)

namespace runtime {

QUIBLY_DRONE_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
