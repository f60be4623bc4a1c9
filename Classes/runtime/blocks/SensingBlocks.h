#pragma once
// Block functions of the category "sensing".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "sensing", in table order (see BlockRows.h).
#define QUIBLY_SENSING_ROWS(ROW) \
    ROW(NOP, valueSensingVideo, "[UNAVAILABLE] video motion", REPORTER, OWN_DISPLAY | SPECIAL) \
    ROW(TODO, valueSensingTouchingSprite, "touching {where:select actor}?", REPORTER) \
    ROW(TODO, valueSensingTouchingCloneOf, "touching clone of {where:select actor}?", REPORTER) \
    ROW(TODO, valueSensingTouchingColor, "touching color {color}?", REPORTER) \
    ROW(TODO, valueSensingSeeColor, "color{color} is touching {color}?", REPORTER) \
    ROW(TODO, blockSensingAskAndWait, "ask {string:What is your name}{varargs} and wait", COMMAND) \
    ROW(TODO, blockSensingAskChoices, "ask {string:Yes or no} with choices {string:ok}{varargs}", COMMAND, SPECIAL) \
    ROW(TODO, valueSensingAnswer, "answer", REPORTER) \
    ROW(TODO, valueSensingTiltAngle, "tilt angle", REPORTER) \
    ROW(TODO, valueSensingTiltAmount, "tilt amount", REPORTER) \
    ROW(TODO, valueSensingAccelerometerX, "x tilt", REPORTER) \
    ROW(TODO, valueSensingAccelerometerY, "y tilt", REPORTER) \
    ROW(TODO, valueSensingMouseX, "", REPORTER) \
    ROW(TODO, valueSensingMouseY, "", REPORTER) \
    ROW(TODO, valueSensingMouseDown, "", REPORTER) \
    ROW(TODO, valueSensingKeyPressed, "key {choice:keys} pressed?", REPORTER) \
    ROW(TODO, valueSensingDistanceToSprite, "distance to {whereall:select actor}?", REPORTER) \
    ROW(TODO, blockSensingResetTimer, "reset timer", COMMAND) \
    ROW(TODO, valueSensingTimer, "timer", REPORTER) \
    ROW(TODO, blockSensingSpriteProperty, "set {choice:spriteprop} of {whereall:select actor} to {string:0}", COMMAND) \
    ROW(TODO, valueSensingSpriteProperty, "{choice:spriteprop} of {whereall:select actor}", REPORTER) \
    ROW(TODO, valueSensingActorName, "my actor name", REPORTER) \
    ROW(TODO, valueSensingActorNameAt, "name of actor at {number}", REPORTER) \
    ROW(TODO, valueSensingNumActors, "# of actors", REPORTER) \
    ROW(TODO, valueSensingTouchedActorName, "name of actor touched", REPORTER) \
    ROW(NOP, valueSensingSoundLevel, "[UNAVAILABLE] loudness", REPORTER, SPECIAL) \
    ROW(NOP, valueSensingIsLoud, "[UNAVAILABLE] loud?", REPORTER, SPECIAL) \
    ROW(NOP, valueSensingSensor, "[UNAVAILABLE] sensor value", REPORTER, SPECIAL) \
    ROW(NOP, valueSensingSensorPressed, "[UNAVAILABLE] sensor pressed", REPORTER, SPECIAL) \
    ROW(TODO, valueSensingDateTime, "{choice:datetime} of date/time", REPORTER, options("year,month,day,hours,minutes,seconds,milliseconds,unix time,text")) \
    ROW(TODO, valueSensingScreenLeft, "screen left", REPORTER) \
    ROW(TODO, valueSensingScreenRight, "screen right", REPORTER) \
    ROW(TODO, valueSensingScreenTop, "screen top", REPORTER) \
    ROW(TODO, valueSensingScreenBottom, "screen bottom", REPORTER) \
    ROW(TODO, valueSensingStageProperty, "stage property {choice:stageproperty}", REPORTER) \
    ROW(TODO, blockSensingSetTag, "set tag to {string}", COMMAND) \
    ROW(TODO, valueSensingGetTag, "get tag of {actor}", REPORTER) \
    ROW(TODO, valueSensingUserId, "user ID", REPORTER, SPECIAL) \
    ROW(TODO, valueSensingUserFirstName, "user first name", REPORTER, SPECIAL)

namespace runtime {

QUIBLY_SENSING_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
