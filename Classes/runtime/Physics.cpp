// The physics world: its life, the stage's walls, making and rebuilding the
// actors' bodies, the tile bodies and the step.
#include "runtime/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "runtime/PhysicsGuards.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"

namespace runtime {

Physics* Physics::m_pPhysics = nullptr;

namespace {

// Box2D keeps angles in radians and the display objects in degrees: an angle of 1.5708 becomes a
// rotation of 90.
constexpr double DEG_PER_RAD = 180.0 / M_PI;

// The wall and tile material, until a block changes it.
constexpr float DEFAULT_DENSITY = 1.0f;
constexpr float DEFAULT_FRICTION = 0.5f;
constexpr float DEFAULT_RESTITUTION = 0.2f;
constexpr Physics::Material DEFAULT_MATERIAL = {DEFAULT_DENSITY, DEFAULT_FRICTION, DEFAULT_RESTITUTION};

}  // namespace

Physics* Physics::sharedInstance() {
    // Lives for the process, like the runtime that steps it.
    if (!m_pPhysics) m_pPhysics = new Physics();
    return m_pPhysics;
}

Physics::Physics() { newWorld(); }

Physics::~Physics() {
    if (m_pPhysics == this) m_pPhysics = nullptr;
}

// Asked before bodies are made, destroyed, moved or switched on and off. A refusal is logged and
// the caller returns without making the change.
bool Physics::unlocked() const {
    // Box2D asserts on a change while it steps; the contact record makes
    // that impossible from scripts, and this keeps it so.
    if (m_world && !m_world->IsLocked()) return true;
    engine::log("physics: the world is busy stepping; the change is refused");
    return false;
}

// ---------------------------------------------------------------- the world

void Physics::newWorld() {
    // Display objects that outlive this world must not keep its bodies.
    for (SpriteObj* obj : m_actorObjs) obj->setPhysicsBody(nullptr);
    // The world owns its bodies, so every pointer to one is dropped before the world goes: the
    // actors', the tiles', the walls' and those in the contact records. The caller makes new walls
    // with updateWorld().
    m_actorObjs.clear();
    m_tileBodies.clear();
    m_tileOwner = nullptr;
    m_leftEdge = m_rightEdge = m_topEdge = m_bottomEdge = nullptr;
    m_contacts.clear();
    m_nudges = 0;
    // Destroyed before its successor is made, so that two worlds never exist side by side.
    m_world.reset();
    m_world = std::make_unique<b2World>(b2Vec2(DEFAULT_GRAVITY_X, DEFAULT_GRAVITY_Y));
    m_world->SetContactListener(this);
}

// After this updateSimulation() does nothing until runSimulation() is called again. Gravity is
// back at its default and no actor has a body.
void Physics::reset() {
    m_running = false;
    newWorld();
}

// Both components must be accepted. When one is refused the old gravity stays whole, rather than a
// mix of old and new.
void Physics::updateGravity(double x, double y) {
    std::optional<double> gx = physics::gravity(x), gy = physics::gravity(y);
    if (!gx || !gy) return;
    m_world->SetGravity(b2Vec2(*gx, *gy));
}

b2Vec2 Physics::getGravity() const { return m_world->GetGravity(); }

double Physics::getGravityX() const { return physics::reported(m_world->GetGravity().x); }

double Physics::getGravityY() const { return physics::reported(m_world->GetGravity().y); }

// ---------------------------------------------------------------- walls

void Physics::destroyBody(b2Body* body) {
    if (!body) return;
    // DestroyBody can report the end of a touching contact to the listener. With the user data at
    // 0 such a report no longer leads to the body's owner.
    body->GetUserData().pointer = 0;
    m_world->DestroyBody(body);
}

void Physics::destroyEdges() {
    // The loop goes over the addresses of the members, so that each one is set to null and not
    // just a copy of it.
    for (b2Body** edge : {&m_leftEdge, &m_rightEdge, &m_topEdge, &m_bottomEdge}) {
        destroyBody(*edge);
        *edge = nullptr;
    }
}

// Makes one static body with one box fixture, for walls (user data 0) and tiles alike. Sizes are
// half extents in metres. CreateFixture copies the shape, so the local box may go when the
// function returns.
b2Body* Physics::makeStaticBox(b2Vec2 centre, float halfWidth, float halfHeight, const Material& material,
                               uintptr_t userData) {
    b2BodyDef def;
    def.position = centre;
    def.userData.pointer = userData;
    b2Body* body = m_world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = material.density;
    fixture.friction = material.friction;
    fixture.restitution = material.restitution;
    body->CreateFixture(&fixture);
    return body;
}

// Builds the four walls anew around the stage. An enabled tile grid with rows and columns sets the
// size instead of the canvas: 20 columns of 32 pixels make a width of 640. Without a stage the
// size is 0, and the old walls go without new ones.
void Physics::updateWorld() {
    if (!unlocked()) return;
    Runtime* rt = Runtime::hasSharedInstance() ? Runtime::sharedInstance() : nullptr;
    Stage* stage = rt ? rt->getStage() : nullptr;
    double w = stage ? stage->getWidth() : 0;
    double h = stage ? stage->getHeight() : 0;
    TileLayer* tiles = stage ? stage->getTileLayer() : nullptr;
    if (tiles && tiles->isTilesEnabled() && tiles->getNumRows() > 0 && tiles->getNumCols() > 0) {
        w = double(tiles->getNumCols()) * tiles->getTileSize();
        h = double(tiles->getNumRows()) * tiles->getTileSize();
    }
    // The new walls keep the old ones' material.
    Material material = DEFAULT_MATERIAL;
    bool active = true;
    // The bottom wall speaks for all four, since the stage setters change them alike. This has to
    // be read before destroyEdges() frees the fixture.
    if (m_bottomEdge && m_bottomEdge->GetFixtureList()) {
        const b2Fixture* f = m_bottomEdge->GetFixtureList();
        material = {f->GetDensity(), f->GetFriction(), f->GetRestitution()};
        active = m_bottomEdge->IsEnabled();
    }
    destroyEdges();
    // A stage without a canvas yet has no walls.
    float W = physics::accept(w / m_scale, 0, physics::MAX_POSITION).value_or(0);
    float H = physics::accept(h / m_scale, 0, physics::MAX_POSITION).value_or(0);
    if (W <= 0 || H <= 0) return;
    // 2 m thick, reaching 0.1 m (3 pixels) into the stage.
    m_bottomEdge = makeStaticBox(b2Vec2(W / 2, H + 0.9f), W, 1, material, 0);
    // The centre at -0.9 with a half height of 1 covers -1.9 to 0.1 m. The half width is the full
    // W, so the wall is twice as wide as the stage and overlaps the side walls, leaving no gap at
    // the corners.
    m_topEdge = makeStaticBox(b2Vec2(W / 2, -0.9f), W, 1, material, 0);
    m_leftEdge = makeStaticBox(b2Vec2(-0.9f, H / 2), 1, H, material, 0);
    m_rightEdge = makeStaticBox(b2Vec2(W + 0.9f, H / 2), 1, H, material, 0);
    for (b2Body* edge : {m_leftEdge, m_rightEdge, m_topEdge, m_bottomEdge}) edge->SetEnabled(active);
    // The rectangle between the walls' inner faces, used by noteInsideWalls() and
    // keepInsideWalls(). For a stage of 16 by 12 m it runs from 0.1 to 15.9 across and from 0.1 to
    // 11.9 down.
    m_insideWalls.lowerBound.Set(0.1f, 0.1f);
    m_insideWalls.upperBound.Set(W - 0.1f, H - 0.1f);
}

// Tells the walls apart by pointer. Null means that the body is no wall, or that there is no body.
const char* Physics::edgeName(const b2Body* body) const {
    if (!body) return nullptr;
    if (body == m_leftEdge) return "left edge";
    if (body == m_rightEdge) return "right edge";
    if (body == m_topEdge) return "top edge";
    if (body == m_bottomEdge) return "bottom edge";
    return nullptr;
}

// A refused value changes nothing. Each wall has a single fixture, so the head of its fixture list
// is all there is to set.
void Physics::setStageDensity(double density) {
    std::optional<double> d = physics::density(density);
    if (!d) return;
    for (b2Body* edge : {m_leftEdge, m_rightEdge, m_topEdge, m_bottomEdge}) {
        if (edge && edge->GetFixtureList()) setFixtureDensity(edge->GetFixtureList(), *d);
    }
}

void Physics::setStageFriction(double friction) {
    std::optional<double> f = physics::material(friction);
    if (!f) return;
    for (b2Body* edge : {m_leftEdge, m_rightEdge, m_topEdge, m_bottomEdge}) {
        if (edge && edge->GetFixtureList()) edge->GetFixtureList()->SetFriction(*f);
    }
}

void Physics::setStageRestitution(double restitution) {
    std::optional<double> r = physics::material(restitution);
    if (!r) return;
    for (b2Body* edge : {m_leftEdge, m_rightEdge, m_topEdge, m_bottomEdge}) {
        if (edge && edge->GetFixtureList()) edge->GetFixtureList()->SetRestitution(*r);
    }
}

void Physics::setStageActive(bool on) {
    if (!unlocked()) return;
    for (b2Body* edge : {m_leftEdge, m_rightEdge, m_topEdge, m_bottomEdge}) {
        if (edge) edge->SetEnabled(on);
    }
}

// The bottom wall answers for all four here and in the getters below. Before there are walls, the
// defaults they would be made with are reported.
double Physics::getStageDensity() const {
    const b2Fixture* f = m_bottomEdge ? m_bottomEdge->GetFixtureList() : nullptr;
    return f ? physics::reported(f->GetDensity()) : DEFAULT_DENSITY;
}

double Physics::getStageFriction() const {
    const b2Fixture* f = m_bottomEdge ? m_bottomEdge->GetFixtureList() : nullptr;
    return f ? physics::reported(f->GetFriction()) : DEFAULT_FRICTION;
}

double Physics::getStageRestitution() const {
    const b2Fixture* f = m_bottomEdge ? m_bottomEdge->GetFixtureList() : nullptr;
    return f ? physics::reported(f->GetRestitution()) : DEFAULT_RESTITUTION;
}

bool Physics::isStageActive() const { return m_bottomEdge && m_bottomEdge->IsEnabled(); }

// ---------------------------------------------------------------- actors' bodies

b2Vec2 Physics::apart(const b2Body* body, b2Vec2 at) {
    // Two circles with one centre have no direction to be pushed apart in:
    // Box2D leaves them overlapping for good, and clones made where their
    // source stands pile up, every pair a contact, every step costly. So a
    // body never starts exactly on another actor's body: it goes 0.03
    // pixels aside, each time in another direction.
    struct Finder : b2QueryCallback {
        const Physics* physics;
        const b2Body* self;
        b2Vec2 at;
        bool found = false;
        bool ReportFixture(b2Fixture* fixture) override {
            const b2Body* other = fixture->GetBody();
            // Returning true goes on with the query and false ends it. The centres are compared
            // exactly: a tiny distance is already enough to give two circles a direction.
            if (other == self || other->GetPosition() != at) return true;
            found = physics->sideOf(other).kind == ContactSide::ACTOR;
            return !found;
        }
    } finder;
    finder.physics = this;
    finder.self = body;
    finder.at = at;
    // The small box around the point only gathers candidates whose fixtures lie near it. The exact
    // test in the finder decides.
    b2AABB box;
    box.lowerBound = at - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = at + b2Vec2(b2_linearSlop, b2_linearSlop);
    m_world->QueryAABB(&finder, box);
    if (!finder.found) return at;
    constexpr float ASIDE = 0.001f;         // metres
    constexpr float GOLDEN_ANGLE = 2.39996323f;  // radians: the directions spread evenly
    // The remainder keeps the angle small enough for a float to tell the directions apart. The
    // first nudge is at 2.4 radians and moves the body by about (-0.00074, 0.00068) metres.
    float angle = GOLDEN_ANGLE * float(++m_nudges % 65536);
    return at + b2Vec2(ASIDE * std::cos(angle), ASIDE * std::sin(angle));
}

// Gives the actor a new body in place of the one it had. Position and size are taken from the
// display object, whatever the caller put in opts, and opts comes back with the values used. The
// body starts at angle 0; bodyAdded() and updateBody() turn it afterwards. Null means that there
// was no object or that the world was busy.
b2Body* Physics::addBody(SpriteObj* obj, PhysicsBodyOpts& opts) {
    if (!obj || !unlocked()) return nullptr;
    // This has to come before apart(), which is given no body to leave out: the actor's old body
    // at the same place would count as another actor's and push the new one aside.
    removeBody(obj);
    opts.x = obj->spriteGetPositionX() / m_scale;
    opts.y = obj->spriteGetPositionY() / m_scale;
    // Pixels become metres after the actor's scale is applied: 60 pixels at half size and 30
    // pixels to the metre make 1 m.
    opts.width = obj->spriteGetWidth() * obj->spriteGetScale() / m_scale;
    opts.height = obj->spriteGetHeight() * obj->spriteGetScale() / m_scale;
    // Settings the world cannot take become the defaults, so that what the
    // display object keeps (and the project file gets) is what the body has.
    PhysicsProperties defaults;
    opts.density = physics::density(opts.density).value_or(defaults.density);
    opts.friction = physics::material(opts.friction).value_or(defaults.friction);
    opts.restitution = physics::material(opts.restitution).value_or(defaults.restitution);

    b2BodyDef def;
    def.type = opts.isStatic ? b2_staticBody : b2_dynamicBody;
    def.position = apart(nullptr, b2Vec2(physics::position(opts.x).value_or(0), physics::position(opts.y).value_or(0)));
    def.fixedRotation = opts.fixedRotation;
    def.userData.pointer = reinterpret_cast<uintptr_t>(obj->getSpriteObjUserData());

    float width = physics::size(opts.width);
    float height = physics::size(opts.height);
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef fixture;
    // Every geometry other than "circular" gives a box. The circle takes the larger side as its
    // diameter, so an actor of 2 by 1 m gets a radius of 1 m.
    if (opts.geometry == "circular") {
        circle.m_radius = std::max(width, height) / 2;
        fixture.shape = &circle;
    } else {
        box.SetAsBox(width / 2, height / 2);
        fixture.shape = &box;
    }
    fixture.density = float(opts.density);
    fixture.friction = float(opts.friction);
    fixture.restitution = float(opts.restitution);

    obj->setPhysicsProperties(opts);
    b2Body* body = m_world->CreateBody(&def);
    body->CreateFixture(&fixture);
    body->SetEnabled(opts.isActive);
    obj->setPhysicsBody(body);
    m_actorObjs.insert(obj);
    return body;
}

// Box2D cannot swap a body's shape in place, so the body is replaced and its motion carried over.
// The options are taken by value because addBody() writes into them.
void Physics::updateBody(SpriteObj* obj, PhysicsBodyOpts opts) {
    b2Body* old = obj ? obj->getPhysicsBody() : nullptr;
    if (!old || !unlocked()) return;
    if (opts.geometry.empty()) opts.geometry = obj->getGeometry();
    // Angle, damping and velocities are copied out first, because addBody() destroys the old body.
    float angle = old->GetAngle();
    float angularDamping = old->GetAngularDamping();
    float linearDamping = old->GetLinearDamping();
    b2Vec2 velocity = old->GetLinearVelocity();
    float spin = old->GetAngularVelocity();
    b2Body* body = addBody(obj, opts);
    if (!body) return;
    body->SetTransform(body->GetPosition(), angle);
    body->SetAngularDamping(angularDamping);
    body->SetLinearDamping(linearDamping);
    if (!opts.isStatic) {
        body->SetAngularVelocity(spin);  // wakes the body when it is not 0
        body->SetLinearVelocity(velocity);
    }
}

// Collects what a rebuild needs: the kept properties, plus the rotation lock read from the actor.
// With a body the position is in metres and the angle in radians; without one they are the display
// object's own numbers.
PhysicsBodyOpts Physics::getSpriteProperties(SpriteObj* obj) const {
    PhysicsBodyOpts opts;
    if (!obj) return opts;
    static_cast<PhysicsProperties&>(opts) = obj->getPhysicsProperties();
    opts.fixedRotation = obj->spriteGetRotateLock() != display::ROTATE_ALL_AROUND;
    // The properties are kept in step with the body by every change.
    if (const b2Body* body = obj->getPhysicsBody()) {
        opts.x = body->GetPosition().x;
        opts.y = body->GetPosition().y;
        opts.angle = body->GetAngle();
    } else {
        opts.x = obj->spriteGetPositionX();
        opts.y = obj->spriteGetPositionY();
        opts.angle = obj->spriteGetRotation();
    }
    return opts;
}

void Physics::removeBody(SpriteObj* obj) {
    if (!obj) return;
    m_actorObjs.erase(obj);
    // A contact of this step must not reach an actor that went.
    m_contacts.erase(std::remove_if(m_contacts.begin(), m_contacts.end(),
                                    [obj](const ContactRecord& c) { return c.a.obj == obj || c.b.obj == obj; }),
                     m_contacts.end());
    b2Body* body = obj->getPhysicsBody();
    // The actor lets go of the body before it is destroyed, so it never holds a pointer to freed
    // memory.
    obj->setPhysicsBody(nullptr);
    if (body && unlocked()) destroyBody(body);
}

// The body is looked for in the world's list first, comparing pointers only, so a pointer to a
// body that has already gone is never followed. An actor's body goes through the other overload,
// which also clears the actor's pointer and contacts.
void Physics::removeBody(b2Body* body) {
    if (!body || !unlocked()) return;
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
        if (b != body) continue;
        ContactSide side = sideOf(body);
        if (side.kind == ContactSide::ACTOR) {
            removeBody(side.obj);
        } else {
            destroyBody(body);
        }
        // The loop must end here: the body it stands on is destroyed, and GetNext() would read
        // freed memory.
        return;
    }
}

