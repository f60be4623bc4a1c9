// Motion blocks, run from hand-written projects: moves, turns, pointing,
// going to targets, gliding on exact frames, bouncing on every edge and corner
// with every rotation style, and the position and direction reporters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/BlockProjectTest.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"
#include "runtime/blocks/MotionBlocks.h"

using namespace runtime;
using project_test::stepFrame;

namespace {

// The "moves" project: actor A (80 x 80, centre in the middle) at the centre
// of a 480 x 360 stage, actor B at block point (100, 50); one message per block,
// its arguments in the global variables n, m and t.
class MotionTest : public quibly_test::BlockProjectTest {
protected:
    // The ASSERT checks are fatal: if actor A or its display object is absent, GoogleTest skips
    // the test body, so no test dereferences a null pointer here.
    void SetUp() override {
        load("motion/moves");
        a = actor("A");
        ASSERT_NE(a, nullptr);
        obj = a->getSpriteObj();
        ASSERT_NE(obj, nullptr);
    }
    // Both globals are written on every call. setNumbers(10) therefore also puts m back to 0, and
    // a value left from an earlier message cannot leak into the next one.
    void setNumbers(double n, double m = 0) {
        setNumber("n", n);
        setNumber("m", m);
    }
    // This one-argument version hides the inherited setText, so the base class has to be named in
    // the call.
    void setText(const std::string& t) { BlockProjectTest::setText("t", t); }
    // Block coordinates of A.
    double bx() { return obj->spriteGetPositionX() - 240; }
    // Stage y grows downwards from the top edge while block y grows upwards from the centre, so
    // the sign flips here but not in bx(). Stage (260, 170) reads as block (20, 10).
    double by() { return 180 - obj->spriteGetPositionY(); }

    Sprite* a = nullptr;
    SpriteObj* obj = nullptr;
};

// startDirection and direction are block directions, where 0 is up and 90 is right, not the
// rotation that the sprite stores.
struct MoveCase {
    const char* message;
    double startDirection;
    double n, m;
    double x, y, direction;  // afterwards, block coordinates
};

TEST_F(MotionTest, MovesAndTurnsLandWhereTheBlocksSay) {
    // Directions come back wrapped: turning 20 clockwise from 170 gives 190, reported as -170, and
    // pointing to 270 gives -90. An angle counts anticlockwise from the right, so direction = 90 -
    // angle, and angle 90 becomes direction 0.
    const MoveCase cases[] = {
        {"move", 90, 10, 0, 10, 0, 90},
        {"move", 0, 10, 0, 0, 10, 0},
        {"move", 180, 10, 0, 0, -10, 180},
        {"move", -90, 25, 0, -25, 0, -90},
        {"move", 45, std::sqrt(2.0) * 10, 0, 10, 10, 45},
        {"turn ccw", 90, 15, 0, 0, 0, 75},
        {"turn cw", 90, 15, 0, 0, 0, 105},
        {"turn cw", 170, 20, 0, 0, 0, -170},
        {"point", 90, -90, 0, 0, 0, -90},
        {"point", 90, 270, 0, 0, 0, -90},
        {"angle", 90, 90, 0, 0, 0, 0},
        {"angle", 90, 0, 0, 0, 0, 90},
        {"goto", 90, 30, -40, 30, -40, 90},
        {"change x", 90, 10, 0, 10, 0, 90},
        {"set x", 90, -50, 0, -50, 0, 90},
        {"change y", 90, 10, 0, 0, 10, 90},
        {"set y", 90, 70, 0, 0, 70, 90},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " from direction " + std::to_string(c.startDirection));
        // All cases share one actor, so position and rotation are reset before each message to
        // keep a case independent of the one before.
        obj->spriteSetPosition(240, 180);
        // Rotation 0 faces right, as direction 90 does, hence the offset of 90.
        obj->spriteSetRotation(c.startDirection - 90);
        setNumbers(c.n, c.m);
        send(c.message);
        // A tolerance is needed because sine and cosine leave tiny remainders where the table has
        // whole numbers, such as 10 along direction 45.
        EXPECT_NEAR(bx(), c.x, 1e-9);
        EXPECT_NEAR(by(), c.y, 1e-9);
        EXPECT_NEAR(obj->spriteGetDirection(), c.direction, 1e-9);
    }
}

