/*
 * Lists the WeDo 2 blocks once, as a macro taking another macro, so each row's function name,
 * block text and kind stay together for whatever ROW is applied to them. The functions run without
 * a hub: a timed command waits for its seconds, held between 0 and 20000 ms (30 seconds waits
 * 20000), a setting evaluates its one socket and drops the result, and a reporter returns a fixed
 * resting value whatever its menu holds. The image at the start of a text takes no argument index:
 * in the tone block, args[0] is the frequency.
 */
#pragma once
// Block functions of the category "hardware-wedo2".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-wedo2", in table order (see BlockRows.h).
#define QUIBLY_WEDO2_ROWS(ROW) \
    ROW(BUILT, blockWedo2RunMotorFor, "{image:button-wedo2.png} run motor for {number:1} seconds", COMMAND) \
    ROW(BUILT, blockWedo2SetMotorPower, "{image:button-wedo2.png} set motor power {number:50}", COMMAND) \
    ROW(BUILT, blockWedo2SetMotorDirection, "{image:button-wedo2.png} set motor direction {wedo2motordirection:clockwise}", COMMAND) \
    ROW(BUILT, blockWedo2MotorOn, "{image:button-wedo2.png} start motor", COMMAND) \
    ROW(BUILT, blockWedo2MotorOff, "{image:button-wedo2.png} stop motor", COMMAND) \
    ROW(BUILT, blockWedo2MotorDrift, "{image:button-wedo2.png} drift motor", COMMAND) \
    ROW(BUILT, valueWedo2MotorPower, "{image:button-wedo2.png} motor power", REPORTER | STACKS) \
    ROW(BUILT, valueWedo2MotorDirection, "{image:button-wedo2.png} motor direction", REPORTER | STACKS) \
    ROW(BUILT, valueWedo2ConnectedTo, "{image:button-wedo2.png} connected to {wedo2sensorormotor:motor}?", REPORTER | STACKS) \
    ROW(BUILT, blockWedo2SetLightColor, "{image:button-wedo2.png} set light color {number:1}", COMMAND) \
    ROW(BUILT, valueWedo2TiltSensorDirection, "{image:button-wedo2.png} tilt direction", REPORTER | STACKS) \
    ROW(BUILT, blockWedo2SetTiltSensorMode, "{image:button-wedo2.png} set tilt sensor mode {wedo2tiltsensormode:direction}", COMMAND) \
    ROW(BUILT, valueWedo2TiltSensorMode, "{image:button-wedo2.png} tilt sensor mode", REPORTER | STACKS) \
    ROW(BUILT, valueWedo2TiltSensorAngle, "{image:button-wedo2.png} tilt angle {wedo2tiltsensorangle:x}", REPORTER | STACKS) \
    ROW(BUILT, valueWedo2TiltSensorBumpCount, "{image:button-wedo2.png} tilt bump count {wedo2tiltbumpdirection:x}", REPORTER | STACKS) \
    ROW(BUILT, blockWedo2SensorReset, "{image:button-wedo2.png} reset {wedo2resettablesensor:tilt sensor}", COMMAND) \
    ROW(BUILT, valueWedo2MotionSensorDistance, "{image:button-wedo2.png} distance", REPORTER | STACKS) \
    ROW(BUILT, blockWedo2SetMotionSensorMode, "{image:button-wedo2.png} set motion sensor mode {wedo2motionsensormode:distance}", COMMAND) \
    ROW(BUILT, valueWedo2MotionSensorMode, "{image:button-wedo2.png} motion sensor mode", REPORTER | STACKS) \
    ROW(BUILT, valueWedo2MotionSensorCount, "{image:button-wedo2.png} motion sensor count", REPORTER | STACKS) \
    ROW(BUILT, blockWedo2PlayToneFor, "{image:button-wedo2.png} play tone with frequency {number:500} Hz for {number:1} secs", COMMAND) \
    ROW(BUILT, blockWedo2StopTone, "{image:button-wedo2.png} stop playing tone", COMMAND)

namespace runtime {

// Applies the declaring macro to each row, so a new row needs no separate prototype, only a body
// of the same name in this namespace, taking the script and its StepArgs. Reordering sockets in a
// row's text shifts the args indexes its body reads.
QUIBLY_WEDO2_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
