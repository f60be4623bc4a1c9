// The physics blocks on Box2D: which way pushes and gravity go, static
// bodies, material and mass, touching, the reporters and the actor
// properties, the watchers, the project file's physics keys, and values a
// project may supply that the world must not take.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/PhysicsFixture.h"
#include "runtime/PhysicsGuards.h"
#include "runtime/ProjectFixtures.h"
#include "runtime/Watcher.h"
#include "runtime/blocks/PhysicsBlocks.h"

using namespace runtime;
using namespace quibly_test;

namespace {

// Adds reading to the base fixture: run() executes blocks that change the world, while value() and
// number() evaluate a reporter afterwards, with no frame in between. What a test reads is
// therefore the state the last block or the last frame left behind.
class PhysicsBlocksTest : public PhysicsTest {
protected:
    // The script's value of a reporter for the actor.
    BlockValue* value(Sprite* a, Label* reporter) {
        // The script has no blocks of its own. It only ties the reporter to the actor, so "self"
        // and the touching questions are answered for that actor.
        Script* s = Script::create(a, nullptr);
        return s->evaluateExpression(reporter);
    }
    double number(Sprite* a, Label* reporter) { return value(a, reporter)->getDouble(); }
};

// A block as plain data: its step and its literal sockets.
struct Step {
    const char* step;
    // Kept as text, so one table can hold words such as "rectangular", plain numbers, and inputs
    // such as "abc" that are not numbers at all.
    std::vector<const char*> args;
};

// Builds new blocks on each call, in the order of the steps. The list must not be empty when it
// goes to run(), which takes the first block without checking.
std::vector<Block*> blocksOf(const std::vector<Step>& steps) {
    std::vector<Block*> blocks;
    for (const Step& s : steps) {
        std::vector<Label*> sockets;
        for (const char* a : s.args) sockets.push_back(lit(a));
        blocks.push_back(blk(s.step, sockets));
    }
    return blocks;
}

struct PushCase {
    const char* what;
    // Rotation 0 faces right, which the blocks call direction 90, so direction is rotation plus
    // 90: -90 here is direction 0 (up) and 90 is direction 180 (down).
    double rotation;  // of the actor, degrees
    // 0 lets the picture turn with the rotation. With 2 the actor still has a rotation, but its
    // picture stays unturned.
    int rotateLock;
    Step block;
    // Each is -1, 0 or 1. A 0 is a claim too: the actor must not drift along that axis.
    int dx, dy;  // the sign of the move (stage axes, y down)
};

}  // namespace

TEST_F(PhysicsBlocksTest, PushesAndGravityGoWhereTheBlocksSay) {
    const PushCase cases[] = {
        {"horizontal 0, vertical 10 pushes down", 0, 0, {"blockPhysicsApplyForceXY", {"0", "10"}}, 0, 1},
        {"gravity 0 by -10 falls upwards", 0, 0, {"blockPhysicsSetGravity", {"0", "-10"}}, 0, -1},
        {"a force of 10 facing up (direction 0) pushes up", -90, 0, {"blockPhysicsApplyForce", {"10"}}, 0, -1},
        {"an impulse along direction 90 pushes right", 0, 0, {"blockPhysicsApplyImpulse", {"1"}}, 1, 0},
        {"a force at 180 degrees pushes down", 0, 0, {"blockPhysicsApplyForceAngle", {"10", "180"}}, 0, 1},
        {"an impulse at -90 degrees pushes left", 0, 0, {"blockPhysicsApplyImpulseAngle", {"1", "-90"}}, -1, 0},
        {"a velocity of 0 by -3 goes up", 0, 0, {"blockPhysicsSetLinearVelocityXY", {"0", "-3"}}, 0, -1},
        {"a velocity of 2 facing down goes down", 90, 0, {"blockPhysicsSetLinearVelocity", {"2"}}, 0, 1},
        // The named form pushes the way the picture is drawn: an actor that
        // faces up but does not turn is drawn facing right.
        {"apply force to self facing up, unturned, pushes right", -90, 2,
         {"blockPhysicsApply", {"force", "self", "10"}}, 1, 0},
        {"apply impulse x y to the actor by name", 0, 0, {"blockPhysicsApplyXY", {"impulse", "Ball", "-1", "-1"}}, -1,
         -1},
        {"apply gravity x y to anything", 0, 0, {"blockPhysicsApplyXY", {"gravity", "stage", "5", "0"}}, 1, 0},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own world, so a push from one row cannot carry into the next. The
        // reset also leaves a stage with no canvas, and so no walls, which is why the size is set
        // again.
        rt->reset();
        rt->getStage()->setCanvasSize(480, 360);
        // A reset brings gravity back to (0, 10). With it at zero, a move can only come from the
        // block of the row.
        physics()->updateGravity(0, 0);
        Sprite* b = ball("Ball", 240, 180);
        b->getSpriteObj()->spriteSetRotateLock(c.rotateLock);
        b->getSpriteObj()->spriteSetRotation(c.rotation);
        // Started before the block runs, because the frames below only move bodies while the
        // simulation is running.
        physics()->runSimulation();
        run(b, blocksOf({c.block}));
        frames(20);
        double dx = x(b) - 240, dy = y(b) - 180;
        // Turns the move into a sign with a dead zone of half a pixel: 12 gives 1 - 0 = 1, -12
        // gives 0 - 1 = -1, and 0.2 gives 0 - 0 = 0.
        EXPECT_EQ((dx > 0.5) - (dx < -0.5), c.dx) << dx;
        EXPECT_EQ((dy > 0.5) - (dy < -0.5), c.dy) << dy;
    }
}

