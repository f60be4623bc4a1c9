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

}  // namespace runtime
