// Block functions of the category "physics": they start and stop the world,
// push the script's actor's body, change its material, shape and state, and
// read them, through the physics world (runtime/Physics.h), which checks
// every value. Vectors are in the world's axes: x right, y down.
//
// A command on the script's own actor does nothing when the actor has no
// display object (the stage, a library), except where the stage's walls
// stand in for it (material and "set active").
#include "runtime/blocks/PhysicsBlocks.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "runtime/BlockValue.h"
#include "runtime/DisplayMath.h"
#include "runtime/Physics.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"

namespace runtime {

namespace {

// Rotations and block directions are in degrees, while std::cos and std::sin take radians: 90 *
// RAD_PER_DEG is about 1.5708.
constexpr double RAD_PER_DEG = M_PI / 180.0;

// The shared world is looked up on each call and not kept here. Lambdas below that name a
// parameter world hide this function inside their bodies.
Physics* world() { return Physics::sharedInstance(); }

// Null both when the script has no actor and when its actor has no display object, so one check in
// the caller covers both cases.
SpriteObj* displayOf(Script* script) {
    Sprite* actor = script->getSprite();
    return actor ? actor->getSpriteObj() : nullptr;
}

// Evaluating a socket can run the reporter placed in it. Where a block calls these helpers
// therefore matters: a return before the call skips the reporter, a return after it doesn't.
double number(Script* script, Label* socket) { return script->evaluateExpression(socket)->getDouble(); }
bool truth(Script* script, Label* socket) { return script->evaluateExpression(socket)->getBoolean(); }
std::string text(Script* script, Label* socket) { return script->evaluateExpression(socket)->getStdString(); }

// An {actor} or {actortiles} argument: "self" or an actor's label.
Sprite* targetActor(Script* script, const std::string& name) {
    // "self" is tested before the lookup by label, so it means the script's own actor even if some
    // actor carries that label.
    if (name == "self") return script->getSprite();
    return Runtime::sharedInstance()->getSpriteByName(name.c_str());
}

// Null here doesn't tell why there is no display object. Callers that also accept the stage or a
// tile set go on to compare the target name itself.
SpriteObj* targetDisplay(Script* script, const std::string& name) {
    Sprite* actor = targetActor(script, name);
    return actor ? actor->getSpriteObj() : nullptr;
}

// Null when there is no stage yet or the stage has no tile layer, so callers need just one check.
TileLayer* tileLayer() {
    Stage* stage = Runtime::sharedInstance()->getStage();
    return stage ? stage->getTileLayer() : nullptr;
}

// The direction the actor faces, as an angle of the world (radians,
// clockwise from the right).
double facing(const SpriteObj* obj) { return obj->spriteGetRotation() * RAD_PER_DEG; }
// The angle the actor's picture is drawn at: 0 while its rotation style
// keeps it unturned.
double drawnFacing(const SpriteObj* obj) {
    // Unlike facing, this goes through the rotation lock. An actor with rotation 90 whose style
    // keeps it unturned gives 0 here, but about 1.5708 from facing.
    return display::rotationView(obj->spriteGetRotateLock(), obj->spriteGetRotation()).nodeRotation * RAD_PER_DEG;
}

// A direction of the blocks (0 up, 90 right) as an angle of the world.
double directionAngle(double direction) { return (direction - 90) * RAD_PER_DEG; }

// The actor is passed on unchecked, even when null, so what a script without an actor or a body
// reads is settled in Physics::read.
BlockValue* reading(Script* script, BodyReading what) {
    return BlockValue::createDouble(world()->read(script->getSprite(), what));
}

// Physics::read gives flags as numbers too; everything but 0 counts as true.
BlockValue* truthReading(Script* script, BodyReading what) {
    return BlockValue::createBoolean(world()->read(script->getSprite(), what) != 0);
}

// The stage's or a tile set's material: target "stage" or a set's name.
double materialOf(const std::string& target, BodyReading what, double withoutTiles) {
    Physics* physics = world();
    if (target == "stage") {
        // Whatever is neither DENSITY nor FRICTION is answered as restitution, so callers may pass
        // only the three material readings.
        return what == BodyReading::DENSITY    ? physics->getStageDensity()
               : what == BodyReading::FRICTION ? physics->getStageFriction()
                                               : physics->getStageRestitution();
    }
    TileLayer* tiles = tileLayer();
    // With no tile layer there is nothing to ask, and the caller's own fallback is returned.
    if (!tiles) return withoutTiles;
    return what == BodyReading::DENSITY    ? tiles->getDensity(target)
           : what == BodyReading::FRICTION ? tiles->getFriction(target)
                                           : tiles->getRestitution(target);
}

// Serves both the stage and tile sets: a target other than "stage" is taken as a tile set's name.
// A property that is not one of the three materials changes nothing, which blockPhysicsApply
// relies on when it passes names such as "force" for a target without a body.
void setMaterialOf(const std::string& target, const std::string& property, double value) {
    Physics* physics = world();
    bool stage = target == "stage";
    // Left null for the stage, so in each branch below at most one of the two calls runs. Without
    // a tile layer neither runs for a tile set.
    TileLayer* tiles = stage ? nullptr : tileLayer();
    if (property == "density") {
        if (stage) physics->setStageDensity(value);
        if (tiles) tiles->setDensity(target, value);
    } else if (property == "friction") {
        if (stage) physics->setStageFriction(value);
        if (tiles) tiles->setFriction(target, value);
    } else if (property == "restitution") {
        if (stage) physics->setStageRestitution(value);
        if (tiles) tiles->setRestitution(target, value);
    }
}

// A command that gives one number to the script's actor's body.
template <class Apply>
BlockValue* onOwnBody(Script* script, const StepArgs& args, Apply apply) {
    // Evaluated before the display object is looked up, so a reporter in the socket runs even when
    // there is no body to change.
    double v = number(script, args[0]);
    // apply is called with a display object that is never null, so the lambdas passed in need no
    // check of their own.
    if (SpriteObj* obj = displayOf(script)) apply(world(), obj, v);
    // Commands have no value to report, so they return nullptr, as the other commands here do.
    return nullptr;
}

// "apply force 10 at 0 degrees" and its kind: a force or an impulse.
void push(SpriteObj* obj, double x, double y, bool impulse) {
    if (impulse) {
        world()->applyImpulse(obj, x, y);
    } else {
        world()->applyForce(obj, x, y);
    }
}

BlockValue* pushAlong(Script* script, const StepArgs& args, bool impulse) {
    // The check comes before the socket is read, so without a display object the argument isn't
    // evaluated at all. onOwnBody does it the other way round.
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    double n = number(script, args[0]);
    double theta = facing(obj);
    // Splits the strength along the actor's facing. With n = 10 and a rotation of 90, theta is
    // about 1.5708 and the push is about (0, 10), which is downwards because y grows down.
    push(obj, n * std::cos(theta), n * std::sin(theta), impulse);
    return nullptr;
}

BlockValue* pushAt(Script* script, const StepArgs& args, bool impulse) {
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    double n = number(script, args[0]);
    // Block directions start at up, world angles at right, hence the shift by 90 degrees.
    // Direction 0 becomes -90 degrees, so n = 10 pushes by about (0, -10), upwards; direction 90
    // becomes 0 and pushes by (10, 0), to the right.
    double phi = directionAngle(number(script, args[1]));
    push(obj, n * std::cos(phi), n * std::sin(phi), impulse);
    return nullptr;
}

// The two numbers are used as world components, with no turn by the actor's facing.
BlockValue* pushXY(Script* script, const StepArgs& args, bool impulse) {
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    // Read in two statements because C++ doesn't fix the order in which function arguments are
    // evaluated; this way x's reporter runs before y's.
    double x = number(script, args[0]);
    double y = number(script, args[1]);
    push(obj, x, y, impulse);
    return nullptr;
}

// "set density to 3" and the like on the script's actor, or on the
// stage's walls from the stage.
BlockValue* setMaterial(Script* script, const StepArgs& args, const char* property) {
    double value = number(script, args[0]);
    SpriteObj* obj = displayOf(script);
    if (!obj) {
        // No display object means the value goes to the stage's walls instead of being dropped,
        // unlike in onOwnBody.
        setMaterialOf("stage", property, value);
        return nullptr;
    }
    std::string p = property;
    if (p == "density") {
        world()->setDensity(obj, value);
    } else if (p == "friction") {
        world()->setFriction(obj, value);
    } else {
        // Takes every name left over as restitution, so a further material needs a branch of its
        // own above this one.
        world()->setRestitution(obj, value);
    }
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------ hat

BlockValue* registerSpriteCollision(Script* script, const StepArgs&) {
    // Only hands the script to the runtime as a collision trigger; the blocks under the hat are
    // not run from here.
    Runtime::sharedInstance()->addCollisionTrigger(script);
    return nullptr;
}

// ------------------------------------------------------------ the world

BlockValue* blockPhysicsStart(Script*, const StepArgs&) {
    world()->runSimulation();
    return nullptr;
}

BlockValue* blockPhysicsStop(Script*, const StepArgs&) {
    world()->stopSimulation();
    return nullptr;
}

BlockValue* blockPhysicsSetGravity(Script* script, const StepArgs& args) {
    // Separate statements keep x evaluated before y. Both numbers are needed, as updateGravity
    // takes the whole vector at once.
    double x = number(script, args[0]);
    double y = number(script, args[1]);
    world()->updateGravity(x, y);
    return nullptr;
}

BlockValue* valuePhysicsXGravity(Script*, const StepArgs&) { return BlockValue::createDouble(world()->getGravityX()); }

BlockValue* valuePhysicsYGravity(Script*, const StepArgs&) { return BlockValue::createDouble(world()->getGravityY()); }

// ------------------------------------------------------------ pushes

BlockValue* blockPhysicsApplyForce(Script* script, const StepArgs& args) { return pushAlong(script, args, false); }

BlockValue* blockPhysicsApplyImpulse(Script* script, const StepArgs& args) { return pushAlong(script, args, true); }

BlockValue* blockPhysicsApplyForceAngle(Script* script, const StepArgs& args) { return pushAt(script, args, false); }

BlockValue* blockPhysicsApplyImpulseAngle(Script* script, const StepArgs& args) { return pushAt(script, args, true); }

BlockValue* blockPhysicsApplyForceXY(Script* script, const StepArgs& args) { return pushXY(script, args, false); }

BlockValue* blockPhysicsApplyImpulseXY(Script* script, const StepArgs& args) { return pushXY(script, args, true); }

BlockValue* blockPhysicsApplyTorque(Script* script, const StepArgs& args) {
    // The lambda captures nothing: world, obj and v come in as parameters from onOwnBody, which
    // has already ruled out a null obj.
    return onOwnBody(script, args, [](Physics* world, SpriteObj* obj, double v) { world->applyTorque(obj, v); });
}

// ------------------------------------------------------------ state and shape

BlockValue* blockPhysicsSetActive(Script* script, const StepArgs& args) {
    // Read first because the value is used on both paths, for the actor and for the stage's walls.
    bool on = truth(script, args[0]);
    if (SpriteObj* obj = displayOf(script)) {
        world()->setActive(obj, on);
    } else {
        world()->setStageActive(on);
    }
    return nullptr;
}

BlockValue* blockPhysicsSetStatic(Script* script, const StepArgs& args) {
    bool on = truth(script, args[0]);
    // There is no counterpart for the stage here: without a display object the value is evaluated
    // and then dropped.
    if (SpriteObj* obj = displayOf(script)) world()->setStatic(obj, on);
    return nullptr;
}

BlockValue* blockPhysicsSetGeometry(Script* script, const StepArgs& args) {
    // The text goes on to Physics unchanged; no shape names are checked here.
    std::string geometry = text(script, args[0]);
    if (SpriteObj* obj = displayOf(script)) world()->setGeometry(obj, geometry);
    return nullptr;
}

// ------------------------------------------------------------ material and motion

BlockValue* blockPhysicsSetDensity(Script* script, const StepArgs& args) {
    return setMaterial(script, args, "density");
}

BlockValue* blockPhysicsSetFriction(Script* script, const StepArgs& args) {
    return setMaterial(script, args, "friction");
}

BlockValue* blockPhysicsSetRestitution(Script* script, const StepArgs& args) {
    return setMaterial(script, args, "restitution");
}

BlockValue* blockPhysicsSetAngularDamping(Script* script, const StepArgs& args) {
    return onOwnBody(script, args, [](Physics* world, SpriteObj* obj, double v) { world->setAngularDamping(obj, v); });
}

BlockValue* blockPhysicsSetLinearDamping(Script* script, const StepArgs& args) {
    return onOwnBody(script, args, [](Physics* world, SpriteObj* obj, double v) { world->setLinearDamping(obj, v); });
}

BlockValue* blockPhysicsSetAngularVelocity(Script* script, const StepArgs& args) {
    return onOwnBody(script, args, [](Physics* world, SpriteObj* obj, double v) { world->setAngularVelocity(obj, v); });
}

BlockValue* blockPhysicsSetLinearVelocity(Script* script, const StepArgs& args) {
    // Evaluated before the check for a display object, unlike in pushAlong, so a reporter in the
    // socket runs in either case.
    double n = number(script, args[0]);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    double theta = facing(obj);
    // Both components are given, so the speed lies wholly along the facing. With n = 5 and a
    // rotation of 180 the velocity is about (-5, 0), to the left.
    world()->setLinearVelocity(obj, n * std::cos(theta), n * std::sin(theta));
    return nullptr;
}

BlockValue* blockPhysicsSetLinearVelocityXY(Script* script, const StepArgs& args) {
    double x = number(script, args[0]);
    double y = number(script, args[1]);
    // World components, used as they are: the actor's facing plays no part, unlike in
    // blockPhysicsSetLinearVelocity.
    if (SpriteObj* obj = displayOf(script)) world()->setLinearVelocity(obj, x, y);
    return nullptr;
}

// ------------------------------------------------------------ reporters

BlockValue* valuePhysicsDensity(Script* script, const StepArgs&) { return reading(script, BodyReading::DENSITY); }

BlockValue* valuePhysicsFriction(Script* script, const StepArgs&) { return reading(script, BodyReading::FRICTION); }

BlockValue* valuePhysicsRestitution(Script* script, const StepArgs&) {
    // Like the other reporters here, this reads the script's own actor; valuePhysicsGetProperty
    // reads a named one.
    return reading(script, BodyReading::RESTITUTION);
}

BlockValue* valuePhysicsAngularVelocity(Script* script, const StepArgs&) {
    return reading(script, BodyReading::ANGULAR_VELOCITY);
}

BlockValue* valuePhysicsInertia(Script* script, const StepArgs&) { return reading(script, BodyReading::INERTIA); }

BlockValue* valuePhysicsIsAwake(Script* script, const StepArgs&) { return truthReading(script, BodyReading::AWAKE); }

BlockValue* valuePhysicsIsActive(Script* script, const StepArgs&) { return truthReading(script, BodyReading::ACTIVE); }

BlockValue* valuePhysicsXVelocity(Script* script, const StepArgs&) { return reading(script, BodyReading::X_VELOCITY); }

BlockValue* valuePhysicsYVelocity(Script* script, const StepArgs&) { return reading(script, BodyReading::Y_VELOCITY); }

BlockValue* valuePhysicsAngularDamping(Script* script, const StepArgs&) {
    return reading(script, BodyReading::ANGULAR_DAMPING);
}

BlockValue* valuePhysicsLinearDamping(Script* script, const StepArgs&) {
    return reading(script, BodyReading::LINEAR_DAMPING);
}

// ------------------------------------------------------------ collisions

BlockValue* valuePhysicsCollidedWithName(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    // A script without an actor reports an empty text, so the block gives a string in either case.
    return BlockValue::createString(actor ? actor->lastActorCollisionName() : "");
}

BlockValue* valuePhysicsCollidedWithSprite(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    // Evaluated before the collision name is read below, so the comparison uses the name as it
    // stands after the socket's reporter has run.
    std::string t = text(script, args[0]);
    if (!actor) return BlockValue::getFalse();
    // The name stays until another contact replaces it.
    const std::string& n = actor->lastCollisionName();
    // The exact match comes first, so the special words "edge" and "any" are tried only when the
    // name itself differs from the text.
    if (n == t) return BlockValue::getTrue();
    if (t == "edge") {
        std::size_t at = n.find("edge");
        // Holds when the first "edge" in the name is also its end. In "left edge" it starts at 5
        // and 5 + 4 is the length 9, so that matches; "edge tile" has length 9 but 0 + 4 is 4, so
        // it doesn't.
        return BlockValue::createBoolean(at != std::string::npos && at + 4 == n.size());
    }
    // An empty name means no contact has been recorded, so any other name counts as a collision.
    if (t == "any") return BlockValue::createBoolean(!n.empty());
    return BlockValue::getFalse();
}

BlockValue* valuePhysicsTouchingActor(Script* script, const StepArgs& args) {
    std::string t = text(script, args[0]);
    SpriteObj* obj = displayOf(script);
    // This block looks at contacts with actors only, so "edge" and "platform" are answered false
    // before any lookup by label.
    if (!obj || t == "edge" || t == "platform") return BlockValue::getFalse();
    b2Body* body = obj->getPhysicsBody();
    // Must come before the lookup below, which would take "any" for an actor's label.
    if (t == "any") return BlockValue::createBoolean(world()->isTouchingAnyActor(body));
    SpriteObj* other = targetDisplay(script, t);
    // An unknown actor, or one without a display object, counts as not touching.
    return BlockValue::createBoolean(other && world()->isBodyTouching(body, other->getPhysicsBody()));
}

// ------------------------------------------------------------ on a named target

BlockValue* blockPhysicsApply(Script* script, const StepArgs& args) {
    // All three sockets are evaluated, in the order they stand in the block, before the target is
    // looked up. Their reporters run even if the command then has no effect.
    std::string property = text(script, args[0]);
    std::string target = text(script, args[1]);
    double v = number(script, args[2]);
    SpriteObj* obj = targetDisplay(script, target);
    Physics* physics = world();
    if (!obj || !obj->getPhysicsBody()) {
        // Without a body the target is tried as the stage or a tile set. Only density, friction
        // and restitution take effect there; forces, dampings and velocities are ignored.
        setMaterialOf(target, property, v);
        return nullptr;
    }
    // The angle of the drawn picture, not the facing that the blocks for the script's own actor
    // use. For an actor with rotation 90 that is kept unturned, a force of 10 gives (10, 0) here,
    // while blockPhysicsApplyForce gives about (0, 10).
    double theta = drawnFacing(obj);
    if (property == "force") {
        physics->applyForce(obj, v * std::cos(theta), v * std::sin(theta));
    } else if (property == "impulse") {
        physics->applyImpulse(obj, v * std::cos(theta), v * std::sin(theta));
    } else if (property == "linear velocity") {
        // Box2D doesn't move a sleeping body, so it is woken before the velocity is set, even when
        // v is 0.
        obj->getPhysicsBody()->SetAwake(true);
        physics->setLinearVelocity(obj, v * std::cos(theta), v * std::sin(theta));
    } else if (property == "torque") {
        // From here on the properties are single numbers without a direction, so v is passed on as
        // it is and theta isn't used. An unknown property matches no branch and changes nothing.
        physics->applyTorque(obj, v);
    } else if (property == "density") {
        physics->setDensity(obj, v);
    } else if (property == "friction") {
        physics->setFriction(obj, v);
    } else if (property == "restitution") {
        physics->setRestitution(obj, v);
    } else if (property == "angular damping") {
        physics->setAngularDamping(obj, v);
    } else if (property == "linear damping") {
        physics->setLinearDamping(obj, v);
    } else if (property == "angular velocity") {
        physics->setAngularVelocity(obj, v);
    }
    return nullptr;
}

BlockValue* blockPhysicsApplyXY(Script* script, const StepArgs& args) {
    std::string property = text(script, args[0]);
    std::string target = text(script, args[1]);
    double x = number(script, args[2]);
    double y = number(script, args[3]);
    Physics* physics = world();
    // Gravity belongs to the world, so it is handled before the target is looked up and works with
    // any target, or one that doesn't exist.
    if (property == "gravity") {
        physics->updateGravity(x, y);
        return nullptr;
    }
    SpriteObj* obj = targetDisplay(script, target);
    // Unlike blockPhysicsApply, there is no way on to the stage or the tile sets, since these
    // properties all act on a body.
    if (!obj || !obj->getPhysicsBody()) return nullptr;
    if (property == "force") {
        physics->applyForce(obj, x, y);
    } else if (property == "impulse") {
        physics->applyImpulse(obj, x, y);
    } else if (property == "linear velocity") {
        // Wakes the body first, for the same reason as in blockPhysicsApply.
        obj->getPhysicsBody()->SetAwake(true);
        physics->setLinearVelocity(obj, x, y);
    }
    return nullptr;
}

BlockValue* blockPhysicsSetActorActive(Script* script, const StepArgs& args) {
    std::string target = text(script, args[0]);
    bool on = truth(script, args[1]);
    // The order decides who a name belongs to: an actor with a display object first, then the
    // stage, and whatever is left is taken as a tile set's name.
    if (SpriteObj* obj = targetDisplay(script, target)) {
        world()->setActive(obj, on);
    } else if (target == "stage") {
        world()->setStageActive(on);
    } else if (TileLayer* tiles = tileLayer()) {
        tiles->setActive(target, on);
    }
    return nullptr;
}

BlockValue* blockPhysicsSetActorStatic(Script* script, const StepArgs& args) {
    std::string target = text(script, args[0]);
    bool on = truth(script, args[1]);
    // Only actors can be switched here; for the stage or a tile set the command does nothing.
    if (SpriteObj* obj = targetDisplay(script, target)) world()->setStatic(obj, on);
    return nullptr;
}

BlockValue* blockPhysicsSetActorGeometry(Script* script, const StepArgs& args) {
    std::string target = text(script, args[0]);
    std::string geometry = text(script, args[1]);
    SpriteObj* obj = targetDisplay(script, target);
    // The new shape isn't stored on the display object either when there is no body to rebuild.
    if (!obj || !obj->getPhysicsBody()) return nullptr;
    // The default settings with the new shape; dampings and motion are kept.
    PhysicsBodyOpts opts;
    opts.geometry = geometry;
    // The shape goes to two places: the display object keeps it, and opts carries it to the body.
    // Changing just one would leave the two in disagreement.
    obj->setGeometry(geometry);
    world()->updateBody(obj, opts);
    return nullptr;
}

BlockValue* valuePhysicsGetProperty(Script* script, const StepArgs& args) {
    std::string p = text(script, args[0]);
    std::string target = text(script, args[1]);
    Physics* physics = world();
    // The actor is kept beside its display object because the readings and the collision records
    // below are asked of the actor, while the body hangs on the display object.
    Sprite* actor = targetActor(script, target);
    SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
    bool gravity = p == "x gravity" || p == "y gravity";
    if (!obj) {
        // gravity is true for just two names, so the first letter is enough to tell them apart.
        if (gravity) return BlockValue::createDouble(p[0] == 'x' ? physics->getGravityX() : physics->getGravityY());
        // The target may be the stage or a tile set. The last argument is what is reported when
        // there is no tile layer.
        if (p == "density") return BlockValue::createDouble(materialOf(target, BodyReading::DENSITY, 0));
        if (p == "friction") return BlockValue::createDouble(materialOf(target, BodyReading::FRICTION, 0));
        if (p == "restitution") return BlockValue::createDouble(materialOf(target, BodyReading::RESTITUTION, 0));
        if (p == "is active") {
            if (target == "stage") return BlockValue::createBoolean(physics->isStageActive());
            // Without a tile layer this falls through to the 0 below.
            if (TileLayer* tiles = tileLayer()) return BlockValue::createBoolean(tiles->isActive(target));
        }
        return BlockValue::createDouble(0);
    }
    // Everything after this line can count on a body; an actor without one reads 0 for each
    // property.
    if (!obj->getPhysicsBody()) return BlockValue::createDouble(0);
    if (gravity) return BlockValue::createDouble(p[0] == 'x' ? physics->getGravityX() : physics->getGravityY());
    // Names that readingNamed knows are reported as numbers here. The comparisons below see only
    // the names it gives nothing for, so a name added there would take precedence over them.
    if (std::optional<BodyReading> reading = Physics::readingNamed(p)) {
        return BlockValue::createDouble(physics->read(actor, *reading));
    }
    // Asked separately from the numbers above so that the block reports a boolean and not 0 or 1.
    if (p == "is active") return BlockValue::createBoolean(physics->read(actor, BodyReading::ACTIVE) != 0);
    if (p == "is awake") return BlockValue::createBoolean(physics->read(actor, BodyReading::AWAKE) != 0);
    // Two records are kept on the actor: the last contact of any kind, which can be an edge, and
    // the last one with an actor. The normals below come in the same two kinds.
    if (p == "last collided with") return BlockValue::createString(actor->lastCollisionName());
    if (p == "last actor collided with") return BlockValue::createString(actor->lastActorCollisionName());
    if (p == "last collision x") return BlockValue::createDouble(actor->getLastCollisionNormal().x);
    if (p == "last collision y") return BlockValue::createDouble(actor->getLastCollisionNormal().y);
    if (p == "last actor collision x") return BlockValue::createDouble(actor->getLastActorCollisionNormal().x);
    if (p == "last actor collision y") return BlockValue::createDouble(actor->getLastActorCollisionNormal().y);
    // An unknown property name reads 0, as it does for a target without a display object.
    return BlockValue::createDouble(0);
}

}  // namespace runtime