TEST_F(PhysicsBlocksTest, AStaticBodyIgnoresPushesUntilMadeDynamic) {
    Sprite* b = ball("Ball", 240, 100);
    physics()->runSimulation();
    // The body turns static first; each later block would move or turn a dynamic body. Gravity is
    // still at its default as well, so the 30 frames would also show a fall.
    run(b, {blk("blockPhysicsSetStatic", {lit("true")}), blk("blockPhysicsApplyImpulseXY", {lit("5"), lit("5")}),
            blk("blockPhysicsApplyForceXY", {lit("50"), lit("0")}), blk("blockPhysicsApplyTorque", {lit("20")}),
            blk("blockPhysicsSetLinearVelocityXY", {lit("3"), lit("3")}),
            blk("blockPhysicsSetAngularVelocity", {lit("4")})});
    frames(30);
    // Compared exactly, not within a tolerance: an actor whose body did not move keeps the
    // position it was given, with no round trip through the world's floats.
    EXPECT_EQ(x(b), 240);
    EXPECT_EQ(y(b), 100);
    EXPECT_EQ(b->getSpriteObj()->spriteGetRotation(), 0);
    EXPECT_TRUE(b->getSpriteObj()->getPhysicsProperties().isStatic);  // what the project file gets

    // The push has no y part, so the downward move checked below does not come from it.
    run(b, {blk("blockPhysicsSetActorStatic", {lit("self"), lit("false")}),
            blk("blockPhysicsApplyImpulseXY", {lit("5"), lit("0")})});
    frames(10);
    EXPECT_GT(x(b), 240);
    EXPECT_GT(y(b), 100);  // gravity again
    EXPECT_FALSE(b->getSpriteObj()->getPhysicsProperties().isStatic);
}

TEST_F(PhysicsBlocksTest, ANewDensityChangesTheMassAtOnce) {
    Sprite* b = ball("Ball", 240, 100);  // a circle 40 pixels across
    // The 80 pixel picture at scale 0.5 has a radius of 20 pixels, and 30 pixels are a metre:
    // 0.667 m, so an area of about 1.396. At the default density of 1 that is also the mass;
    // density 4 makes it about 5.585.
    double area = M_PI * (20 / 30.0) * (20 / 30.0);
    EXPECT_NEAR(bodyOf(b)->GetMass(), area, 1e-5);
    // No frame runs before the mass is read. In Box2D, setting a fixture's density leaves the
    // body's mass alone until its mass data is reset, so a block that only set the density would
    // fail here.
    run(b, {blk("blockPhysicsSetDensity", {lit("4")})});
    EXPECT_NEAR(bodyOf(b)->GetMass(), 4 * area, 1e-4);
    EXPECT_DOUBLE_EQ(number(b, rep("valuePhysicsDensity")), 4);
    run(b, {blk("blockPhysicsApply", {lit("density"), lit("self"), lit("0.5")})});
    EXPECT_NEAR(bodyOf(b)->GetMass(), 0.5 * area, 1e-5);
    // Below 0 is 0 (Box2D then gives the body a mass of 1).
    run(b, {blk("blockPhysicsSetDensity", {lit("-3")})});
    EXPECT_DOUBLE_EQ(number(b, rep("valuePhysicsDensity")), 0);
    // The limit holds for the stored settings too, not just for what the body reports.
    EXPECT_EQ(b->getSpriteObj()->getPhysicsProperties().density, 0);
}

