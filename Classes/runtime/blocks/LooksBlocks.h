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

namespace engine {
class Node;
}

namespace runtime {

class Sprite;

// What the looks blocks need of the screen that hosts the stage: the parent
// of their dialogs and the stage's message panel. The player host installs
// its own; the default puts dialogs on the running scene and shows no panel.
class LooksPresenter {
public:
    virtual ~LooksPresenter() = default;
    virtual engine::Node* getDialogParent();
    virtual void setMessage(const char* text) { (void)text; }
    virtual void showMessage(bool show, bool animated) { (void)show; (void)animated; }
};
// None puts the default back. The presenter is not owned.
void setLooksPresenter(LooksPresenter* presenter);
LooksPresenter* getLooksPresenter();

// Shared with the variable, animation and ask blocks and the runtime.
// By number (not a text: n − 1, wrapping), by skeleton animation or by name
// (Sprite::getCostumeIdxByName); the costume watchers.
void _doBlockLooksSwitchCostume(Sprite* actor, BlockValue* value);
// Scale := max(percent, 0) / 100.
void _doBlockLooksSetSize(Sprite* actor, double percent);
// Shows (text) or clears (none or empty) the actor's speech; the stage's own
// actor speaks through the message panel.
void _doBlockLooksSay(Sprite* actor, const char* text);
// "ghost" and "opacity" are kept and applied; other effects are ignored.
void _blockLooksSetEffect(Sprite* actor, const char* name, int value);

}  // namespace runtime