TEST_F(MotionTest, ReportersGivePositionDirectionAndAngle) {
    setNumbers(-90);
    send("point");
    // Direction -90 minus 90 is -180, and the rotation is read back as 180.
    EXPECT_DOUBLE_EQ(obj->spriteGetRotation(), 180);
    setNumbers(30, -40);
    send("goto");
    // The variables x, y, dir and ang are read only after this message, which has to be sent again
    // after each change.
    send("report");
    EXPECT_EQ(var("x")->getType(), BlockValue::TYPE_DOUBLE);
    EXPECT_DOUBLE_EQ(var("x")->getDouble(), 30);
    EXPECT_DOUBLE_EQ(var("y")->getDouble(), -40);
    EXPECT_DOUBLE_EQ(var("dir")->getDouble(), -90);
    EXPECT_DOUBLE_EQ(var("ang")->getDouble(), 180);

    setNumbers(90);
    send("angle");
    send("report");
    EXPECT_DOUBLE_EQ(var("dir")->getDouble(), 0);
    EXPECT_DOUBLE_EQ(var("ang")->getDouble(), 90);
}

TEST_F(MotionTest, WatchersFollowEveryMoveAndTurn) {
    // The steps build on each other, so their order matters. With n fixed at 30, x goes 30, then
    // 60 by "change x", and the direction goes 90, 60 by "turn ccw", then 30 by "point".
    const std::pair<const char*, std::vector<std::string>> steps[] = {
        // The load's clean-up refreshed the direction watcher.
        {"goto", {"30", "-40", "90"}},      // n = 30, m = -40
        {"change x", {"60", "-40", "90"}},  // by n
        {"set y", {"60", "30", "90"}},
        {"turn ccw", {"60", "30", "60"}},
        {"point", {"60", "30", "30"}},
        // 30 along direction 30: x + 15, y + 15√3 = 55.98..., shown to a tenth.
        {"move", {"75", "56", "30"}},
    };
    setNumbers(30, -40);
    for (const auto& step : steps) {
        send(step.first);
        // All three watchers are compared after each step, so one that should have stayed put is
        // checked as well as the one that changed.
        std::vector<std::string> shown = {watched("x position"), watched("y position"), watched("direction")};
        EXPECT_EQ(shown, step.second) << step.first;
    }
}

// Unlike MoveCase, the result here is a rotation: clockwise degrees from the right, so the bottom
// edge is 90 and the top edge 270.
struct TowardsCase {
    const char* target;
    double startX, startY;  // block coordinates of A
    double rotation;        // afterwards
};

TEST_F(MotionTest, PointTowardsTargetsAndEdges) {
    // B stands at block (100, 50): 100 right and 50 up from the centre.
    const double towardsB = std::atan2(-50.0, 100.0) * 180 / 3.141592653589793 + 360;
    // The y difference to B is negative because stage y grows downwards. atan2(-50, 100) is about
    // -26.57 degrees, and adding 360 gives about 333.43.
    const TowardsCase cases[] = {
        {"B", 0, 0, towardsB},
        {"B", 0, 50, 33},   // level with B: kept
        {"B", 100, 0, 33},  // straight below B: kept
        {"nobody", 0, 0, 33},
        {"left edge", 0, 0, 180},
        {"right edge", 0, 0, 0},
        {"top edge", 0, 0, 270},
        {"bottom edge", 0, 0, 90},
    };
    for (const TowardsCase& c : cases) {
        SCOPED_TRACE(c.target);
        obj->spriteSetPosition(240 + c.startX, 180 - c.startY);
        // No target in the table leads to 33, so finding it afterwards means that the block left
        // the rotation alone.
        obj->spriteSetRotation(33);
        setText(c.target);
        send("towards");
        EXPECT_NEAR(obj->spriteGetRotation(), c.rotation, 1e-9);
    }
}

struct GoTowardsCase {
    const char* target;
    double x, y;  // afterwards, block coordinates, from (10, 20)
};

TEST_F(MotionTest, GoTowardsTargetsAndEdges) {
    const GoTowardsCase cases[] = {
        {"B", 100, 50},
        {"nobody", 10, 20},
        {"left edge", -240, 20},
        {"right edge", 240, 20},
        {"top edge", 10, 180},
        {"bottom edge", 10, -180},
    };
    for (const GoTowardsCase& c : cases) {
        SCOPED_TRACE(c.target);
        // Stage (250, 160) is block (10, 20). Neither value is 0, so an edge target that wrongly
        // reset the other coordinate would show.
        obj->spriteSetPosition(250, 160);
        setText(c.target);
        send("go towards");
        EXPECT_DOUBLE_EQ(bx(), c.x);
        EXPECT_DOUBLE_EQ(by(), c.y);
    }
}

