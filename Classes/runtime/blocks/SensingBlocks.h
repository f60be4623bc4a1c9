#pragma once
// Block functions of the category "sensing".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* valueSensingTouchingSprite(Script* script, const StepArgs& args);
BlockValue* valueSensingTouchingCloneOf(Script* script, const StepArgs& args);
BlockValue* valueSensingTouchingColor(Script* script, const StepArgs& args);
BlockValue* valueSensingSeeColor(Script* script, const StepArgs& args);
BlockValue* blockSensingAskAndWait(Script* script, const StepArgs& args);
BlockValue* blockSensingAskChoices(Script* script, const StepArgs& args);
BlockValue* valueSensingAnswer(Script* script, const StepArgs& args);
BlockValue* valueSensingTiltAngle(Script* script, const StepArgs& args);
BlockValue* valueSensingTiltAmount(Script* script, const StepArgs& args);
BlockValue* valueSensingAccelerometerX(Script* script, const StepArgs& args);
BlockValue* valueSensingAccelerometerY(Script* script, const StepArgs& args);
BlockValue* valueSensingMouseX(Script* script, const StepArgs& args);
BlockValue* valueSensingMouseY(Script* script, const StepArgs& args);
BlockValue* valueSensingMouseDown(Script* script, const StepArgs& args);
BlockValue* valueSensingKeyPressed(Script* script, const StepArgs& args);
BlockValue* valueSensingDistanceToSprite(Script* script, const StepArgs& args);
BlockValue* blockSensingResetTimer(Script* script, const StepArgs& args);
BlockValue* valueSensingTimer(Script* script, const StepArgs& args);
BlockValue* blockSensingSpriteProperty(Script* script, const StepArgs& args);
BlockValue* valueSensingSpriteProperty(Script* script, const StepArgs& args);
BlockValue* valueSensingActorName(Script* script, const StepArgs& args);
BlockValue* valueSensingActorNameAt(Script* script, const StepArgs& args);
BlockValue* valueSensingNumActors(Script* script, const StepArgs& args);
BlockValue* valueSensingTouchedActorName(Script* script, const StepArgs& args);
BlockValue* valueSensingDateTime(Script* script, const StepArgs& args);
BlockValue* valueSensingScreenLeft(Script* script, const StepArgs& args);
BlockValue* valueSensingScreenRight(Script* script, const StepArgs& args);
BlockValue* valueSensingScreenTop(Script* script, const StepArgs& args);
BlockValue* valueSensingScreenBottom(Script* script, const StepArgs& args);
BlockValue* valueSensingStageProperty(Script* script, const StepArgs& args);
BlockValue* blockSensingSetTag(Script* script, const StepArgs& args);
BlockValue* valueSensingGetTag(Script* script, const StepArgs& args);
BlockValue* valueSensingUserId(Script* script, const StepArgs& args);
BlockValue* valueSensingUserFirstName(Script* script, const StepArgs& args);

}  // namespace runtime