b2Body* Physics::findBody(SpriteObj* obj) const { return obj ? obj->getPhysicsBody() : nullptr; }

void Physics::setFixtureDensity(b2Fixture* fixture, double density) {
    if (!fixture) return;
    fixture->SetDensity(physics::density(density).value_or(fixture->GetDensity()));
}

void Physics::updateFixture(SpriteObj* obj, double density, double friction, double restitution) {
    setDensity(obj, density);
    setFriction(obj, friction);
    setRestitution(obj, restitution);
}

// ---------------------------------------------------------------- the seam

void Physics::bodyAdded(SpriteObj* obj) {
    if (!obj) return;
    // A body made for an actor takes up the properties the display object has kept, for instance
    // from an earlier body.
    PhysicsBodyOpts opts;
    static_cast<PhysicsProperties&>(opts) = obj->getPhysicsProperties();
    b2Body* body = addBody(obj, opts);
    if (!body) return;
    // addBody() leaves the angle at 0, so the actor's rotation is applied here, or 0 when it
    // cannot be converted.
    body->SetTransform(body->GetPosition(), physics::radians(obj->spriteGetRotation()).value_or(0));
}

// Follows a move made by the actor, given in pixels. The body loses its linear velocity, so it
// does not carry on from the new place with its old speed. If either coordinate is refused, the
// body stays where it is.
void Physics::bodyMoved(SpriteObj* obj, double x, double y) {
    b2Body* body = findBody(obj);
    std::optional<double> bx = physics::position(x / m_scale), by = physics::position(y / m_scale);
    if (!body || !bx || !by || !unlocked()) return;
    body->SetAwake(true);
    if (body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(0, 0));
    // The body itself is passed along, so that its own fixture at the target does not count as
    // another actor's.
    body->SetTransform(apart(body, b2Vec2(*bx, *by)), body->GetAngle());
}