TEST_F(MotionTest, RotationStyleTexts) {
    const std::pair<const char*, int> cases[] = {
        {"left-right", 1}, {"don't rotate", 2}, {"all around", 0}, {"sideways", 0}};
    for (const auto& c : cases) {
        setText(c.first);
        send("style");
        EXPECT_EQ(obj->spriteGetRotateLock(), c.second) << c.first;
    }
}

// The pen's drawing surface gets the trail of a moving actor whose pen is down.
std::vector<std::vector<double>> g_trails;
// A plain function cannot capture a local, so the segments go to a namespace-level vector, each as
// start x, start y, end x, end y in stage coordinates.
void recordTrail(Sprite*, double x0, double y0, double x1, double y1) { g_trails.push_back({x0, y0, x1, y1}); }

TEST_F(MotionTest, MovesDrawTrailsOnlyWithThePenDown) {
    setPenTrailDrawer(recordTrail);
    g_trails.clear();
    setNumbers(10);
    // With the pen up this still moves A from 240 to 250, which is why the first expected trail
    // starts at x = 250.
    send("change x");
    EXPECT_TRUE(g_trails.empty());
    a->setPenDown(true);
    send("change x");   // stage (250, 180) → (260, 180)
    setNumbers(10);
    send("change y");   // → (260, 170)
    setNumbers(0, 0);
    send("goto");       // → (240, 180)
    setText("B");
    send("towards");    // turns: no trail
    setPenTrailDrawer(nullptr);
    const std::vector<std::vector<double>> expected = {
        {250, 180, 260, 180}, {260, 180, 260, 170}, {260, 170, 240, 180}};
    EXPECT_EQ(g_trails, expected);
}

// ------------------------------------------------------------ bounce

struct BounceCase {
    const char* where;
    double x, y, rotation;       // before, stage coordinates
    double x1, y1, rotation1;    // after one bounce
    double x2, y2, rotation2;    // after a second
};

// At x = 35 the left edge of A is at -5, so a bounce puts the centre at 40. Rotation 180 becomes
// 0, but a rotation already facing in is kept. The side edges mirror r to 180 - r, the top and
// bottom to 360 - r: top-left goes from 225 to 315 at the left edge, then to 45 at the top on the
// second call.
TEST_F(MotionTest, BounceAtEveryEdgeAndCornerWithEveryStyle) {
    // A is 80 x 80 with its centre in the middle: its edges are 40 from it.
    const BounceCase cases[] = {
        {"left, facing out", 35, 180, 180, 40, 180, 0, 40, 180, 0},
        {"left, facing in", 35, 180, 0, 40, 180, 0, 40, 180, 0},
        {"top, facing out", 240, 30, 270, 240, 40, 90, 240, 40, 90},
        {"top, facing in", 240, 30, 90, 240, 40, 90, 240, 40, 90},
        {"right, facing out", 450, 180, 0, 440, 180, 180, 440, 180, 180},
        {"right, facing in", 450, 180, 180, 440, 180, 180, 440, 180, 180},
        {"bottom, facing out", 240, 340, 90, 240, 320, 270, 240, 320, 270},
        {"bottom, facing in", 240, 340, 270, 240, 320, 270, 240, 320, 270},
        // Corners: one edge per call, left and top before right and bottom.
        {"top-left", 30, 30, 225, 40, 30, 315, 40, 40, 45},
        {"top-right", 450, 30, 315, 450, 40, 45, 440, 40, 135},
        {"bottom-left", 30, 340, 135, 40, 340, 45, 40, 320, 315},
        {"bottom-right", 450, 340, 45, 440, 340, 135, 440, 320, 225},
        {"inside", 240, 180, 30, 240, 180, 30, 240, 180, 30},
    };
    // Positions and rotations are expected to be the same in every style; only the way the node is
    // shown differs.
    for (int style : {0, 1, 2}) {
        for (const BounceCase& c : cases) {
            SCOPED_TRACE(std::string(c.where) + ", style " + std::to_string(style));
            obj->spriteSetRotateLock(style);
            obj->spriteSetPosition(c.x, c.y);
            obj->spriteSetRotation(c.rotation);
            send("bounce");
            EXPECT_DOUBLE_EQ(obj->spriteGetPositionX(), c.x1);
            EXPECT_DOUBLE_EQ(obj->spriteGetPositionY(), c.y1);
            EXPECT_NEAR(obj->spriteGetRotation(), c.rotation1, 1e-9);
            // After a single edge this second bounce must change nothing; in a corner it deals
            // with the edge that the first call left over.
            send("bounce");
            EXPECT_DOUBLE_EQ(obj->spriteGetPositionX(), c.x2);
            EXPECT_DOUBLE_EQ(obj->spriteGetPositionY(), c.y2);
            EXPECT_NEAR(obj->spriteGetRotation(), c.rotation2, 1e-9);
            // How the node shows it follows the style.
            bool facingLeft = c.rotation2 > 90 && c.rotation2 < 270;
            // The bounds are strict, so an actor facing straight up or down (270 or 90) is not
            // flipped.
            EXPECT_EQ(obj->isFlipX(), style == 1 && facingLeft);
            // Only style 0 turns the node itself. In styles 1 and 2 it stays at 0 while the
            // sprite's own rotation still changes.
            EXPECT_NEAR(obj->getRotation(), style == 0 ? c.rotation2 : 0, 1e-4);
        }
    }
}

