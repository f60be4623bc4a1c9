#pragma once
// Block functions of the category "motion".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockMotionMove(Script* script, const StepArgs& args);
BlockValue* blockMotionTurnCW(Script* script, const StepArgs& args);
BlockValue* blockMotionTurnCCW(Script* script, const StepArgs& args);
BlockValue* blockMotionPointDirection(Script* script, const StepArgs& args);
BlockValue* blockMotionPointAngle(Script* script, const StepArgs& args);
BlockValue* blockMotionPointTowards(Script* script, const StepArgs& args);
BlockValue* blockMotionGoTo(Script* script, const StepArgs& args);
BlockValue* blockMotionGoTowards(Script* script, const StepArgs& args);
BlockValue* blockMotionGlide(Script* script, const StepArgs& args);
BlockValue* blockMotionChangeXBy(Script* script, const StepArgs& args);
BlockValue* blockMotionSetX(Script* script, const StepArgs& args);
BlockValue* blockMotionChangeYBy(Script* script, const StepArgs& args);
BlockValue* blockMotionSetY(Script* script, const StepArgs& args);
BlockValue* blockMotionBounceOnEdge(Script* script, const StepArgs& args);
BlockValue* blockMotionRotationStyle(Script* script, const StepArgs& args);
BlockValue* valueMotionXPosition(Script* script, const StepArgs& args);
BlockValue* valueMotionYPosition(Script* script, const StepArgs& args);
BlockValue* valueMotionDirection(Script* script, const StepArgs& args);
BlockValue* valueMotionAngle(Script* script, const StepArgs& args);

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
