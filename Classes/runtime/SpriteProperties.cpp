// The actor properties of "set property" and "property of", answered by the
// display objects and, for the physics ones, by the actors' bodies.
#include <box2d/box2d.h>

#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/Physics.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/blocks/LooksBlocks.h"
#include "runtime/blocks/MotionBlocks.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

namespace {

// Sets a physics property of an actor's body; false for a name that is none.
bool setBodyProperty(SpriteObj* obj, const std::string& property, double v) {
    // The setters are called without checking for a body here; only the linear velocity branch
    // needs one, because it reads the current velocity first.
    Physics* physics = Physics::sharedInstance();
    b2Body* body = obj->getPhysicsBody();
    if (property == "density") {
        physics->setDensity(obj, v);
    } else if (property == "friction") {
        physics->setFriction(obj, v);
    } else if (property == "restitution") {
        physics->setRestitution(obj, v);
    } else if (property == "angular velocity") {
        physics->setAngularVelocity(obj, v);
    } else if (property == "angular damping") {
        physics->setAngularDamping(obj, v);
    } else if (property == "linear damping") {
        physics->setLinearDamping(obj, v);
    } else if (property == "x linear velocity" || property == "y linear velocity") {
        // One component; the other is kept.
        if (!body) return true;
        // The setter takes both components, so the current pair is read first. With a body moving
        // at (3, 4), setting "x linear velocity" to 10 passes (10, 4).
        b2Vec2 velocity = body->GetLinearVelocity();
        bool x = property[0] == 'x';
        physics->setLinearVelocity(obj, x ? v : velocity.x, x ? velocity.y : v);
    } else {
        // Tells setProperty to go on and compare the name with the display properties.
        return false;
    }
    // True means the name was recognised, not that something changed: a linear velocity on an
    // actor without a body also ends as handled.
    return true;
}

// A physics property of an actor's body (0 without one); none for a name that is none.
BlockValue* bodyProperty(Sprite* actor, SpriteObj* obj, const std::string& property) {
    bool hasBody = obj->getPhysicsBody() != nullptr;
    Physics* physics = Physics::sharedInstance();
    // Answered apart from the other readings because it is a boolean. The hasBody test comes
    // first, so the world is not asked about an actor without a body and the answer is false.
    if (property == "awake") return BlockValue::createBoolean(hasBody && physics->read(actor, BodyReading::AWAKE) != 0);
    std::optional<BodyReading> reading = Physics::readingNamed(property);
    // Null means "not a physics name", which getProperty must be able to tell from a reading of 0.
    if (!reading) return nullptr;
    return BlockValue::createDouble(hasBody ? physics->read(actor, *reading) : 0);
}

// Adds no state of its own: the actor comes in with each call, so one instance can serve them all.
// Costume and gravity names are handled before the display object is fetched, since they don't
// need one.
class SpriteProperties : public ActorProperties {
public:
    void setProperty(Sprite* actor, const std::string& property, BlockValue* value) override {
        if (!actor || !value) return;
        if (property == "background #" || property == "scene #") {
            const std::string& name = value->getStdString();
            // The value is looked up as a costume name; a name the actor doesn't have leaves the
            // costume alone.
            if (actor->hasCostumeWithName(name)) actor->setCostume(actor->getCostumeIdxByName(name));
            return;
        }
        if (property == "x gravity" || property == "y gravity") {
            // One component; the other is kept.
            Physics* physics = Physics::sharedInstance();
            double v = value->getDouble();
            bool x = property[0] == 'x';
            // Gravity belongs to the physics world, not to this actor, and is updated as a pair.
            // With gravity (0, 10), setting "x gravity" to 5 passes (5, 10).
            physics->updateGravity(x ? v : physics->getGravityX(), x ? physics->getGravityY() : v);
            return;
        }
        SpriteObj* obj = actor->getSpriteObj();
        if (!obj) return;
        // Physics names are tried first; a true result ends the call, so the names below are
        // reached only when it is false.
        if (setBodyProperty(obj, property, value->getDouble())) return;
        if (property == "x position") {
            _doBlockMotionSetX(actor, value->getDouble());
        } else if (property == "y position") {
            _doBlockMotionSetY(actor, value->getDouble());
        } else if (property == "direction") {
            _doBlockMotionPointDirection(actor, value->getDouble());
        } else if (property == "costume #") {
            // The value is handed over unconverted, unlike the numeric properties around it.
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
            // Costume indexes count from 0, the blocks from 1: index 0 is answered as 1.
            return BlockValue::createInteger(actor->getCurrentCostume() + 1);
        }
        if (property == "scene name" || property == "costume name") {
            Costume* costume = actor->getCostume(actor->getCurrentCostume());
            // A missing costume or a negative index gives an empty name.
            return BlockValue::createString(costume && actor->getCurrentCostume() >= 0 ? costume->getName() : "");
        }
        if (property == "costume #") return BlockValue::createInteger(actor->getCurrentCostume() + 1);
        if (property == "x gravity" || property == "y gravity") {
            Physics* physics = Physics::sharedInstance();
            return BlockValue::createDouble(property[0] == 'x' ? physics->getGravityX() : physics->getGravityY());
        }

        SpriteObj* obj = actor->getSpriteObj();
        Stage* stage = Runtime::sharedInstance()->getStage();
        if (!obj || !stage) return BlockValue::createString("");
        // Stage coordinates start at the left edge, the blocks' x at the centre: on a stage 800
        // wide, position 500 is answered as 100.
        if (property == "x position") return BlockValue::createDouble(obj->spriteGetPositionX() - stage->getWidth() / 2);
        // The subtraction is the other way round because stage y grows downwards: on a stage 600
        // high, position 200 is answered as 100.
        if (property == "y position") return BlockValue::createDouble(stage->getHeight() / 2 - obj->spriteGetPositionY());
        if (property == "direction") return BlockValue::createDouble(obj->spriteGetDirection());
        if (property == "visible") return BlockValue::createBoolean(obj->spriteIsVisible());
        // The scale is a factor, the blocks use percent: 0.5 becomes 50.
        if (property == "size") return BlockValue::createDouble(obj->spriteGetScale() * 100);
        // The stored width is unscaled, so 200 at scale 0.5 is answered as 100.
        if (property == "width") return BlockValue::createDouble(obj->spriteGetWidth() * obj->spriteGetScale());
        if (property == "height") return BlockValue::createDouble(obj->spriteGetHeight() * obj->spriteGetScale());
        // An actor without a body still gets a value here, 0 or false; only an unknown name falls
        // through to the 0 below.
        if (BlockValue* physical = bodyProperty(actor, obj, property)) return physical;
        return BlockValue::createDouble(0.0);
    }
};

}  // namespace

ActorProperties* defaultActorProperties() {
    // Made on the first call and kept until the program ends, so callers get a shared object they
    // must not delete.
    static SpriteProperties properties;
    return &properties;
}

}  // namespace runtime