// Stops the spin but keeps the linear velocity, the counterpart of bodyMoved(), which stops the
// movement and keeps the spin.
void Physics::bodyTurned(SpriteObj* obj, double rotation) {
    b2Body* body = findBody(obj);
    std::optional<float> angle = physics::radians(rotation);
    if (!body || !angle || !unlocked()) return;
    if (body->GetType() != b2_staticBody) body->SetAngularVelocity(0);
    body->SetTransform(body->GetPosition(), *angle);
}

// An actor without a body is left without one. Otherwise addBody() reads the size and scale again,
// which brings the shape in line with the actor.
void Physics::bodyRebuild(SpriteObj* obj) {
    if (findBody(obj)) updateBody(obj, getSpriteProperties(obj));
}

void Physics::bodySetFixedRotation(SpriteObj* obj, bool fixed) {
    if (!findBody(obj)) return;
    PhysicsBodyOpts opts = getSpriteProperties(obj);
    opts.fixedRotation = fixed;
    updateBody(obj, opts);
}

// ---------------------------------------------------------------- tiles

void Physics::destroyTileBodies(TileLayer* layer) {
    // Besides clearing the bodies of all sets, this makes the given layer the owner, whose bodies
    // the tile functions below will answer for.
    if (!unlocked()) return;
    for (auto& set : m_tileBodies) {
        for (b2Body* body : set.second) destroyBody(body);
    }
    m_tileBodies.clear();
    m_tileOwner = layer;
}

