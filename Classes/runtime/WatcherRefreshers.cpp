// What the watchers of the motion, looks and sound reporters show when every
// watcher is refreshed (after a stop's clean-up, a turn, a new watcher): the
// label and the value of the reporter for the watcher's actor, or for the
// stage's own actor when the watcher has none. A watcher whose actor has no
// display object is left as it is.
#include <cmath>

#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Subsystems.h"
#include "runtime/Watcher.h"
#include "runtime/WatcherRegistry.h"
#include "runtime/blocks/LooksBlocks.h"
#include "runtime/blocks/MotionBlocks.h"
#include "runtime/blocks/SoundBlocks.h"

namespace runtime {

namespace {

Sprite* ownerOf(Runtime* rt, Watcher* watcher) {
    return watcher->getSprite() ? watcher->getSprite() : rt->getBackground();
}

SpriteObj* displayOf(Runtime* rt, Watcher* watcher) {
    Sprite* owner = ownerOf(rt, watcher);
    return owner ? owner->getSpriteObj() : nullptr;
}

bool show(Watcher* watcher, const char* label, BlockValue* value) {
    watcher->setLabel(label);
    watcher->update(value);
    return true;
}

// A reporter of the actor's display object.
template <class Value>
WatcherRegistry::Refresher ofDisplay(Runtime* rt, const char* label, Value value) {
    return [rt, label, value](Watcher* watcher) {
        SpriteObj* obj = displayOf(rt, watcher);
        Stage* stage = rt->getStage();
        if (!obj || !stage) return false;
        return show(watcher, label, value(obj, *stage));
    };
}

// A reporter of the actor itself (the stage's own actor included).
template <class Value>
WatcherRegistry::Refresher ofActor(Runtime* rt, const char* label, Value value) {
    return [rt, label, value](Watcher* watcher) {
        Sprite* owner = ownerOf(rt, watcher);
        if (!owner) return false;
        return show(watcher, label, value(owner));
    };
}

}  // namespace

void installWatcherRefreshers(Runtime& runtime) {
    Runtime* rt = &runtime;
    WatcherRegistry& registry = runtime.getWatcherRegistry();
    registry.setRefresher(valueMotionXPosition, ofDisplay(rt, "x position", [](SpriteObj* obj, Stage& stage) {
        return BlockValue::createDouble(obj->spriteGetPositionX() - stage.getWidth() / 2);
    }));
    registry.setRefresher(valueMotionYPosition, ofDisplay(rt, "y position", [](SpriteObj* obj, Stage& stage) {
        return BlockValue::createDouble(stage.getHeight() / 2 - obj->spriteGetPositionY());
    }));
    registry.setRefresher(valueMotionDirection, ofDisplay(rt, "direction", [](SpriteObj* obj, Stage&) {
        return BlockValue::createDouble(obj->spriteGetDirection());
    }));
    registry.setRefresher(valueLooksSize, ofDisplay(rt, "size", [](SpriteObj* obj, Stage&) {
        // Rounded: a scale of 0.29 is 29, not the 28.999... its product gives.
        return BlockValue::createInteger(BlockValue::toInteger(std::round(obj->spriteGetScale() * 100)));
    }));
    registry.setRefresher(valueLooksCostumeNum, ofActor(rt, "costume #", [](Sprite* actor) {
        return BlockValue::createInteger(actor->getCurrentCostume() + 1);
    }));
    registry.setRefresher(valueLooksBackground, ofActor(rt, "background #", [rt](Sprite*) {
        Sprite* background = rt->getBackground();
        return BlockValue::createInteger(background ? background->getCurrentCostume() + 1 : 0);
    }));
    registry.setRefresher(valueSoundVolume, ofActor(rt, "volume", [](Sprite* actor) {
        return BlockValue::createInteger(actor->getVolume());
    }));
}

}  // namespace runtime