TEST_F(PhysicsBlocksTest, ShapesAndSizes) {
    Sprite* b = ball("Ball", 240, 100, 1);  // 80 × 80
    run(b, {blk("blockPhysicsSetGeometry", {lit("rectangular")})});
    const b2Shape* shape = bodyOf(b)->GetFixtureList()->GetShape();
    // Must stop the test on failure, since the next line casts the shape to a polygon.
    ASSERT_EQ(shape->GetType(), b2Shape::e_polygon);
    // In the order Box2D's SetAsBox gives the corners, index 2 is (+half width, +half height).
    // Half of 80 pixels is 40, which is 1.333 m.
    EXPECT_NEAR(static_cast<const b2PolygonShape*>(shape)->m_vertices[2].x, 40 / 30.0, 1e-5);
    EXPECT_EQ(b->getSpriteObj()->getGeometry(), "rectangular");
    // The named form starts from the default settings, keeping the motion.
    run(b, {blk("blockPhysicsSetDensity", {lit("5")}), blk("blockPhysicsSetLinearDamping", {lit("2")}),
            blk("blockPhysicsSetActorGeometry", {lit("Ball"), lit("circular")})});
    // Fetched from the body again, because the pointer taken above was to the polygon and a circle
    // is a different object.
    EXPECT_EQ(bodyOf(b)->GetFixtureList()->GetShape()->GetType(), b2Shape::e_circle);
    EXPECT_EQ(bodyOf(b)->GetFixtureList()->GetDensity(), 1.0f);
    EXPECT_EQ(bodyOf(b)->GetLinearDamping(), 2.0f);
    // Too small for the world: 1 metre.
    b->getSpriteObj()->spriteSetScale(0);
    // The metre is the diameter, hence a radius of 0.5. The body is still there at scale 0, with a
    // shape Box2D can work with.
    EXPECT_EQ(bodyOf(b)->GetFixtureList()->GetShape()->m_radius, 0.5f);
}

TEST_F(PhysicsBlocksTest, TouchingMeansTheShapesTouch) {
    // Without gravity the actors stay where they are put, so the gap between them is decided by
    // the positions alone.
    physics()->updateGravity(0, 0);
    Sprite* a = ball("A", 200, 180);
    // The centres are 41 pixels apart and the two radii add up to 40. Moving B to 239 below makes
    // the distance 39, an overlap of one pixel.
    Sprite* b = ball("B", 241, 180);  // 1 pixel apart: their boxes overlap, the circles do not
    ball("C", 400, 180);
    physics()->runSimulation();
    frames(1);
    EXPECT_FALSE(value(a, rep("valuePhysicsTouchingActor", {lit("B")}))->getBoolean());
    EXPECT_FALSE(value(a, rep("valuePhysicsTouchingActor", {lit("any")}))->getBoolean());
    b->getSpriteObj()->spriteSetPosition(239, 180);
    // Box2D finds contacts during its step, so the new position does not count as touching until a
    // frame has run.
    frames(1);
    for (const char* what : {"B", "any"}) {
        EXPECT_TRUE(value(a, rep("valuePhysicsTouchingActor", {lit(what)}))->getBoolean()) << what;
    }
    // C exists but is far away, no wall or tile is near A, and "nobody" names no actor. A name
    // that cannot be found answers false like one that is not touched.
    for (const char* what : {"C", "edge", "platform", "nobody"}) {
        EXPECT_FALSE(value(a, rep("valuePhysicsTouchingActor", {lit(what)}))->getBoolean()) << what;
    }
    // Asked from the stage the answer is false, even though A and B are touching at this moment.
    EXPECT_FALSE(value(rt->getBackground(), rep("valuePhysicsTouchingActor", {lit("any")}))->getBoolean());
}