// The centre and half size are in metres already and are not divided by the scale. The bodies
// belong to one layer at a time: the first tile of another layer clears those of the previous one.
void Physics::createTileBody(TileLayer* layer, const std::string& setName, double x, double y, double half) {
    std::optional<double> bx = physics::position(x), by = physics::position(y);
    if (!bx || !by || !unlocked()) return;
    if (layer != m_tileOwner) destroyTileBodies(layer);
    // The limits hold for the full side, so it is doubled for the check and halved again for the
    // box.
    float side = physics::size(2 * half);
    uintptr_t record = reinterpret_cast<uintptr_t>(TileLayer::getTileSetBodyUserData(tiles::setNumber(setName)));
    m_tileBodies[setName].push_back(makeStaticBox(b2Vec2(*bx, *by), side / 2, side / 2, DEFAULT_MATERIAL, record));
}

std::size_t Physics::getTileBodyCount() const {
    std::size_t n = 0;
    for (const auto& set : m_tileBodies) n += set.second.size();
    return n;
}

// A result that is not null has at least one body, so callers may use front() without a check.
// Another layer than the owner gets null, as does an unknown set.
const std::vector<b2Body*>* Physics::tileBodies(TileLayer* layer, const std::string& setName) const {
    if (layer != m_tileOwner) return nullptr;
    auto it = m_tileBodies.find(setName);
    return it == m_tileBodies.end() || it->second.empty() ? nullptr : &it->second;
}

