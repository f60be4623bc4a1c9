// The physics world plugged into the runtime: the step and the collision
// hats as entries of the frame, a fresh world at every reset, the simulation
// stopped when no script is left, the display objects' seam, and the
// physics watchers.
#include <box2d/box2d.h>

#include <tuple>

#include "runtime/BlockValue.h"
#include "runtime/Physics.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/Subsystems.h"
#include "runtime/Watcher.h"
#include "runtime/blocks/MotionBlocks.h"
#include "runtime/blocks/PhysicsBlocks.h"

namespace runtime {

namespace {

class PhysicsLifecycle : public RuntimeLifecycle {
public:
    void onReset() override {
        Physics* physics = Physics::sharedInstance();
        physics->reset();
        physics->updateWorld();  // the new stage's walls
    }
    void onStop() override { Physics::sharedInstance()->stopSimulation(); }
    void onCleanup() override { Physics::sharedInstance()->stopSimulation(); }
};

// The watchers of the physics reporters: the label is the actor's, or the
// reporter's own for the stage's watcher.
struct WatchedReading {
    StepFunction reporter;
    const char* label;
    BodyReading reading;
    bool eachStep;  // refreshed after every step, not only with all watchers
};

const WatchedReading WATCHED[] = {
    {valuePhysicsDensity, "density", BodyReading::DENSITY, true},
    {valuePhysicsFriction, "friction", BodyReading::FRICTION, true},
    {valuePhysicsRestitution, "restitution", BodyReading::RESTITUTION, true},
    {valuePhysicsAngularDamping, "angular damping", BodyReading::ANGULAR_DAMPING, true},
    {valuePhysicsAngularVelocity, "angular velocity", BodyReading::ANGULAR_VELOCITY, true},
    {valuePhysicsInertia, "inertia", BodyReading::INERTIA, true},
    {valuePhysicsIsAwake, "is awake?", BodyReading::AWAKE, true},
    {valuePhysicsIsActive, "is active?", BodyReading::ACTIVE, false},
    {valuePhysicsLinearDamping, "linear damping", BodyReading::LINEAR_DAMPING, true},
    {valuePhysicsXVelocity, "linear velocity x", BodyReading::X_VELOCITY, true},
    {valuePhysicsYVelocity, "linear velocity y", BodyReading::Y_VELOCITY, true},
};

double gravityX() { return Physics::sharedInstance()->getGravityX(); }
double gravityY() { return Physics::sharedInstance()->getGravityY(); }

}  // namespace

void Physics::refreshWatchers() {
    // One pass over the watchers: each one of an actor with a body that
    // shows its place, direction or body gets the value after the step.
    Runtime* rt = Runtime::sharedInstance();
    Stage* stage = rt->getStage();
    double w = stage ? stage->getWidth() : 0, h = stage ? stage->getHeight() : 0;
    for (int i = 0; i < rt->getNumWatchers(); ++i) {
        Watcher* watcher = rt->getWatcherAt(i);
        const StepInfo* row = watcher->getFunc();
        Sprite* actor = watcher->getSprite();
        SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
        if (!row || !obj || !obj->getPhysicsBody()) continue;
        StepFunction fn = row->function;
        if (fn == valueMotionXPosition) {
            watcher->update(BlockValue::createDouble(obj->spriteGetPositionX() - w / 2));
        } else if (fn == valueMotionYPosition) {
            watcher->update(BlockValue::createDouble(h / 2 - obj->spriteGetPositionY()));
        } else if (fn == valueMotionDirection) {
            watcher->update(BlockValue::createDouble(obj->spriteGetDirection()));
        } else {
            for (const WatchedReading& r : WATCHED) {
                if (r.reporter == fn && r.eachStep) watcher->update(BlockValue::createDouble(read(actor, r.reading)));
            }
        }
    }
}

void installPhysics(Runtime& runtime) {
    Physics* physics = Physics::sharedInstance();
    DisplayPhysics::set(physics);
    static PhysicsLifecycle s_lifecycle;
    runtime.addLifecycle(&s_lifecycle);
    runtime.getFrame().add(Phase::PHYSICS, "physics step", [physics] { physics->updateSimulation(); });
    runtime.getFrame().add(Phase::COLLISIONS, "collision hats", [physics] { physics->handleContacts(); });

    WatcherRegistry& watchers = runtime.getWatcherRegistry();
    for (const WatchedReading& r : WATCHED) {
        watchers.setRefresher(r.reporter, [r, physics](Watcher* watcher) {
            Sprite* actor = watcher->getSprite();
            watcher->setLabel(actor ? actor->getLabel() : r.label);
            watcher->update(BlockValue::createDouble(physics->read(actor, r.reading)));
            return true;
        });
    }
    for (auto [reporter, label, value] : {std::make_tuple(valuePhysicsXGravity, "x gravity", gravityX),
                                          std::make_tuple(valuePhysicsYGravity, "y gravity", gravityY)}) {
        watchers.setRefresher(reporter, [label = label, value = value](Watcher* watcher) {
            watcher->setLabel(label);
            watcher->update(BlockValue::createDouble(value()));
            return true;
        });
    }
}

}  // namespace runtime