TEST_F(PhysicsBlocksTest, CollidedWithNamesWhatWasLastHit) {
    Sprite* a = ball("Ace", 100, 100);
    // "edge" accepts the names of the walls, such as "left edge", but not just a name with that
    // word in it, as "edge of town" shows. "any" needs a name to be there, so it is false while
    // nothing has been hit.
    struct {
        const char* last;
        const char* asked;
        bool answer;
    } cases[] = {
        {"left edge", "edge", true},
        {"bottom edge", "edge", true},
        {"bottom edge", "any", true},
        {"Bob", "edge", false},
        {"Bob", "Bob", true},
        {"", "any", false},
        {"castle tiles", "castle tiles", true},
        {"edge of town", "edge", false},
    };
    for (const auto& c : cases) {
        // Takes the place of a real contact. The simulation is not running here, so nothing
        // overwrites the name before it is read.
        a->setLastCollisionName(c.last);
        EXPECT_EQ(value(a, rep("valuePhysicsCollidedWithSprite", {lit(c.asked)}))->getBoolean(), c.answer)
            << c.last << " / " << c.asked;
    }
    // The last actor hit is kept apart from the last thing hit: the loop ends with "edge of town"
    // as the latter, and the reporter must still give "Bob".
    a->setLastActorCollisionName("Bob");
    EXPECT_EQ(value(a, rep("valuePhysicsCollidedWithName"))->getStdString(), "Bob");
}

TEST_F(PhysicsBlocksTest, ReportersAndPropertiesOfTheBodyTheStageAndTiles) {
    Sprite* b = ball("Ball", 240, 100);
    Sprite* stage = rt->getBackground();
    // This test never starts the simulation, so gravity and damping do not change the velocities
    // before they are read back.
    run(b, {blk("blockPhysicsSetFriction", {lit("0.1")}), blk("blockPhysicsSetRestitution", {lit("0.7")}),
            blk("blockPhysicsSetAngularDamping", {lit("0.3")}), blk("blockPhysicsSetLinearDamping", {lit("0.4")}),
            blk("blockPhysicsSetLinearVelocityXY", {lit("1.5"), lit("-2")}),
            blk("blockPhysicsSetAngularVelocity", {lit("0.25")})});
    // Floats of the world read as the numbers the blocks set.
    struct {
        const char* reporter;
        double value;
    } reporters[] = {
        {"valuePhysicsFriction", 0.1},         {"valuePhysicsRestitution", 0.7}, {"valuePhysicsAngularDamping", 0.3},
        {"valuePhysicsLinearDamping", 0.4},    {"valuePhysicsXVelocity", 1.5},   {"valuePhysicsYVelocity", -2},
        {"valuePhysicsAngularVelocity", 0.25}, {"valuePhysicsDensity", 1},       {"valuePhysicsXGravity", 0},
        {"valuePhysicsYGravity", 10},
    };
    for (const auto& r : reporters) {
        // Equality is meant: the body holds 0.1 as a float, which widened to a double is about
        // 0.10000000149, and the reporter has to give 0.1.
        EXPECT_EQ(number(b, rep(r.reporter)), r.value) << r.reporter;
    }
    EXPECT_TRUE(value(b, rep("valuePhysicsIsAwake"))->getBoolean());
    EXPECT_TRUE(value(b, rep("valuePhysicsIsActive"))->getBoolean());
    EXPECT_NEAR(number(b, rep("valuePhysicsInertia")), bodyOf(b)->GetInertia(), 1e-6);

    // Reading must give an answer for each target and name. The stage has no inertia and reads 0,
    // tiles of which none is placed read a default density and are not active, an unknown property
    // reads 0, and a ball that has hit nothing gives an empty text.
    struct {
        const char* property;
        const char* target;
        const char* text;
    } properties[] = {
        {"friction", "self", "0.1"}, {"x linear velocity", "Ball", "1.5"},
        {"y gravity", "Ball", "10"}, {"is active", "stage", "true"},
        {"inertia", "stage", "0"},   {"friction", "stage", "0.5"},
        {"density", "castle", "1"},  {"is active", "castle", "false"},
        {"nonsense", "Ball", "0"},   {"last collided with", "Ball", ""},
    };
    for (const auto& p : properties) {
        EXPECT_EQ(value(b, rep("valuePhysicsGetProperty", {lit(p.property), lit(p.target)}))->getStdString(), p.text)
            << p.property << " of " << p.target;
    }

    // From the stage, the material and "set active" are the walls'.
    run(stage, {blk("blockPhysicsSetFriction", {lit("0.9")}), blk("blockPhysicsSetActive", {lit("false")})});
    EXPECT_DOUBLE_EQ(physics()->getStageFriction(), 0.9);
    EXPECT_FALSE(physics()->isStageActive());
    EXPECT_EQ(number(stage, rep("valuePhysicsFriction")), 0.9);
    // The ball spins at 0.25 here, so the 0 shows that the stage does not answer with an actor's
    // value.
    EXPECT_EQ(number(stage, rep("valuePhysicsAngularVelocity")), 0);
    // An actor's script reaches the walls by naming the stage as the target; the script's own
    // actor is left alone.
    run(b, {blk("blockPhysicsSetActorActive", {lit("stage"), lit("true")}),
            blk("blockPhysicsApply", {lit("restitution"), lit("stage"), lit("0.6")})});
    EXPECT_TRUE(physics()->isStageActive());
    EXPECT_DOUBLE_EQ(physics()->getStageRestitution(), 0.6);

    // The actor properties of "set" and "property of".
    run(b, {blk("blockVarPropSet", {lit("y linear velocity"), lit("self"), lit("4")}),
            blk("blockVarPropSet", {lit("x gravity"), lit("stage"), lit("-2")})});
    // Setting one axis must leave the other as it was: x keeps the 1.5 from the start while y goes
    // from -2 to 4. The gravity below follows the same rule, from (0, 10) to (-2, 10).
    EXPECT_EQ(number(b, rep("valuePhysicsXVelocity")), 1.5);
    EXPECT_EQ(number(b, rep("valuePhysicsYVelocity")), 4);
    EXPECT_EQ(physics()->getGravity(), b2Vec2(-2, 10));
    EXPECT_EQ(number(b, rep("valueVarPropGet", {lit("x gravity"), lit("stage")})), -2);
    // The ball's own value from the first script, not the 0.6 given to the walls in between.
    EXPECT_EQ(number(b, rep("valueVarPropGet", {lit("restitution"), lit("self")})), 0.7);
    EXPECT_TRUE(value(b, rep("valueVarPropGet", {lit("awake"), lit("self")}))->getBoolean());
}