bool Physics::isTileSetActive(TileLayer* layer, const std::string& setName) {
    const std::vector<b2Body*>* bodies = tileBodies(layer, setName);
    return bodies && bodies->front()->IsEnabled();
}

void Physics::setTileSetActive(TileLayer* layer, const std::string& setName, bool on) {
    const std::vector<b2Body*>* bodies = tileBodies(layer, setName);
    if (!bodies || !unlocked()) return;
    for (b2Body* body : *bodies) body->SetEnabled(on);
}

// The first body answers for the whole set, because setTileSetValue() gives all of them the same
// value. A set without bodies reports the default.
double Physics::getTileSetValue(TileLayer* layer, const std::string& setName, TileValue which) {
    const std::vector<b2Body*>* bodies = tileBodies(layer, setName);
    const b2Fixture* f = bodies ? bodies->front()->GetFixtureList() : nullptr;
    if (!f) return defaultTileValue(which);
    return physics::reported(which == TILE_DENSITY    ? f->GetDensity()
                             : which == TILE_FRICTION ? f->GetFriction()
                                                      : f->GetRestitution());
}

void Physics::setTileSetValue(TileLayer* layer, const std::string& setName, TileValue which, double value) {
    const std::vector<b2Body*>* bodies = tileBodies(layer, setName);
    std::optional<double> v = which == TILE_DENSITY ? physics::density(value) : physics::material(value);
    if (!bodies || !v) return;
    for (b2Body* body : *bodies) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (which == TILE_DENSITY) {
                // Tile bodies are static and have no mass, so no ResetMassData() is needed after a
                // new density.
                f->SetDensity(*v);
            } else if (which == TILE_FRICTION) {
                f->SetFriction(*v);
            } else {
                f->SetRestitution(*v);
            }
        }
    }
}

