#pragma once
// Block functions of the category "motion".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "motion", in table order (see BlockRows.h).
#define QUIBLY_MOTION_ROWS(ROW) \
    ROW(BUILT, blockMotionMove, "move {number:10} pixels", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionTurnCW, "turn {image:button-cw.png} {angle:15} degrees", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionTurnCCW, "turn {image:button-ccw.png} {angle:15} degrees", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionPointDirection, "point in direction {angle:90} degrees", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionPointAngle, "set angle to {mathangle:0} degrees", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionPointTowards, "point towards {where:select actor}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionGoTo, "go to x:{number:0} y:{number:0}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionGoTowards, "go to {where:select actor}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionGlide, "glide {number:1} secs to x:{number:10} y:{number:0}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionChangeXBy, "change x by {number:10}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionSetX, "set x to {number:0}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionChangeYBy, "change y by {number:10}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionSetY, "set y to {number:0}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionBounceOnEdge, "if on edge, bounce", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockMotionRotationStyle, "set rotation style {choice:rotatestyle}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, valueMotionXPosition, "x position", REPORTER, OWN_DISPLAY) \
    ROW(BUILT, valueMotionYPosition, "y position", REPORTER, OWN_DISPLAY) \
    ROW(BUILT, valueMotionDirection, "direction", REPORTER, OWN_DISPLAY) \
    ROW(BUILT, valueMotionAngle, "angle", REPORTER, OWN_DISPLAY)

namespace runtime {

QUIBLY_MOTION_ROWS(QUIBLY_DECLARE_ROW)

// Shared with the variable, animation and ask blocks.
class Sprite;
// Stage x := W / 2 + bx (same y); the x watcher; the pen trail.
void _doBlockMotionSetX(Sprite* actor, double bx);
// Stage y := H / 2 − by (same x); the y watcher; the pen trail.
void _doBlockMotionSetY(Sprite* actor, double by);
// Rotation := direction − 90; the direction watcher.
void _doBlockMotionPointDirection(Sprite* actor, double direction);
// Draws the segment (stage coordinates) when the actor's pen is down.
void _doBlockMotionPenTrail(Sprite* actor, double x0, double y0, double x1, double y1);

// The pen's drawing surface draws the trails of moving actors whose pen is
// down; until it installs its drawer no trail is drawn.
using PenTrailDrawer = void (*)(Sprite* actor, double x0, double y0, double x1, double y1);
void setPenTrailDrawer(PenTrailDrawer drawer);
PenTrailDrawer getPenTrailDrawer();

}  // namespace runtime