TEST_F(MotionTest, BounceCountsTheActorsSize) {
    // Half of 80 is 40 wide, so at x = 10 the left edge is at -10 and the bounce moves the centre
    // to 20. Using the unscaled size would give 40.
    obj->spriteSetScale(0.5);  // edges 20 from the centre
    obj->spriteSetPosition(10, 180);
    obj->spriteSetRotation(180);
    send("bounce");
    EXPECT_DOUBLE_EQ(obj->spriteGetPositionX(), 20);
    EXPECT_DOUBLE_EQ(obj->spriteGetRotation(), 0);
}

// ------------------------------------------------------------ glide

class GlideTest : public quibly_test::BlockProjectTest {
protected:
    void SetUp() override {
        load("motion/glide");
        obj = display("A");
    }
    long glided() const { return printed("glided"); }
    SpriteObj* obj = nullptr;
};

TEST_F(GlideTest, ArrivesExactlyOnTheFirstStepAfterTheTime) {
    rt()->triggerFlag();
    // Taken before the first step, so that elapsed counts from the moment the glide reads its
    // arguments.
    const double start = Utils::now();
    stepFrame();  // the first call reads the arguments and does not move
    EXPECT_DOUBLE_EQ(obj->spriteGetPositionX(), 240);
    EXPECT_DOUBLE_EQ(obj->spriteGetPositionY(), 180);
    bool arrived = false;
    // The frame limit makes a glide that never ends fail at the arrived check instead of looping
    // forever.
    for (int frame = 1; frame < 70 && !arrived; ++frame) {
        // Read before stepping, so the expected position uses the clock as the step finds it.
        double elapsed = Utils::now() - start;
        stepFrame();
        // The last step usually comes a little late, yet the target must be hit exactly. Plain
        // interpolation at 1010 ms would overshoot to x = 341.
        if (elapsed >= 1000) {
            EXPECT_DOUBLE_EQ(obj->spriteGetPositionX(), 340);
            EXPECT_DOUBLE_EQ(obj->spriteGetPositionY(), 130);
            arrived = true;
        } else {
            SCOPED_TRACE(frame);
            // The path is linear, 100 right and 50 up in 1000 ms; at 500 ms the actor is at stage
            // (290, 155).
            EXPECT_NEAR(obj->spriteGetPositionX(), 240 + 100 * elapsed / 1000, 1e-9);
            EXPECT_NEAR(obj->spriteGetPositionY(), 180 - 50 * elapsed / 1000, 1e-9);
            EXPECT_EQ(glided(), 0);
        }
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(glided(), 1);
}

// The script runs on to its print within a single step, and the actor is still at the centre
// afterwards.
TEST_F(GlideTest, ZeroSecondsFinishesAtOnceWithoutMoving) {
    rt()->broadcastEvent("zero");
    stepFrame();
    EXPECT_DOUBLE_EQ(obj->spriteGetPositionX(), 240);
    EXPECT_DOUBLE_EQ(obj->spriteGetPositionY(), 180);
    EXPECT_EQ(glided(), 1);
}

TEST_F(GlideTest, APathStartedKeepsItsCourseWhenTheActorIsMoved) {
    rt()->triggerFlag();
    const double start = Utils::now();
    stepFrame();
    // The glide must still be under way after these steps, since the formula below has no limit at
    // 1000 ms.
    for (int i = 0; i < 29; ++i) stepFrame();
    // A glide that added increments to the current position would continue from 0. The check
    // expects x back on the original line, computed from the start point and the elapsed time.
    obj->spriteSetPosition(0, 0);  // another block moves it meanwhile
    double elapsed = Utils::now() - start;
    stepFrame();
    EXPECT_NEAR(obj->spriteGetPositionX(), 240 + 100 * elapsed / 1000, 1e-9);
}

}  // namespace