// ---------------------------------------------------------------- the step

void Physics::runSimulation() {
    // A sleeping body is left out of the step until something wakes it, so each one is woken when
    // the simulation starts.
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) body->SetAwake(true);
    m_running = true;
}

// One step of the world. The order matters: tile bodies are made before the step, walls are
// enforced after it, and the actors follow last, so that they get the corrected positions.
void Physics::updateSimulation() {
    if (!m_running) return;
    Runtime* rt = Runtime::hasSharedInstance() ? Runtime::sharedInstance() : nullptr;
    Stage* stage = rt ? rt->getStage() : nullptr;
    // Tiles placed since the last step get their bodies now, once.
    if (TileLayer* tiles = stage ? stage->getTileLayer() : nullptr) tiles->flushRebuild();
    // Continuous collision keeps fast bodies from passing through static ones, but its cost grows
    // with the contacts. Above the limit it is off for this step, and the two wall functions
    // around Step() stand in for it at the walls.
    bool continuous = m_world->GetContactCount() <= m_maxContinuousContacts;
    m_world->SetContinuousPhysics(continuous);
    if (!continuous) noteInsideWalls();
    m_world->Step(TIME_STEP, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    m_world->ClearForces();
    if (!continuous) keepInsideWalls();
    followBodies();
}

void Physics::noteInsideWalls() {
    // With the walls missing or disabled the list stays empty, and keepInsideWalls() then moves
    // nothing.
    m_insideBefore.clear();
    if (!m_bottomEdge || !m_bottomEdge->IsEnabled()) return;
    const b2AABB& inside = m_insideWalls;
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        const b2Vec2& p = body->GetPosition();
        // A body that is already outside, or exactly on a face, is not noted, so one that was put
        // beyond the walls on purpose is not pulled back in.
        if (body->GetType() == b2_dynamicBody && body->IsEnabled() && p.x > inside.lowerBound.x &&
            p.x < inside.upperBound.x && p.y > inside.lowerBound.y && p.y < inside.upperBound.y) {
            m_insideBefore.push_back(body);
        }
    }
}

