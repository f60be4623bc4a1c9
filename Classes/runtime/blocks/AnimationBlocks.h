#pragma once
// Block functions of the category "animation".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* registerAnimationDone(Script* script, const StepArgs& args);
BlockValue* blockAnimationMoveBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationMoveTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationScaleBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationScaleTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationRotateBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationRotateTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationBezierBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationBezierTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationEffectBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationEffectTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationSwitchCostume(Script* script, const StepArgs& args);
BlockValue* blockAnimationSetSpeed(Script* script, const StepArgs& args);
BlockValue* blockLooksSetCharacterPart(Script* script, const StepArgs& args);
BlockValue* valueLooksGetCharacterPart(Script* script, const StepArgs& args);
BlockValue* valueAnimationTime(Script* script, const StepArgs& args);
BlockValue* blockAnimationWaitFor(Script* script, const StepArgs& args);
BlockValue* blockAnimationStop(Script* script, const StepArgs& args);
BlockValue* valueAnimationIsRunning(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleMoveBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleMoveTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleScaleBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleScaleTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleRotateBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleRotateTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleBezierBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleBezierTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleEffectBy(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleEffectTo(Script* script, const StepArgs& args);
BlockValue* blockAnimationAnimate(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleSwitchCostume(Script* script, const StepArgs& args);
BlockValue* blockAnimationSimpleSwitchCostumeAndWait(Script* script, const StepArgs& args);

}  // namespace runtime
