/*
 * Lists the robot blocks with their texts, default values and kinds, and declares a function for
 * each row. Every row is BUILT and has its definition in SpheroBlocks.cpp, including the commands
 * that just return null. The defaults therefore change nothing in a run: blockSpheroSetSpeed gives
 * the same result for 50 as for any other speed. The hat is the one row whose function acts on its
 * script, which it hands to the Runtime.
 */
#pragma once
// Block functions of the category "hardware-sphero".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-sphero", in table order (see BlockRows.h).
#define QUIBLY_SPHERO_ROWS(ROW) \
    ROW(BUILT, blockSpheroSetSpeed, "{image:button-sphero.png} set speed to {number:50}%", COMMAND) \
    ROW(BUILT, blockSpheroRoll, "{image:button-sphero.png} roll for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockSpheroStop, "{image:button-sphero.png} stop moving", COMMAND) \
    ROW(BUILT, blockSpheroTurnCW, "{image:button-sphero.png} turn right by {angle:90} degrees", COMMAND) \
    ROW(BUILT, blockSpheroTurnCCW, "{image:button-sphero.png} turn left by {angle:90} degrees", COMMAND) \
    ROW(BUILT, blockSpheroHeading, "{image:button-sphero.png} set heading to {angle:0} degrees", COMMAND) \
    ROW(BUILT, blockSpheroColor, "{image:button-sphero.png} set color to {color}", COMMAND) \
    ROW(BUILT, valueSpheroConnected, "{image:button-sphero.png} is connected?", REPORTER | STACKS) \
    ROW(BUILT, valueSpheroHeading, "{image:button-sphero.png} heading", REPORTER | STACKS) \
    ROW(BUILT, valueSpheroOdometer, "{image:button-sphero.png} odometer", REPORTER | STACKS) \
    ROW(BUILT, valueSpheroSpeed, "{image:button-sphero.png} speed", REPORTER | STACKS) \
    ROW(BUILT, valueSpheroProperty, "{image:button-sphero.png} get property {spheroprop}", REPORTER | STACKS) \
    ROW(BUILT, registerHardwareTrigger, "when I collide", HAT) \
    ROW(BUILT, valueSpheroCollidedSinceLastCheck, "collided since last check?", REPORTER | STACKS) \
    ROW(BUILT, blockSpheroSetStabilization, "{image:button-sphero.png} set stabilization {boolean}", COMMAND) \
    ROW(BUILT, blockSpheroSet, "{image:button-sphero.png} set {spherosetnumericprop} to {number}", COMMAND) \
    ROW(BUILT, blockSpheroConfigureCollisionDetection, "{image:button-sphero.png} set collision thresholds to x = {number:50}, x speed = {number:30}, y = {number:200}, y speed = {number:0}, interval = {number:0.2}", COMMAND)

namespace runtime {

// The names declared here must match the definitions in SpheroBlocks.cpp, or a use of the row's
// function fails to link. blockSpheroHeading and valueSpheroHeading are separate rows, a command
// and a reporter.
QUIBLY_SPHERO_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
