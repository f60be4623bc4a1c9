// The actor properties of "set property" and "property of", answered by the
// display objects. Physics properties read 0 and set nothing until actors
// have bodies.
#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/blocks/LooksBlocks.h"
#include "runtime/blocks/MotionBlocks.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

namespace {

class SpriteProperties : public ActorProperties {
public:
    void setProperty(Sprite* actor, const std::string& property, BlockValue* value) override {
        if (!actor || !value) return;
        if (property == "background #" || property == "scene #") {
            const std::string& name = value->getStdString();
            if (actor->hasCostumeWithName(name)) actor->setCostume(actor->getCostumeIdxByName(name));
            return;
        }
        SpriteObj* obj = actor->getSpriteObj();
        if (!obj) return;
        if (property == "x position") {
            _doBlockMotionSetX(actor, value->getDouble());
        } else if (property == "y position") {
            _doBlockMotionSetY(actor, value->getDouble());
        } else if (property == "direction") {
            _doBlockMotionPointDirection(actor, value->getDouble());
        } else if (property == "costume #") {
            _doBlockLooksSwitchCostume(actor, value);
        } else if (property == "visible") {
            if (value->getBoolean()) {
                obj->spriteShow();
            } else {
                obj->spriteHide();
            }
        } else if (property == "size") {
            _doBlockLooksSetSize(actor, value->getDouble());
        }
    }

    BlockValue* getProperty(Sprite* actor, const std::string& property) override {
        if (!actor) return BlockValue::createString("");
        if (property == "background #" || property == "scene #") {
            return BlockValue::createInteger(actor->getCurrentCostume() + 1);
        }
        if (property == "scene name" || property == "costume name") {
            Costume* costume = actor->getCostume(actor->getCurrentCostume());
            return BlockValue::createString(costume && actor->getCurrentCostume() >= 0 ? costume->getName() : "");
        }
        if (property == "costume #") return BlockValue::createInteger(actor->getCurrentCostume() + 1);
        if (property == "x gravity" || property == "y gravity") return BlockValue::createDouble(0.0);

        SpriteObj* obj = actor->getSpriteObj();
        Stage* stage = Runtime::sharedInstance()->getStage();
        if (!obj || !stage) return BlockValue::createString("");
        if (property == "x position") return BlockValue::createDouble(obj->spriteGetPositionX() - stage->getWidth() / 2);
        if (property == "y position") return BlockValue::createDouble(stage->getHeight() / 2 - obj->spriteGetPositionY());
        if (property == "direction") return BlockValue::createDouble(obj->spriteGetDirection());
        if (property == "visible") return BlockValue::createBoolean(obj->spriteIsVisible());
        if (property == "size") return BlockValue::createDouble(obj->spriteGetScale() * 100);
        if (property == "width") return BlockValue::createDouble(obj->spriteGetWidth() * obj->spriteGetScale());
        if (property == "height") return BlockValue::createDouble(obj->spriteGetHeight() * obj->spriteGetScale());
        if (property == "awake") return BlockValue::getFalse();
        // density, friction, restitution, velocities, dampings, inertia
        return BlockValue::createDouble(0.0);
    }
};

}  // namespace

ActorProperties* defaultActorProperties() {
    static SpriteProperties properties;
    return &properties;
}

}  // namespace runtime
