// What the blocks do to an actor's body: pushes, velocities, dampings,
// material, state and shape, each value checked before the world sees it.
// The settings a project file keeps (static, active, shape, material) are
// kept with the display object too, so that writing the project back gives
// what the body has.
#include <box2d/box2d.h>

#include "runtime/Physics.h"
#include "runtime/PhysicsGuards.h"
#include "runtime/Sprite.h"

namespace runtime {

namespace {

// A null body counts as not dynamic, so the push methods can pass on findBody's answer without a
// test of their own; static and kinematic bodies are refused alike.
bool isDynamic(const b2Body* body) { return body && body->GetType() == b2_dynamicBody; }

// Reads the whole set, lets the caller alter one member and writes the set back, so the other
// settings survive. obj is used unchecked: callers come here only once findBody has given them a
// body.
template <class Change>
void changeProperties(SpriteObj* obj, Change change) {
    PhysicsProperties p = obj->getPhysicsProperties();
    change(p);
    obj->setPhysicsProperties(p);
}

}  // namespace

// A force acts through the next step, an impulse at once: on a body of mass 1, a force of 30 over
// 1/60 s adds about 0.5 m/s, while applyImpulse with 30 adds 30 m/s.
void Physics::applyForce(SpriteObj* obj, double fx, double fy) {
    b2Body* body = findBody(obj);
    std::optional<double> x = physics::push(fx), y = physics::push(fy);
    // Both components must pass, so (5, NaN) does nothing rather than pushing along x alone.
    if (!isDynamic(body) || !x || !y) return;
    // At the body's origin; `wake`, or a body asleep would ignore the push.
    body->ApplyForce(b2Vec2(*x, *y), body->GetPosition(), true);
}

void Physics::applyImpulse(SpriteObj* obj, double ix, double iy) {
    b2Body* body = findBody(obj);
    std::optional<double> x = physics::push(ix), y = physics::push(iy);
    if (!isDynamic(body) || !x || !y) return;
    // The point is the body's origin, not its centre of mass; where the two differ, the impulse
    // can also turn the body.
    body->ApplyLinearImpulse(b2Vec2(*x, *y), body->GetPosition(), true);
}

void Physics::applyTorque(SpriteObj* obj, double torque) {
    b2Body* body = findBody(obj);
    std::optional<double> t = physics::push(torque);
    if (!isDynamic(body) || !t) return;
    body->ApplyTorque(*t, true);
}

void Physics::setLinearVelocity(SpriteObj* obj, double vx, double vy) {
    b2Body* body = findBody(obj);
    std::optional<double> x = physics::speed(vx), y = physics::speed(vy);
    // Each component is capped by itself, so (20000, 5) becomes (10000, 5) and the direction
    // shifts slightly.
    if (!body || !x || !y) return;
    // Box2D leaves a static body alone and wakes another for a speed above 0.
    body->SetLinearVelocity(b2Vec2(*x, *y));
}

void Physics::setAngularVelocity(SpriteObj* obj, double w) {
    b2Body* body = findBody(obj);
    std::optional<double> spin = physics::speed(w);
    if (!body || !spin) return;
    body->SetAngularVelocity(*spin);
}

void Physics::setLinearDamping(SpriteObj* obj, double damping) {
    b2Body* body = findBody(obj);
    std::optional<double> d = physics::damping(damping);
    // A negative damping is raised to 0, not refused. The value goes to the body alone; unlike the
    // material, it is not written to the display object's properties.
    if (body && d) body->SetLinearDamping(*d);
}

void Physics::setAngularDamping(SpriteObj* obj, double damping) {
    b2Body* body = findBody(obj);
    std::optional<double> d = physics::damping(damping);
    if (body && d) body->SetAngularDamping(*d);
}

void Physics::setDensity(SpriteObj* obj, double density) {
    b2Body* body = findBody(obj);
    b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
    std::optional<double> d = physics::density(density);
    // Every check comes before the first change, so the fixture, the mass and the kept property
    // change together or not at all.
    if (!fixture || !d || !unlocked()) return;
    setFixtureDensity(fixture, *d);
    // The mass follows at once, not only when the body is next rebuilt.
    body->ResetMassData();
    // What is kept is the clamped value: a density of -2 is stored as 0, the same as the fixture
    // got.
    changeProperties(obj, [&](PhysicsProperties& p) { p.density = *d; });
}

void Physics::setFriction(SpriteObj* obj, double friction) {
    b2Body* body = findBody(obj);
    b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
    std::optional<double> f = physics::material(friction);
    if (!fixture || !f) return;
    // Box2D mixes the friction of two fixtures when their contact is made, so a contact that
    // already exists keeps its old friction.
    fixture->SetFriction(*f);
    changeProperties(obj, [&](PhysicsProperties& p) { p.friction = *f; });
}

void Physics::setRestitution(SpriteObj* obj, double restitution) {
    b2Body* body = findBody(obj);
    b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
    std::optional<double> r = physics::material(restitution);
    if (!fixture || !r) return;
    fixture->SetRestitution(*r);
    changeProperties(obj, [&](PhysicsProperties& p) { p.restitution = *r; });
}

void Physics::setActive(SpriteObj* obj, bool on) {
    b2Body* body = findBody(obj);
    if (!body || !unlocked()) return;
    // Disabling takes the body out of collision and destroys its contacts, which Box2D forbids
    // during a step; hence the unlocked() test.
    body->SetEnabled(on);
    changeProperties(obj, [&](PhysicsProperties& p) { p.isActive = on; });
}

void Physics::setStatic(SpriteObj* obj, bool on) {
    b2Body* body = findBody(obj);
    if (!body || !unlocked()) return;
    // Going static zeroes the velocities and drops the contacts, so a body made dynamic again
    // starts from rest.
    body->SetType(on ? b2_staticBody : b2_dynamicBody);
    changeProperties(obj, [&](PhysicsProperties& p) { p.isStatic = on; });
}

// The shape changes by rebuilding the body, so a b2Body pointer fetched before this call must not
// be used after it. The settings are read first and given the new geometry by hand, then passed to
// updateBody.
void Physics::setGeometry(SpriteObj* obj, const std::string& geometry) {
    if (!findBody(obj)) return;
    PhysicsBodyOpts opts = getSpriteProperties(obj);
    opts.geometry = geometry;
    obj->setGeometry(geometry);
    updateBody(obj, opts);
}

// The match is exact, case and spaces included. AWAKE and ACTIVE have no name here, so asking for
// them by text gives none.
std::optional<BodyReading> Physics::readingNamed(const std::string& property) {
    static const struct {
        const char* name;
        BodyReading reading;
    } NAMES[] = {
        {"density", BodyReading::DENSITY},
        {"friction", BodyReading::FRICTION},
        {"restitution", BodyReading::RESTITUTION},
        {"angular velocity", BodyReading::ANGULAR_VELOCITY},
        {"angular damping", BodyReading::ANGULAR_DAMPING},
        {"linear damping", BodyReading::LINEAR_DAMPING},
        {"x linear velocity", BodyReading::X_VELOCITY},
        {"y linear velocity", BodyReading::Y_VELOCITY},
        {"inertia", BodyReading::INERTIA},
    };
    for (const auto& n : NAMES) {
        if (property == n.name) return n.reading;
    }
    return std::nullopt;
}

double Physics::read(const Sprite* actor, BodyReading what) const {
    SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
    if (!obj) {
        switch (what) {
            case BodyReading::DENSITY: return getStageDensity();
            case BodyReading::FRICTION: return getStageFriction();
            case BodyReading::RESTITUTION: return getStageRestitution();
            case BodyReading::ACTIVE: return isStageActive() ? 1 : 0;
            default: return 0;
        }
    }
    const b2Body* body = obj->getPhysicsBody();
    const b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
    PhysicsProperties defaults;
    // The material is answered before the test for a body, because a missing fixture yields the
    // defaults; with that test first, a density without a body would read 0 instead of its
    // default.
    switch (what) {
        case BodyReading::DENSITY: return fixture ? physics::reported(fixture->GetDensity()) : defaults.density;
        case BodyReading::FRICTION: return fixture ? physics::reported(fixture->GetFriction()) : defaults.friction;
        case BodyReading::RESTITUTION:
            return fixture ? physics::reported(fixture->GetRestitution()) : defaults.restitution;
        default: break;
    }
    if (!body) return 0;
    switch (what) {
        case BodyReading::ANGULAR_VELOCITY: return physics::reported(body->GetAngularVelocity());
        // Box2D's is already about the origin: about the centre of mass plus
        // mass × the centre's squared distance from the origin.
        case BodyReading::INERTIA: return physics::reported(body->GetInertia());
        case BodyReading::AWAKE: return body->IsAwake() ? 1 : 0;
        case BodyReading::ACTIVE: return body->IsEnabled() ? 1 : 0;
        // Box2D's linear velocity is that of the centre of mass, which on a spinning body can
        // differ from the origin's.
        case BodyReading::X_VELOCITY: return physics::reported(body->GetLinearVelocity().x);
        case BodyReading::Y_VELOCITY: return physics::reported(body->GetLinearVelocity().y);
        case BodyReading::ANGULAR_DAMPING: return physics::reported(body->GetAngularDamping());
        case BodyReading::LINEAR_DAMPING: return physics::reported(body->GetLinearDamping());
        default: return 0;
    }
}

}  // namespace runtime
