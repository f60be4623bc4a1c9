/*
 * Keeps the sensing blocks in one X-macro list, where a row ties a function name to its block
 * text, its kind and a leading word such as BUILT or NOP. The list produces nothing by itself: the
 * macro passed in as ROW decides what a row turns into. Here the rows go through
 * QUIBLY_DECLARE_ROW, so a row added to the list is declared without a second edit. That macro has
 * to accept four or five arguments, because many rows leave the last one out.
 */
#pragma once
// Block functions of the category "sensing".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "sensing", in table order (see BlockRows.h).
#define QUIBLY_SENSING_ROWS(ROW) \
    ROW(NOP, valueSensingVideo, "[UNAVAILABLE] video motion", REPORTER, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, valueSensingTouchingSprite, "touching {where:select actor}?", REPORTER) \
    ROW(BUILT, valueSensingTouchingCloneOf, "touching clone of {where:select actor}?", REPORTER) \
    ROW(BUILT, valueSensingTouchingColor, "touching color {color}?", REPORTER) \
    ROW(BUILT, valueSensingSeeColor, "color{color} is touching {color}?", REPORTER) \
    ROW(BUILT, blockSensingAskAndWait, "ask {string:What is your name}{varargs} and wait", COMMAND) \
    ROW(BUILT, blockSensingAskChoices, "ask {string:Yes or no} with choices {string:ok}{varargs}", COMMAND, SPECIAL) \
    ROW(BUILT, valueSensingAnswer, "answer", REPORTER) \
    ROW(BUILT, valueSensingTiltAngle, "tilt angle", REPORTER) \
    ROW(BUILT, valueSensingTiltAmount, "tilt amount", REPORTER) \
    ROW(BUILT, valueSensingAccelerometerX, "x tilt", REPORTER) \
    ROW(BUILT, valueSensingAccelerometerY, "y tilt", REPORTER) \
    ROW(BUILT, valueSensingMouseX, "", REPORTER) \
    ROW(BUILT, valueSensingMouseY, "", REPORTER) \
    ROW(BUILT, valueSensingMouseDown, "", REPORTER) \
    ROW(BUILT, valueSensingKeyPressed, "key {choice:keys} pressed?", REPORTER) \
    ROW(BUILT, valueSensingDistanceToSprite, "distance to {whereall:select actor}?", REPORTER) \
    ROW(BUILT, blockSensingResetTimer, "reset timer", COMMAND) \
    ROW(BUILT, valueSensingTimer, "timer", REPORTER) \
    ROW(BUILT, blockSensingSpriteProperty, "set {choice:spriteprop} of {whereall:select actor} to {string:0}", COMMAND) \
    ROW(BUILT, valueSensingSpriteProperty, "{choice:spriteprop} of {whereall:select actor}", REPORTER) \
    ROW(BUILT, valueSensingActorName, "my actor name", REPORTER) \
    ROW(BUILT, valueSensingActorNameAt, "name of actor at {number}", REPORTER) \
    ROW(BUILT, valueSensingNumActors, "# of actors", REPORTER) \
    ROW(BUILT, valueSensingTouchedActorName, "name of actor touched", REPORTER) \
    ROW(NOP, valueSensingSoundLevel, "[UNAVAILABLE] loudness", REPORTER, SPECIAL) \
    ROW(NOP, valueSensingIsLoud, "[UNAVAILABLE] loud?", REPORTER, SPECIAL) \
    ROW(NOP, valueSensingSensor, "[UNAVAILABLE] sensor value", REPORTER, SPECIAL) \
    ROW(NOP, valueSensingSensorPressed, "[UNAVAILABLE] sensor pressed", REPORTER, SPECIAL) \
    ROW(BUILT, valueSensingDateTime, "{choice:datetime} of date/time", REPORTER, options("year,month,day,hours,minutes,seconds,milliseconds,unix time,text")) \
    ROW(BUILT, valueSensingScreenLeft, "screen left", REPORTER) \
    ROW(BUILT, valueSensingScreenRight, "screen right", REPORTER) \
    ROW(BUILT, valueSensingScreenTop, "screen top", REPORTER) \
    ROW(BUILT, valueSensingScreenBottom, "screen bottom", REPORTER) \
    ROW(BUILT, valueSensingStageProperty, "stage property {choice:stageproperty}", REPORTER) \
    ROW(BUILT, blockSensingSetTag, "set tag to {string}", COMMAND) \
    ROW(BUILT, valueSensingGetTag, "get tag of {actor}", REPORTER) \
    ROW(BUILT, valueSensingUserId, "user ID", REPORTER, SPECIAL) \
    ROW(BUILT, valueSensingUserFirstName, "user first name", REPORTER, SPECIAL)

namespace runtime {

// Nothing separates the rows and no semicolon follows, so the row macro has to end its own
// declarations. Every row of the list but the last needs its backslash: without it the macro stops
// there and the remaining rows become stray code. A // comment on a row would swallow the rows
// below it, since lines are joined before comments are removed. The commas in the options of
// valueSensingDateTime sit inside a string literal, so they do not split the argument.
QUIBLY_SENSING_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
