#pragma once
// The physics world (Box2D 2.4): one body per actor on the stage, four static
// walls around the stage, one static box per tile, stepped once per frame
// while the simulation runs.
//
// Units: world coordinates are stage coordinates (origin at the canvas's
// top-left, y down) divided by 30 pixels per metre; angles are the actors'
// rotations (clockwise) in radians; every vector a block takes or reports is
// in these axes, so a positive y points down.
//
// The world steps in the frame's physics phase; contacts that begin during
// the step are only recorded, and the collision phase hands them to the
// actors and their "when actor collides" scripts, so scripts never run or
// change a body while the world is locked. Every value from a project is
// checked before it reaches the world (runtime/PhysicsGuards.h).
//
// Physics.cpp holds the world, the walls, the bodies and the step;
// PhysicsBodies.cpp what the blocks do to a body; PhysicsContacts.cpp the
// contact record and the collision hats; PhysicsInstall.cpp the plugging
// into the runtime (lifecycle, frame entries, watchers).

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/DisplayPhysics.h"
#include "runtime/SpriteObj.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;

namespace runtime {

class Runtime;
class Sprite;
class TileLayer;

// The settings of one actor's body: the properties kept with its display
// object, and where and how large the body is (metres, radians).
struct PhysicsBodyOpts : PhysicsProperties {
    double x = 0;
    double y = 0;
    double width = 1.0;
    double height = 1.0;
    double angle = 0;
};

// What the physics reporters and watchers read of an actor's body.
enum class BodyReading : uint8_t {
    DENSITY,           // of the first fixture (1.0, 0.5, 0.2 without one)
    FRICTION,
    RESTITUTION,
    ANGULAR_VELOCITY,  // radians per second
    INERTIA,           // about the body's origin
    AWAKE,             // 1 or 0
    ACTIVE,            // 1 or 0
    X_VELOCITY,        // metres per second, world axes
    Y_VELOCITY,
    ANGULAR_DAMPING,
    LINEAR_DAMPING,
};

class Physics : public b2ContactListener, public DisplayPhysics {
public:
    static constexpr double SCALE = DEFAULT_SCALE;  // pixels per metre
    static constexpr float TIME_STEP = 1.0f / 60;   // one step per frame, whatever the frame took
    static constexpr int VELOCITY_ITERATIONS = 10;
    static constexpr int POSITION_ITERATIONS = 10;
    static constexpr float DEFAULT_GRAVITY_X = 0;
    static constexpr float DEFAULT_GRAVITY_Y = 10;
    // Above this many contacts a step leaves out continuous collision: its
    // sub-steps scan every contact once per event, which in a stage crammed
    // with clones costs a third of a second a step. Bodies such a step pushes
    // through a wall are put back inside it.
    static constexpr int32_t MAX_CONTINUOUS_CONTACTS = 8192;
    void setMaxContinuousContacts(int32_t n) { m_maxContinuousContacts = n; }

    // The one world of the process, made on first use.
    static Physics* sharedInstance();
    static Physics* m_pPhysics;

    // ---- the world ------------------------------------------------------
    // A fresh world: every body goes (actors keep no pointer to one),
    // gravity (0, 10), the simulation stopped. A fresh world rather than an
    // emptied one, so that runs after a reset repeat exactly.
    void reset();
    // The four walls for the current stage (the tile map's size when tiles
    // are on).
    void updateWorld() override;
    double getScale() const override { return m_scale; }
    b2World* getWorld() const { return m_world.get(); }
    void updateGravity(double x, double y);
    void setGravity(double x, double y) override { updateGravity(x, y); }
    b2Vec2 getGravity() const;
    // As the blocks report them (runtime/PhysicsGuards.h, reported()).
    double getGravityX() const;
    double getGravityY() const;

    // A fixture's material.
    struct Material {
        float density, friction, restitution;
    };

    // ---- the stage's walls (all four; the bottom one answers) --------------
    void setStageDensity(double density);
    void setStageFriction(double friction);
    void setStageRestitution(double restitution);
    void setStageActive(bool on);
    double getStageDensity() const;
    double getStageFriction() const;
    double getStageRestitution() const;
    bool isStageActive() const;
    // "left edge", "right edge", "top edge", "bottom edge"; none for a body
    // that is no wall.
    const char* edgeName(const b2Body* body) const;

    // ---- actors' bodies ---------------------------------------------------
    // Makes the actor's body from the settings (its place and size are the
    // actor's) and keeps it with the display object; opts gets the place
    // and size used.
    b2Body* addBody(SpriteObj* obj, PhysicsBodyOpts& opts);
    // Rebuilds the actor's body with new settings, keeping its angle,
    // dampings and motion; nothing when it has none.
    void updateBody(SpriteObj* obj, PhysicsBodyOpts opts);
    // The settings of the actor's body (its display object's properties,
    // with the body's place and angle).
    PhysicsBodyOpts getSpriteProperties(SpriteObj* obj) const;
    void removeBody(SpriteObj* obj);
    void removeBody(b2Body* body);
    b2Body* findBody(SpriteObj* obj) const;
    // A density below 0 is stored as 0.
    static void setFixtureDensity(b2Fixture* fixture, double density);
    void updateFixture(SpriteObj* obj, double density, double friction, double restitution);