TEST_F(PhysicsBlocksTest, WatchersShowTheBodyAfterEachStep) {
    Sprite* b = ball("Ball", 240, 100);
    // A null actor makes a watcher that reads from the stage.
    auto watch = [&](Sprite* actor, const char* reporter) {
        Watcher* w = Watcher::create();
        w->setSprite(actor);
        w->setFunc(reporter);
        rt->addWatcher(w);
        return w;
    };
    Watcher* vy = watch(b, "valuePhysicsYVelocity");
    Watcher* y = watch(b, "valueMotionYPosition");
    Watcher* gravity = watch(nullptr, "valuePhysicsYGravity");
    Watcher* density = watch(nullptr, "valuePhysicsDensity");
    physics()->runSimulation();
    frames(10);
    // The y velocity watcher shows the body's velocity, not the gravity
    // (watchers show numbers to a tenth).
    auto tenth = [](double v) { return std::round(v * 10) / 10; };
    EXPECT_NEAR(vy->getValue(), tenth(bodyOf(b)->GetLinearVelocity().y), 1e-4);
    // Without this, a ball that never fell would pass the comparison above with 0 on both sides.
    EXPECT_GT(vy->getValue(), 1);
    // The position reporter counts from the middle of the 360 pixel stage with y up, while the
    // actor's position has y down from the top: 100 reads as 80, and the value shrinks as the ball
    // falls.
    EXPECT_DOUBLE_EQ(y->getValue(), tenth(180 - b->getSpriteObj()->spriteGetPositionY()));
    rt->updateAllWatchers();
    EXPECT_EQ(vy->getLabel(), "Ball");
    EXPECT_EQ(gravity->getLabel(), "y gravity");
    EXPECT_EQ(gravity->getValueText(), "10");
    EXPECT_EQ(density->getLabel(), "density");  // the stage's walls
    EXPECT_EQ(density->getValueText(), "1");
}

