// The physics world in the runtime's frame: bodies for actors and clones,
// walls, the step and the actors following their bodies, contacts handed to
// the actors and their collision scripts after the step, bodies that go
// however their actor goes, a fresh world at every reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "runtime/PhysicsFixture.h"
#include "runtime/ProjectFixtures.h"
#include "runtime/Script.h"
#include "runtime/TileLayer.h"

using namespace runtime;
using namespace quibly_test;

namespace {

int countOf(const std::vector<std::string>& lines, const std::string& line) {
    return int(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

TEST_F(PhysicsTest, ADroppedBallComesToRestOnTheFloorAndItsCollideScriptRuns) {
    Sprite* b =
        ball("Ball", 240, 80, 0.5, {stack({blk("registerSpriteCollision"), blk("blockControlPrint", {lit("bump")})})});
    ASSERT_NE(bodyOf(b), nullptr);
    EXPECT_EQ(bodyOf(b)->GetFixtureList()->GetShape()->m_radius, 20.0f / 30);
    physics()->runSimulation();
    frames(30);
    EXPECT_GT(y(b), 80);  // falling: y grows downwards
    EXPECT_EQ(countOf(printed(), "bump"), 0);
    frames(270);
    // Its lowest point rests 3 pixels above the stage's bottom edge (the
    // wall reaches 0.1 m in), give or take Box2D's slop.
    EXPECT_NEAR(y(b) + 20, 357, 0.3);
    EXPECT_NEAR(x(b), 240, 1e-3);
    EXPECT_FALSE(bodyOf(b)->IsAwake());
    EXPECT_EQ(b->lastCollisionName(), "bottom edge");
    EXPECT_EQ(b->lastActorCollisionName(), "");
    // The normal points away from what it hit, in the world's axes (y down).
    EXPECT_NEAR(b->getLastCollisionNormal().y, -1, 1e-5);
    EXPECT_GE(countOf(printed(), "bump"), 1);
}

TEST_F(PhysicsTest, ActorsHitEachOtherAndEdgesWithNamesAndOppositeNormals) {
    physics()->updateGravity(0, 0);
    Sprite* left = ball("Left", 100, 180);
    Block* said = blk("blockControlPrint", {rep("valuePhysicsGetProperty", {lit("last collided with"), lit("self")})});
    Sprite* right = ball("Right", 300, 180, 0.5, {stack({blk("registerSpriteCollision"), said})});
    physics()->runSimulation();
    run(left, {blk("blockPhysicsSetLinearVelocityXY", {lit("10"), lit("0")})});
    frames(40);
    EXPECT_EQ(left->lastCollisionName(), "Right");
    EXPECT_EQ(left->lastActorCollisionName(), "Right");
    EXPECT_EQ(right->lastActorCollisionName(), "Left");
    engine::Vec2 l = left->getLastActorCollisionNormal(), r = right->getLastActorCollisionNormal();
    EXPECT_NEAR(l.x, -1, 1e-5);  // Left was hit from its right
    EXPECT_NEAR(r.x, 1, 1e-5);
    EXPECT_EQ(printed(), std::vector<std::string>{"Left"});

    // Right flies on into the right edge; the actor it last hit stays Left.
    frames(60);
    EXPECT_EQ(countOf(printed(), "right edge"), 1);
    EXPECT_EQ(right->lastActorCollisionName(), "Left");
}

TEST_F(PhysicsTest, ClonesGetBodiesWithTheSourcesSettingsButNeverStatic) {
    Sprite* source = ball("Ball", 100, 100);
    run(source, {blk("blockPhysicsSetStatic", {lit("true")}), blk("blockPhysicsSetDensity", {lit("3")}),
                 blk("blockPhysicsSetGeometry", {lit("rectangular")})});
    Sprite* clone = source->clone(false);
    ASSERT_NE(bodyOf(clone), nullptr);
    EXPECT_NE(bodyOf(clone), bodyOf(source));
    EXPECT_EQ(bodyOf(source)->GetType(), b2_staticBody);
    EXPECT_EQ(bodyOf(clone)->GetType(), b2_dynamicBody);
    EXPECT_EQ(bodyOf(clone)->GetFixtureList()->GetDensity(), 3.0f);
    EXPECT_EQ(bodyOf(clone)->GetFixtureList()->GetType(), b2Shape::e_polygon);
    // A hair aside: two circles with one centre would never push apart.
    b2Vec2 apart = bodyOf(clone)->GetPosition() - bodyOf(source)->GetPosition();
    EXPECT_GT(apart.Length(), 0);
    EXPECT_LT(apart.Length(), 0.002f);
}

TEST_F(PhysicsTest, ClonesMadeAtOnePointDoNotStayPiledThere) {
    Sprite* source = ball("Ball", 240, 200);
    for (int i = 0; i < 20; ++i) source->clone(false);
    for (int i = 0; i < rt->getSpriteCount(); ++i) rt->getSprite(i)->getSpriteObj()->spriteSetPosition(240, 100);
    physics()->runSimulation();
    frames(120);
    std::set<std::pair<double, double>> places;
    for (int i = 0; i < rt->getSpriteCount(); ++i) places.emplace(x(rt->getSprite(i)), y(rt->getSprite(i)));
    EXPECT_EQ(places.size(), 21u);
    // Spread out along the floor, a layer or two deep.
    EXPECT_LT(physics()->getWorld()->GetContactCount(), 21 * 6);
}

TEST_F(PhysicsTest, BlocksMovingAnActorMoveItsBodyAndStopIt) {
    Sprite* b = ball("Ball", 100, 100);
    physics()->runSimulation();
    frames(10);
    ASSERT_GT(bodyOf(b)->GetLinearVelocity().y, 0);
    b->getSpriteObj()->spriteSetPosition(300, 50);
    EXPECT_EQ(bodyOf(b)->GetPosition(), b2Vec2(10, 50.0f / 30));
    EXPECT_EQ(bodyOf(b)->GetLinearVelocity(), b2Vec2(0, 0));
    b->getSpriteObj()->spriteSetRotation(90);
    EXPECT_FLOAT_EQ(bodyOf(b)->GetAngle(), float(M_PI / 2));
    // A body the step leaves where the blocks put it keeps the actor exactly there.
    physics()->stopSimulation();
    run(b, {blk("blockPhysicsSetStatic", {lit("true")})});
    b->getSpriteObj()->spriteSetPosition(250, 70);
    physics()->runSimulation();
    frames(5);
    EXPECT_EQ(x(b), 250);
    EXPECT_EQ(b->getSpriteObj()->spriteGetRotation(), 90);

    // A new size rebuilds the body, keeping its place and angle.
    b->getSpriteObj()->spriteSetScale(1);
    EXPECT_EQ(bodyOf(b)->GetFixtureList()->GetShape()->m_radius, 40.0f / 30);
    EXPECT_EQ(bodyOf(b)->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(bodyOf(b)->GetAngle(), float(M_PI / 2));
    // A rotation style other than all around fixes the body's rotation.
    b->getSpriteObj()->spriteSetRotateLock(1);
    EXPECT_TRUE(bodyOf(b)->IsFixedRotation());
}

TEST_F(PhysicsTest, WithoutContinuousCollisionBodiesStillStayInsideTheWalls) {
    // A stage crammed with contacts steps without continuous collision; a
    // body it pushes through a wall comes back inside.
    physics()->setMaxContinuousContacts(-1);
    physics()->updateGravity(0, 0);
    Sprite* balls[] = {ball("Right", 466, 180, 0.25), ball("Down", 240, 346, 0.25), ball("Left", 14, 14, 0.25)};
    physics()->runSimulation();
    run(balls[0], {blk("blockPhysicsSetLinearVelocityXY", {lit("10000"), lit("0")})});
    run(balls[1], {blk("blockPhysicsSetLinearVelocityXY", {lit("0"), lit("10000")})});
    run(balls[2], {blk("blockPhysicsSetLinearVelocityXY", {lit("-10000"), lit("-10000")})});
    frames(3);
    physics()->setMaxContinuousContacts(Physics::MAX_CONTINUOUS_CONTACTS);
    for (Sprite* b : balls) {
        EXPECT_GE(x(b), 10 - 0.01) << b->getLabel();  // radius 10, touching the walls' faces 3 pixels in
        EXPECT_LE(x(b), 480 - 10 + 0.01) << b->getLabel();
        EXPECT_GE(y(b), 10 - 0.01) << b->getLabel();
        EXPECT_LE(y(b), 360 - 10 + 0.01) << b->getLabel();
    }
}

TEST_F(PhysicsTest, WallsFollowTheStageAndKeepTheirMaterial) {
    physics()->setStageFriction(0.9);
    physics()->setStageActive(false);
    rt->getStage()->setCanvasSize(600, 300);
    EXPECT_DOUBLE_EQ(physics()->getStageFriction(), 0.9);
    EXPECT_FALSE(physics()->isStageActive());
    int walls = 0;
    for (b2Body* body = physics()->getWorld()->GetBodyList(); body; body = body->GetNext()) {
        const char* name = physics()->edgeName(body);
        if (!name) continue;
        ++walls;
        b2AABB box;  // of the shape: a wall that is not active has no proxy
        body->GetFixtureList()->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        if (std::string(name) == "bottom edge") {
            EXPECT_NEAR(box.lowerBound.y + b2_polygonRadius, (300 - 3) / 30.0, 1e-5);  // 3 pixels into the stage
            EXPECT_NEAR(box.lowerBound.x + b2_polygonRadius, -300 / 30.0, 1e-5);
            EXPECT_NEAR(box.upperBound.x - b2_polygonRadius, 900 / 30.0, 1e-5);
        }
        if (std::string(name) == "left edge") {
            EXPECT_NEAR(box.upperBound.x - b2_polygonRadius, 3 / 30.0, 1e-5);
        }
    }
    EXPECT_EQ(walls, 4);
}

TEST_F(PhysicsTest, ACollideScriptMayMakeItsBodyStaticOrDeleteItsClone) {
    // Scripts started by contacts run after the step, where changing or
    // removing a body is safe (inside Box2D's step it aborts).
    Sprite* stopper = ball("Stopper", 100, 300, 0.5,
                           {stack({blk("registerSpriteCollision"), blk("blockPhysicsSetStatic", {lit("true")})})});
    Sprite* source =
        ball("Source", 300, 250, 0.5, {stack({blk("registerSpriteCollision"), blk("blockControlDeleteActor")})});
    Sprite* clone = source->clone(false);
    clone->getSpriteObj()->spriteSetPosition(380, 250);
    engine::RefPtr<Sprite> keep(clone);
    physics()->runSimulation();
    frames(120);
    EXPECT_EQ(bodyOf(stopper)->GetType(), b2_staticBody);
    EXPECT_EQ(rt->getSpriteByName(clone->getLabel().c_str()), nullptr);
    EXPECT_EQ(bodyOf(clone), nullptr);  // gone with its actor
    EXPECT_NE(rt->getSpriteByName("Source"), nullptr);  // not a clone: deleting does nothing
}

TEST_F(PhysicsTest, BodiesGoHoweverTheirActorGoesEvenDuringAContact) {
    physics()->runSimulation();
    Sprite* a = ball("A", 200, 300);
    Sprite* b = ball("B", 230, 300);  // overlapping: a contact begins at the first step
    engine::RefPtr<Sprite> keepA(a), keepB(b);

    // Removed between the step and the collision phase: its contacts go too.
    physics()->updateSimulation();
    ASSERT_GT(physics()->pendingContacts(), 0u);
    rt->removeSprite(b);
    EXPECT_EQ(bodyOf(b), nullptr);
    EXPECT_EQ(physics()->pendingContacts(), 0u);
    physics()->handleContacts();

    // Released without leaving the runtime's way: the display object takes
    // its body with it, and the next step does not read freed memory.
    ball("C", 230, 300);
    frames(1);
    std::size_t before = std::size_t(physics()->getWorld()->GetBodyCount());
    rt->getSprites()->removeObject(rt->getSpriteByName("C"));
    engine::AutoreleasePool::current().clear();  // C's last reference
    EXPECT_EQ(std::size_t(physics()->getWorld()->GetBodyCount()), before - 1);
    frames(5);

    // A reset mid-contact leaves no actor holding a body of the old world.
    Sprite* d = ball("D", 200, 300);
    engine::RefPtr<Sprite> keepD(d);
    frames(1);
    rt->reset();
    EXPECT_EQ(bodyOf(a), nullptr);
    EXPECT_EQ(bodyOf(d), nullptr);
    EXPECT_FALSE(physics()->isRunning());
    EXPECT_EQ(physics()->getWorld()->GetBodyCount(), 0);  // the new stage has no canvas yet
    EXPECT_EQ(physics()->getGravity(), b2Vec2(0, 10));
}

TEST_F(PhysicsTest, StoppingEveryScriptStopsTheSimulationAndActorsStay) {
    Sprite* b = ball("Ball", 240, 80, 0.5,
                     {stack({blk("registerFlagTrigger"), blk("blockPhysicsStart"),
                             withBody(blk("blockControlForever"), {blk("blockControlWait", {lit("1")})})})});
    rt->triggerFlag();
    frames(20);
    ASSERT_TRUE(physics()->isRunning());
    double stoppedAt = y(b);
    rt->stopScripts(nullptr, nullptr);
    EXPECT_FALSE(physics()->isRunning());
    frames(20);
    EXPECT_EQ(y(b), stoppedAt);
}

TEST_F(PhysicsTest, PlacingManyTilesInAFrameRebuildsTheirBodiesOnce) {
    TileLayer* tiles = rt->getStage()->getTileLayer();
    tiles->loadMap(std::vector<std::vector<int>>(3, std::vector<int>(6, 0)));
    EXPECT_EQ(physics()->getTileBodyCount(), 0u);
    for (int col = 0; col < 6; ++col) tiles->placeTile(col, 2, "castle");
    EXPECT_EQ(physics()->getTileBodyCount(), 0u);  // not yet: once, before the next step or drawing
    physics()->runSimulation();
    frames(1);
    EXPECT_EQ(physics()->getTileBodyCount(), 6u);
    EXPECT_DOUBLE_EQ(tiles->getFriction("castle tiles"), 0.5);
    tiles->setFriction("castle", 0.25);
    EXPECT_DOUBLE_EQ(tiles->getFriction("castle tiles"), 0.25);
    tiles->placeTile(0, 0, "castle");
    // A question about tile bodies sees the placement: rebuilt first (with
    // the tiles' own material again).
    EXPECT_DOUBLE_EQ(tiles->getFriction("castle"), 0.5);
    EXPECT_EQ(physics()->getTileBodyCount(), 7u);
}

// ------------------------------------------------------------ repeatability

namespace {

// Where every actor stands after 600 frames of the physics project.
std::vector<std::pair<double, double>> positionsAfter600Frames() {
    Runtime* rt = Runtime::sharedInstance();
    EXPECT_TRUE(project_test::loadProject("physics-balls"));
    rt->setPlaying(true);
    rt->startScripts();
    for (int i = 0; i < 600; ++i) project_test::stepFrame();
    std::vector<std::pair<double, double>> at;
    for (int i = 0; i < rt->getSpriteCount(); ++i) {
        SpriteObj* obj = rt->getSprite(i)->getSpriteObj();
        at.emplace_back(obj->spriteGetPositionX(), obj->spriteGetPositionY());
    }
    return at;
}

}  // namespace

TEST_F(PhysicsTest, TheSameProjectReloadedMovesExactlyTheSame) {
    std::vector<std::pair<double, double>> first = positionsAfter600Frames();
    ASSERT_GT(first.size(), 5u);  // balls and their clones
    std::vector<std::pair<double, double>> second = positionsAfter600Frames();
    EXPECT_EQ(first, second);
}