    // ---- what the blocks do to an actor's body ------------------------------
    // Nothing without a body or for a value that is not finite. Pushes act
    // on dynamic bodies only; velocities are not set on static ones.
    void applyForce(SpriteObj* obj, double fx, double fy);
    void applyImpulse(SpriteObj* obj, double ix, double iy);
    void applyTorque(SpriteObj* obj, double torque);
    void setLinearVelocity(SpriteObj* obj, double vx, double vy);
    void setAngularVelocity(SpriteObj* obj, double w);
    void setLinearDamping(SpriteObj* obj, double damping);
    void setAngularDamping(SpriteObj* obj, double damping);
    // The first fixture's material; a new density changes the mass at once.
    void setDensity(SpriteObj* obj, double density);
    void setFriction(SpriteObj* obj, double friction);
    void setRestitution(SpriteObj* obj, double restitution);
    void setActive(SpriteObj* obj, bool on);
    void setStatic(SpriteObj* obj, bool on);
    // "circular" gives a circle, any other text a box.
    void setGeometry(SpriteObj* obj, const std::string& geometry);

    // What the reporters answer for an actor: its body's value; for an
    // actor without a display object the stage's material and whether the
    // walls are active, else 0; without a body 0 (the material's defaults).
    double read(const Sprite* actor, BodyReading what) const;
    // The reading a property name of the blocks stands for ("density",
    // "x linear velocity", "inertia", ...); none for another name.
    static std::optional<BodyReading> readingNamed(const std::string& property);

    // ---- the simulation ------------------------------------------------
    // Wakes every body and lets the world step each frame.
    void runSimulation();
    void stopSimulation() { m_running = false; }
    bool isRunning() const { return m_running; }
    // One step of 1/60 s when running, then the actors follow their bodies.
    void updateSimulation();
    // The contacts recorded during the last step: each actor learns what it
    // hit, and the collision scripts of the actors involved are scheduled.
    void handleContacts();
    std::size_t pendingContacts() const { return m_contacts.size(); }
    // Whether the two bodies' shapes touch (not only their bounding boxes).
    bool isBodyTouching(const b2Body* a, const b2Body* b) const;
    // Whether the body touches any actor's body.
    bool isTouchingAnyActor(const b2Body* a) const;

    // ---- Box2D's contact listener: records only --------------------------
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override { (void)contact; }
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override { (void)contact; (void)oldManifold; }
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override { (void)contact; (void)impulse; }

    // ---- what the display objects and the tile layer ask -------------------
    void bodyAdded(SpriteObj* obj) override;
    void bodyMoved(SpriteObj* obj, double x, double y) override;
    void bodyTurned(SpriteObj* obj, double rotation) override;
    void bodyRebuild(SpriteObj* obj) override;
    void bodyRemoved(SpriteObj* obj) override { removeBody(obj); }
    void bodySetFixedRotation(SpriteObj* obj, bool fixed) override;
    void destroyTileBodies(TileLayer* layer) override;
    void createTileBody(TileLayer* layer, const std::string& setName, double x, double y, double half) override;
    bool isTileSetActive(TileLayer* layer, const std::string& setName) override;
    void setTileSetActive(TileLayer* layer, const std::string& setName, bool on) override;
    double getTileSetValue(TileLayer* layer, const std::string& setName, TileValue which) override;
    void setTileSetValue(TileLayer* layer, const std::string& setName, TileValue which, double value) override;
    std::size_t getTileBodyCount() const;

private:
    Physics();
    ~Physics() override;

    // One side of a recorded contact.
    struct ContactSide {
        enum Kind : uint8_t { NOTHING, EDGE, TILES, ACTOR } kind = NOTHING;
        SpriteObj* obj = nullptr;      // an actor's display object
        const char* name = nullptr;    // a wall's name, or a tile set's
    };
    struct ContactRecord {
        ContactSide a, b;
        b2Vec2 normal;  // world axes, from a to b
    };

    ContactSide sideOf(const b2Body* body) const;
    static std::string nameOf(const ContactSide& side);
    void newWorld();
    void destroyEdges();
    // A static body of one box fixture.
    b2Body* makeStaticBox(b2Vec2 centre, float halfWidth, float halfHeight, const Material& material,
                          uintptr_t userData);
    void destroyBody(b2Body* body);
    // Where a body placed at `at` goes: a hair aside when another actor's
    // body stands exactly there.
    b2Vec2 apart(const b2Body* body, b2Vec2 at);
    // Where the actors are now, from their bodies; a body that left the
    // world's numbers goes back to its actor at rest.
    void followBodies();
    // Without continuous collision: which bodies stood inside the walls
    // before the step, and those of them the step pushed through one back.
    void noteInsideWalls();
    void keepInsideWalls();
    void putBack(SpriteObj* obj, b2Body* body);
    void refreshWatchers();
    bool unlocked() const;
    const std::vector<b2Body*>* tileBodies(TileLayer* layer, const std::string& setName) const;

    std::unique_ptr<b2World> m_world;
    double m_scale = SCALE;
    bool m_running = false;
    b2Body* m_leftEdge = nullptr;
    b2Body* m_rightEdge = nullptr;
    b2Body* m_topEdge = nullptr;
    b2Body* m_bottomEdge = nullptr;
    b2AABB m_insideWalls;                  // between the walls' inner faces
    std::vector<b2Body*> m_insideBefore;   // during a step without continuous collision
    // Every display object that holds a body of this world (not owned), so
    // that a fresh world can take the pointers back.
    std::unordered_set<SpriteObj*> m_actorObjs;
    // The tile bodies by set name, made for one tile layer (not owned).
    TileLayer* m_tileOwner = nullptr;
    std::map<std::string, std::vector<b2Body*>> m_tileBodies;
    std::vector<ContactRecord> m_contacts;
    uint32_t m_nudges = 0;
    int32_t m_maxContinuousContacts = MAX_CONTINUOUS_CONTACTS;  // bodies set aside so far, for the next one's direction
};

}  // namespace runtime