void Physics::keepInsideWalls() {
    // A body whose centre crossed a wall's inner face in one step went
    // through it: it goes back to touch the face from inside, no longer
    // moving outwards.
    const b2AABB& inside = m_insideWalls;
    for (b2Body* body : m_insideBefore) {
        b2Vec2 p = body->GetPosition();
        if (p.x > inside.lowerBound.x && p.x < inside.upperBound.x && p.y > inside.lowerBound.y &&
            p.y < inside.upperBound.y) {
            continue;
        }
        b2AABB box;
        // The box starts as the body's position and grows with each fixture, so the distances from
        // the position to its sides, used below, are never negative.
        box.lowerBound = box.upperBound = p;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB shape;
            f->GetShape()->ComputeAABB(&shape, body->GetTransform(), 0);
            box.Combine(shape);
        }
        b2Vec2 v = body->GetLinearVelocity();
        // Limits one axis. With faces at 0.1 and 15.9 and a body reaching 0.5 to each side, the
        // centre may lie from 0.6 to 15.4. At 17 with a speed of 20 it goes to 15.4 with speed 0,
        // while a speed of -3 is kept because it leads inwards.
        auto within = [](float& at, float& speed, float low, float high, float below, float above) {
            float from = low + below, to = high - above;
            // A body wider than the room between the walls has no place to fit, so it is centred.
            if (from > to) from = to = (low + high) / 2;
            if (at < from) at = from, speed = std::max(speed, 0.0f);
            if (at > to) at = to, speed = std::min(speed, 0.0f);
        };
        within(p.x, v.x, inside.lowerBound.x, inside.upperBound.x, p.x - box.lowerBound.x, box.upperBound.x - p.x);
        within(p.y, v.y, inside.lowerBound.y, inside.upperBound.y, p.y - box.lowerBound.y, box.upperBound.y - p.y);
        body->SetTransform(p, body->GetAngle());
        body->SetLinearVelocity(v);
    }
    m_insideBefore.clear();
}

