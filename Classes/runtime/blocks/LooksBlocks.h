#pragma once
// Block functions of the category "looks".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "looks", in table order (see BlockRows.h).
#define QUIBLY_LOOKS_ROWS(ROW) \
    ROW(BUILT, blockLooksSwitchCostume, "switch to costume {costumes:select costume}", COMMAND) \
    ROW(BUILT, blockLooksNextCostume, "next costume", COMMAND) \
    ROW(BUILT, blockLooksFirstCostumeInGroup, "first costume starting with {costumes:select costume}", COMMAND) \
    ROW(BUILT, blockLooksNextCostumeInGroup, "next costume starting with {costumes:select costume}", COMMAND) \
    ROW(BUILT, valueLooksCostumeNum, "costume #", REPORTER) \
    ROW(BUILT, valueLooksCostumeName, "costume name", REPORTER) \
    ROW(BUILT, blockLooksBackgroundColor, "set background color {color}", COMMAND, BACKGROUND) \
    ROW(BUILT, blockLooksSwitchBackground, "switch to scene {scenes:select scene}", COMMAND, BACKGROUND) \
    ROW(BUILT, blockLooksSwitchBackgroundAndWait, "switch to scene {scenes:select scene} and wait", COMMAND, BACKGROUND) \
    ROW(BUILT, blockLooksNextBackground, "next scene", COMMAND, BACKGROUND) \
    ROW(BUILT, blockLooksFirstBackgroundInGroup, "first scene starting with {scenes:select scene}", COMMAND, BACKGROUND) \
    ROW(BUILT, blockLooksNextBackgroundInGroup, "next scene starting with {scenes:select scene}", COMMAND, BACKGROUND) \
    ROW(BUILT, valueLooksBackground, "scene #", REPORTER, BACKGROUND) \
    ROW(BUILT, valueLooksBackgroundName, "scene name", REPORTER, BACKGROUND) \
    ROW(BUILT, blockLooksSetLabel, "set label to {string:Hello}{varargs}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockLooksSetBubble, "set bubble to {choice:bubblestyle}", COMMAND) \
    ROW(BUILT, blockLooksSetBubbleDock, "set bubble dock to {choice:bubbledock}", COMMAND) \
    ROW(BUILT, blockLooksSetBubbleWidth, "set bubble width to {number:50}%", COMMAND) \
    ROW(BUILT, blockLooksSayFor, "say {string:Hello}{varargs} for {number:2}", COMMAND) \
    ROW(BUILT, blockLooksSay, "say {string:Hello}{varargs}", COMMAND) \
    ROW(BUILT, blockLooksThinkFor, "think {string:Hmm}{varargs} for {number:2}", COMMAND) \
    ROW(BUILT, blockLooksThink, "think{string:Hmm}{varargs}", COMMAND) \
    ROW(BUILT, blockLooksChangeEffect, "change {choice:effect} by {number:25}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockLooksSetEffect, "set {choice:effect} effect to {number:0}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockLooksClearEffects, "clear graphic effects", COMMAND) \
    ROW(BUILT, blockLooksChangeSizeBy, "change size by {number:10}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockLooksSetSize, "set size to {number:100}%", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, valueLooksSize, "size", REPORTER, OWN_DISPLAY) \
    ROW(BUILT, blockLooksShow, "show", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockLooksHide, "hide", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, valueLooksIsHidden, "is hidden?", REPORTER, OWN_DISPLAY) \
    ROW(BUILT, blockLooksLayer, "set layer to {number:0}", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, valueLooksLayer, "layer", REPORTER, OWN_DISPLAY) \
    ROW(BUILT, blockLooksGoFront, "go to front", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockLooksGoBack, "go to back", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockLooksMoveBack, "go back {number:1} layers", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockLooksMoveFront, "go forward {number:1} layers", COMMAND, OWN_DISPLAY) \
    ROW(BUILT, blockLooksDialog, "show dialog with {string}", COMMAND) \
    ROW(BUILT, blockLooksViewportCamera, "set viewport camera to {actor}", COMMAND) \
    ROW(BUILT, blockLooksPromptChoices, "show dialog with {string} and choices {string:OK}{varargs}", COMMAND) \
    ROW(NOP, blockLooksVideo, "[UNAVAILABLE] turn video {choice:videoviewtype}", COMMAND, SPECIAL) \
    ROW(NOP, blockLooksVideoTransparency, "[UNAVAILABLE] set video transparency to {number:100}%", COMMAND, SPECIAL) \
    ROW(BUILT, blockLooksSetLevel, "set level to {level}", COMMAND) \
    ROW(BUILT, valueLooksGetLevel, "get current level", REPORTER) \
    ROW(BUILT, valueLooksGetLevelNum, "get current level number", REPORTER) \
    ROW(BUILT, valueLooksNumLevels, "get number of levels", REPORTER) \
    ROW(BUILT, valueLooksGetTileAt, "get tile at x:{number} y:{number}", REPORTER) \
    ROW(BUILT, valueLooksGetTileAtPoint, "get tile at point x:{number} y:{number}", REPORTER) \
    ROW(BUILT, blockLooksSetTileAt, "set tile at x:{number} y:{number} to {tiles}", COMMAND) \
    ROW(BUILT, blockLooksSetTileAtPoint, "set tile at point x:{number} y:{number} to {tiles}", COMMAND)

namespace runtime {

QUIBLY_LOOKS_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime

namespace engine {
class Node;
}

namespace runtime {

class Sprite;

// What the looks and ask blocks need of the screen that hosts the stage: the
// parent of their dialogs, the stage's message panel and the play/stop
// control. The player host installs its own; the default puts dialogs on the
// running scene and shows no panel.
class LooksPresenter {
public:
    virtual ~LooksPresenter() = default;
    virtual engine::Node* getDialogParent();
    virtual void setMessage(const char* text) { (void)text; }
    virtual void showMessage(bool show, bool animated) { (void)show; (void)animated; }
    // The play/stop control, hidden while an answer is typed.
    virtual void showPlayStop(bool show) { (void)show; }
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