TEST_F(PhysicsBlocksTest, TheProjectFilesPhysicsKeys) {
    // Box moves its type, shape and density away from the defaults, so a key that is skipped shows
    // up. Plain gives only a density below the range, so its type and shape have to come from the
    // defaults.
    const char* project = R"({"project": {
        "background": {"width": 480, "height": 360},
        "physics": {"gravity": {"x": 1.5, "y": "down"}},
        "sprites": [
            {"label": "Box", "x": 0, "y": 0, "scale": 1,
             "physics": {"isStatic": true, "isActive": false, "geometry": "rectangular",
                         "density": 2.5, "friction": 0.1, "restitution": 0.9}},
            {"label": "Plain", "x": 50, "y": 0, "scale": 1, "physics": {"density": -4}}
        ]}})";
    ASSERT_TRUE(project_test::loadText(project));
    EXPECT_EQ(physics()->getGravity(), b2Vec2(1.5f, 0));  // a member that is not a number is 0
    b2Body* box = bodyOf(rt->getSpriteByName("Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetType(), b2_staticBody);
    // The file's isActive is Box2D's enabled flag. A disabled body takes no part in collisions or
    // movement but keeps its fixture, which is why the shape and material can still be checked.
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_EQ(box->GetFixtureList()->GetShape()->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(box->GetFixtureList()->GetDensity(), 2.5f);
    EXPECT_EQ(box->GetFixtureList()->GetRestitution(), 0.9f);
    b2Body* plain = bodyOf(rt->getSpriteByName("Plain"));
    EXPECT_EQ(plain->GetType(), b2_dynamicBody);
    EXPECT_EQ(plain->GetFixtureList()->GetShape()->GetType(), b2Shape::e_circle);
    EXPECT_EQ(plain->GetFixtureList()->GetDensity(), 0.0f);
    // As with the density block, the value below 0 is limited in the stored settings as well as in
    // the fixture.
    EXPECT_EQ(rt->getSpriteByName("Plain")->getSpriteObj()->getPhysicsProperties().density, 0);
}

// ------------------------------------------------------------ values the world must not take

namespace {

struct BadInput {
    const char* what;
    // Run in order within one script, so a row can first set up a state, such as a tiny density,
    // and then push.
    std::vector<Step> blocks;
};

}  // namespace

// Infinity and NaN are not the only danger. 1e300 is finite as a double but far above the largest
// float, about 3.4e38, and the world works in floats. Ordinary values can also combine badly:
// taken as written, a density of 1e-30 gives this ball a mass of about 1.4e-30, and an impulse of
// 1e7 then means a speed near 7e36, whose square no float can hold.
TEST_F(PhysicsBlocksTest, NoValueAProjectSuppliesAbortsThePlayerOrPoisonsTheWorld) {
    // "1e999" reads as infinity, "abc" as NaN.
    const BadInput cases[] = {
        {"gravity NaN", {{"blockPhysicsSetGravity", {"abc", "10"}}}},
        {"gravity infinite", {{"blockPhysicsSetGravity", {"0", "1e999"}}}},
        {"gravity huge", {{"blockPhysicsSetGravity", {"1e300", "-1e300"}}}},
        {"force NaN", {{"blockPhysicsApplyForce", {"abc"}}}},
        {"force infinite at an angle", {{"blockPhysicsApplyForceAngle", {"1e999", "45"}}}},
        {"force at a NaN angle", {{"blockPhysicsApplyForceAngle", {"10", "abc"}}}},
        {"impulse huge", {{"blockPhysicsApplyImpulseXY", {"1e300", "1e300"}}}},
        {"torque infinite", {{"blockPhysicsApplyTorque", {"-1e999"}}}},
        {"velocity NaN", {{"blockPhysicsSetLinearVelocityXY", {"abc", "1"}}}},
        {"velocity huge", {{"blockPhysicsSetLinearVelocity", {"1e300"}}}},
        {"spin infinite", {{"blockPhysicsSetAngularVelocity", {"1e999"}}}},
        {"negative dampings", {{"blockPhysicsSetLinearDamping", {"-5"}}, {"blockPhysicsSetAngularDamping", {"-1"}}}},
        {"NaN damping", {{"blockPhysicsSetLinearDamping", {"abc"}}}},
        {"negative density", {{"blockPhysicsSetDensity", {"-2"}}}},
        {"NaN density", {{"blockPhysicsSetDensity", {"abc"}}}},
        {"huge density, then a push", {{"blockPhysicsSetDensity", {"1e300"}}, {"blockPhysicsApplyImpulse", {"1e300"}}}},
        {"tiny density, then a push", {{"blockPhysicsSetDensity", {"1e-30"}}, {"blockPhysicsApplyImpulse", {"1e7"}}}},
        {"negative friction", {{"blockPhysicsSetFriction", {"-1"}}}},
        {"infinite friction", {{"blockPhysicsSetFriction", {"1e999"}}}},
        {"huge restitution", {{"blockPhysicsSetRestitution", {"1e300"}}}},
        {"a box of size 0", {{"blockPhysicsSetGeometry", {"rectangular"}}, {"blockLooksSetSize", {"0"}}}},
        {"a box of size NaN", {{"blockPhysicsSetGeometry", {"rectangular"}}, {"blockLooksSetSize", {"abc"}}}},
        {"a huge size", {{"blockLooksSetSize", {"1e300"}}}},
        {"go to x: abc", {{"blockMotionGoTo", {"abc", "0"}}}},
        {"go to infinity", {{"blockMotionGoTo", {"1e999", "-1e999"}}}},
        {"point in direction NaN", {{"blockMotionPointDirection", {"abc"}}}},
        {"x linear velocity NaN", {{"blockVarPropSet", {"x linear velocity", "self", "abc"}}}},
        {"gravity by name infinite", {{"blockPhysicsApplyXY", {"gravity", "stage", "1e999", "0"}}}},
        {"stage friction NaN", {{"blockPhysicsApply", {"friction", "stage", "abc"}}}},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each row, so a value that spoils one world fails only its own row.
        rt->reset();
        rt->getStage()->setCanvasSize(480, 360);
        Sprite* b = ball("Ball", 240, 100);
        // A second actor that gets no bad value itself. It is 20 pixels to the side of the ball's
        // path, less than the 40 of both radii, so the two can meet, and the loop below checks it
        // too.
        ball("Other", 260, 300);
        physics()->runSimulation();
        run(b, blocksOf(c.blocks));
        // Some bad values do harm only once the world steps: a velocity that is NaN, for example,
        // makes the position NaN when it is integrated.
        frames(60);
        b2Vec2 g = physics()->getGravity();
        EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y));
        for (int i = 0; i < rt->getSpriteCount(); ++i) {
            Sprite* a = rt->getSprite(i);
            b2Body* body = bodyOf(a);
            // The body must survive the bad value, not be dropped because of it. It also has to
            // stop the test here, as the checks below use the pointer.
            ASSERT_NE(body, nullptr) << a->getLabel();
            EXPECT_TRUE(std::isfinite(body->GetPosition().x) && std::isfinite(body->GetPosition().y) &&
                        std::isfinite(body->GetAngle()))
                << a->getLabel();
            // The actor has its own position, which the motion blocks write, so a finite body does
            // not prove a finite actor.
            EXPECT_TRUE(std::isfinite(x(a)) && std::isfinite(y(a))) << a->getLabel();
            // A comparison with NaN is false, so these two checks also fail for a damping or
            // density that is NaN.
            EXPECT_GE(body->GetLinearDamping(), 0);
            EXPECT_GE(body->GetFixtureList()->GetDensity(), 0);
        }
    }
}

TEST(PhysicsGuards, FloatsOfTheWorldReadAsTheirShortestDecimal) {
    // The result is the shortest decimal that reads back as the same float. For 0.1f one digit is
    // enough; a third, further down, needs eight, because 0.3333333 would already be another
    // float.
    EXPECT_EQ(physics::reported(0.1f), 0.1);
    EXPECT_EQ(physics::reported(9.8f), 9.8);
    EXPECT_EQ(physics::reported(1.0f / 3), 0.33333334);
    EXPECT_EQ(physics::reported(-2.5e-7f), -2.5e-7);
    // Sizes are in metres. One too small to use becomes 1 metre, the same rule that gives an actor
    // at scale 0 a radius of 0.5; NaN is treated alike, and a size that is too large stops at the
    // maximum.
    EXPECT_EQ(physics::size(0.005), 1.0f);
    EXPECT_EQ(physics::size(NAN), 1.0f);
    EXPECT_EQ(physics::size(1e9), float(physics::MAX_SIZE));
}
