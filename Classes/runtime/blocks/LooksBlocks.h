#pragma once
// Block functions of the category "looks".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockLooksSwitchCostume(Script* script, const StepArgs& args);
BlockValue* blockLooksNextCostume(Script* script, const StepArgs& args);
BlockValue* blockLooksFirstCostumeInGroup(Script* script, const StepArgs& args);
BlockValue* blockLooksNextCostumeInGroup(Script* script, const StepArgs& args);
BlockValue* valueLooksCostumeNum(Script* script, const StepArgs& args);
BlockValue* valueLooksCostumeName(Script* script, const StepArgs& args);
BlockValue* blockLooksBackgroundColor(Script* script, const StepArgs& args);
BlockValue* blockLooksSwitchBackground(Script* script, const StepArgs& args);
BlockValue* blockLooksSwitchBackgroundAndWait(Script* script, const StepArgs& args);
BlockValue* blockLooksNextBackground(Script* script, const StepArgs& args);
BlockValue* blockLooksFirstBackgroundInGroup(Script* script, const StepArgs& args);
BlockValue* blockLooksNextBackgroundInGroup(Script* script, const StepArgs& args);
BlockValue* valueLooksBackground(Script* script, const StepArgs& args);
BlockValue* valueLooksBackgroundName(Script* script, const StepArgs& args);
BlockValue* blockLooksSetLabel(Script* script, const StepArgs& args);
BlockValue* blockLooksSetBubble(Script* script, const StepArgs& args);
BlockValue* blockLooksSetBubbleDock(Script* script, const StepArgs& args);
BlockValue* blockLooksSetBubbleWidth(Script* script, const StepArgs& args);
BlockValue* blockLooksSayFor(Script* script, const StepArgs& args);
BlockValue* blockLooksSay(Script* script, const StepArgs& args);
BlockValue* blockLooksThinkFor(Script* script, const StepArgs& args);
BlockValue* blockLooksThink(Script* script, const StepArgs& args);
BlockValue* blockLooksChangeEffect(Script* script, const StepArgs& args);
BlockValue* blockLooksSetEffect(Script* script, const StepArgs& args);
BlockValue* blockLooksClearEffects(Script* script, const StepArgs& args);
BlockValue* blockLooksChangeSizeBy(Script* script, const StepArgs& args);
BlockValue* blockLooksSetSize(Script* script, const StepArgs& args);
BlockValue* valueLooksSize(Script* script, const StepArgs& args);
BlockValue* blockLooksShow(Script* script, const StepArgs& args);
BlockValue* blockLooksHide(Script* script, const StepArgs& args);
BlockValue* valueLooksIsHidden(Script* script, const StepArgs& args);
BlockValue* blockLooksLayer(Script* script, const StepArgs& args);
BlockValue* valueLooksLayer(Script* script, const StepArgs& args);
BlockValue* blockLooksGoFront(Script* script, const StepArgs& args);
BlockValue* blockLooksGoBack(Script* script, const StepArgs& args);
BlockValue* blockLooksMoveBack(Script* script, const StepArgs& args);
BlockValue* blockLooksMoveFront(Script* script, const StepArgs& args);
BlockValue* blockLooksDialog(Script* script, const StepArgs& args);
BlockValue* blockLooksViewportCamera(Script* script, const StepArgs& args);
BlockValue* blockLooksPromptChoices(Script* script, const StepArgs& args);
BlockValue* blockLooksSetLevel(Script* script, const StepArgs& args);
BlockValue* valueLooksGetLevel(Script* script, const StepArgs& args);
BlockValue* valueLooksGetLevelNum(Script* script, const StepArgs& args);
BlockValue* valueLooksNumLevels(Script* script, const StepArgs& args);
BlockValue* valueLooksGetTileAt(Script* script, const StepArgs& args);
BlockValue* valueLooksGetTileAtPoint(Script* script, const StepArgs& args);
BlockValue* blockLooksSetTileAt(Script* script, const StepArgs& args);
BlockValue* blockLooksSetTileAtPoint(Script* script, const StepArgs& args);

}  // namespace runtime

namespace runtime {

class Sprite;

// Shows (text) or clears (none or empty) the actor's speech. Called by the
// runtime when it stops, and by the say and ask blocks.
void _doBlockLooksSay(Sprite* actor, const char* text);

}  // namespace runtime
