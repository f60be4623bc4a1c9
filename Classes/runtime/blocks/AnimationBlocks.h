/*
 * Holds the animation category as one list of rows, to be expanded by whatever macro is passed as
 * ROW. A row gives a state, a block function, the block's text with its sockets in braces, a kind
 * and, in some rows, flags. The sockets stand in the text in the order in which the functions
 * index args: a timed move row has the seconds at args[0], x and y at args[1] and args[2], the
 * easing at args[3] and the name at args[4]. A simple move row has x, y, seconds and name instead,
 * which its function rearranges as {2, 0, 1, NIL, 3}.
 */
#pragma once
// Block functions of the category "animation".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "animation", in table order (see BlockRows.h).
// blockLooksSetCharacterPart and valueLooksGetCharacterPart are built in
// LooksBlocks.cpp.
#define QUIBLY_ANIMATION_ROWS(ROW) \
    ROW(BUILT, registerAnimationDone, "when animation named {animations} is done", HAT) \
    ROW(BUILT, blockAnimationMoveBy, "move {number:1} secs by x:{number:0},y:{number:0} using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationMoveTo, "move {number:1} secs to x:{number:0},y:{number:0} using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationScaleBy, "scale {number:1} secs by {number:10}% using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationScaleTo, "scale {number:1} secs to {number:100}% using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationRotateBy, "rotate {number:1} secs by {number:15} degrees using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationRotateTo, "rotate {number:1} secs to {number:0} degrees using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationBezierBy, "bezier {number:1} secs by x:{number:0},y:{number:0} with cx1:{number:0},cy1:{number:0} and cx2:{number:0},cy2:{number:0} using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationBezierTo, "bezier {number:1} secs to x:{number:0},y:{number:0} with cx1:{number:0},cy1:{number:0} and cx2:{number:0},cy2:{number:0} using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationEffectBy, "change {number:1} secs for {choice:effect} by {number:10} using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationEffectTo, "change {number:1} secs for {choice:effect} to {number:100} using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationSwitchCostume, "switch costumes for {number:1} secs with {number:30} fps and prefixed {costumes} using {choice:easing} with name {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationSetSpeed, "set animation speed to {number:100}%", COMMAND) \
    ROW(BUILT, blockLooksSetCharacterPart, "set part {charparts} to {charskins}", COMMAND) \
    ROW(BUILT, valueLooksGetCharacterPart, "get part {charparts}", REPORTER) \
    ROW(BUILT, valueAnimationTime, "time for animation {costumes}", REPORTER) \
    ROW(BUILT, blockAnimationWaitFor, "wait for animation named {animations}", COMMAND) \
    ROW(BUILT, blockAnimationStop, "stop animation named {animations}", COMMAND) \
    ROW(BUILT, valueAnimationIsRunning, "is animation {animations} running?", REPORTER) \
    ROW(BUILT, blockAnimationSimpleMoveBy, "move by x:{number:0},y:{number:0} in {number:1} secs and name it {animations}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleMoveTo, "move to x:{number:0},y:{number:0} in {number:1} secs and name it {animations}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleScaleBy, "scale by {number:10}% in {number:1} secs and name it {animations}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleScaleTo, "scale to {number:100}% in {number:1} secs and name it {animations}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleRotateBy, "rotate by {number:15} degrees in {number:1} secs and name it {animations}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleRotateTo, "rotate to {number:0} degrees in {number:1} secs and name it {animations}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleBezierBy, "bezier by x:{number:0},y:{number:0} with cx1:{number:0},cy1:{number:0} and cx2:{number:0},cy2:{number:0} in {number:1} secs and name it {animations}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleBezierTo, "bezier to x:{number:0},y:{number:0} with cx1:{number:0},cy1:{number:0} and cx2:{number:0},cy2:{number:0} in {number:1} secs and name it {animations}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleEffectBy, "change {choice:effect} by {number:10} in {number:1} secs and name it {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationSimpleEffectTo, "change {choice:effect} to {number:100} in {number:1} secs and name it {animations}", COMMAND, OWN_DISPLAY | SPECIAL) \
    ROW(BUILT, blockAnimationAnimate, "animate {costumes} at {number:30} fps in {number:1} secs and name it {animations}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleSwitchCostume, "animate {costumes}", COMMAND) \
    ROW(BUILT, blockAnimationSimpleSwitchCostumeAndWait, "animate {costumes} and wait", COMMAND)

namespace runtime {

// The list is a macro and belongs to no namespace; expanded here, its names fall in runtime, where
// AnimationBlocks.cpp defines its functions. The macro passed in must accept rows with flags as
// well as rows that end at the kind. Moving a socket within a text also means changing the indexes
// in the block function: if x came before the seconds in the text of blockAnimationMoveBy, an x of
// 50 would be read as a duration of 50000 milliseconds. A row added at the end needs a backslash
// on the row before it, or the macro stops there.
QUIBLY_ANIMATION_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
