/*
 * Translates between the player and the runtime's model: document text goes in, the stage goes
 * into a panel, and looks are copied out before a run and back after it.
 */
#include "designer/StageBridge.h"

#include "engine/Node.h"
#include "runtime/Runtime.h"
#include "runtime/Serialize.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"

namespace editor {
namespace stage_bridge {

using runtime::Runtime;

bool readProjectDocument(const std::string& text, std::string& error) {
    // decryptJson changes its argument in place, so it works on a copy and the caller's text stays
    // intact.
    std::string plain = text;
    runtime::Utils::decryptJson(plain);
    return runtime::Serialize::deserialize(plain, &error);
}

void setViewportSize(const engine::Size& viewport) {
    if (runtime::Stage* stage = Runtime::sharedInstance()->getStage())
        stage->setViewportSize(viewport.width, viewport.height);
}

void showStage(engine::Node* panel, const engine::Size& viewport) {
    // The stage's own per-frame update drives the interpreter from now on.
    runtime::Stage* stage = runtime::Stage::showIn(panel);
    if (!stage) return;
    stage->setAnchorPoint(engine::Vec2(0, 0));
    stage->setPosition(0, 0);
    stage->setViewportSize(viewport);
}

// Without an actor the state keeps its defaults; without a SpriteObj only costume and visibility
// are recorded.
void saveLook(runtime::Sprite* actor, ProjectState& state) {
    if (!actor) return;
    state.costume = actor->getCurrentCostume();
    state.hidden = !actor->isVisible();
    if (runtime::SpriteObj* obj = actor->getSpriteObj()) {
        state.x = float(obj->spriteGetPositionX());
        state.y = float(obj->spriteGetPositionY());
        state.rotation = float(obj->spriteGetRotation());
        state.scale = float(obj->spriteGetScale());
    }
}

// Position, rotation, scale and visibility all go through the SpriteObj, so an actor without one
// gets only its costume back.
void restoreLook(runtime::Sprite* actor, const ProjectState& state) {
    if (!actor) return;
    actor->setCostume(state.costume);
    if (runtime::SpriteObj* obj = actor->getSpriteObj()) {
        obj->spriteSetPosition(state.x, state.y);
        obj->spriteSetRotation(state.rotation);
        obj->spriteSetScale(state.scale);
        if (state.hidden)
            obj->spriteHide();
        else
            obj->spriteShow();
    }
}

void restoreCostume(runtime::Sprite* actor, int costume) {
    // An actor with no costumes has no index to select, so it is left alone.
    if (actor && actor->getNumCostumes() > 0) actor->setCostume(costume);
}

}  // namespace stage_bridge
}  // namespace editor