void Physics::putBack(SpriteObj* obj, b2Body* body) {
    Sprite* actor = obj->getSprite();
    engine::logRepeated("physics body put back",
                        "physics: the body of %s went out of the world's numbers; it is back at its actor, at rest",
                        actor ? actor->getLabel().c_str() : "an actor");
    // The actor still has its last usable position, because followBodies() checks the body's
    // numbers before it copies any of them.
    float x = physics::position(obj->spriteGetPositionX() / m_scale).value_or(0);
    float y = physics::position(obj->spriteGetPositionY() / m_scale).value_or(0);
    body->SetTransform(b2Vec2(x, y), physics::radians(obj->spriteGetRotation()).value_or(0));
    body->SetLinearVelocity(b2Vec2(0, 0));
    body->SetAngularVelocity(0);
}

void Physics::followBodies() {
    Runtime* rt = Runtime::hasSharedInstance() ? Runtime::sharedInstance() : nullptr;
    if (!rt) return;
    for (int i = 0; i < rt->getSpriteCount(); ++i) {
        Sprite* actor = rt->getSprite(i);
        SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
        b2Body* body = obj ? obj->getPhysicsBody() : nullptr;
        if (!body) continue;
        const b2Vec2& p = body->GetPosition();
        const b2Vec2& v = body->GetLinearVelocity();
        float angle = body->GetAngle();
        // Checked before anything is copied, so that a number that is not finite does not spread
        // from the body to the actor.
        if (!physics::finite(p.x) || !physics::finite(p.y) || !physics::finite(angle) || !physics::finite(v.x) ||
            !physics::finite(v.y) || !physics::finite(body->GetAngularVelocity())) {
            putBack(obj, body);
            continue;
        }
        // A body the step did not move or turn leaves its actor exactly where
        // the blocks put it (the body holds floats).
        if (p.x != float(obj->spriteGetPositionX() / m_scale) || p.y != float(obj->spriteGetPositionY() / m_scale)) {
            // The test compares in float, as the body stores it. At 30 pixels to the metre, 100
            // pixels are held as about 3.33333325 m, which would come back as 99.9999976.
            obj->spriteSetPosition2(double(p.x) * m_scale, double(p.y) * m_scale);
        }
        // When the actor's rotation has no value in radians, the fallback is the body's own angle,
        // so the two compare equal and the rotation is left alone.
        if (angle != physics::radians(obj->spriteGetRotation()).value_or(angle)) {
            // An unchanged rotation keeps the actor's pixel buffer for the sensors.
            double rotation = display::normalizeRotation(angle * DEG_PER_RAD);
            if (rotation != obj->spriteGetRotation()) obj->spriteSetRotation2(rotation);
        }
    }
    // Done once after the loop, so that the watchers see all actors at their new places.
    if (rt->getNumWatchers() > 0) refreshWatchers();
}

}  // namespace runtime
