// Animation blocks, run from the hand-written project animation/timed on
// the virtual clock: every timed row at exact frames (its start, half-way,
// the last frame before the end and the first after it) with its done hat
// once; bad durations and targets; costume cycles; waiting, asking and
// stopping by name, "all" and the full stop; the clock's wrap; skeleton
// animations waited for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Boxed.h"
#include "engine/Clock.h"
#include "runtime/AppResources.h"
#include "runtime/Animation.h"
#include "runtime/BlockProjectTest.h"
#include "runtime/Costume.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"

using namespace runtime;

namespace {

// Actor A (80 × 80) at the centre of a 480 × 360 stage, with the costumes
// box, walk1, walk2, walk3, jump; Hero, a Male skeleton character. The
// blocks read the global variables; "done" counts the done hats of the name
// "glide", "anyDone" those of any name.
class AnimationTest : public quibly_test::BlockProjectTest {
public:
    // What the cases' tables read.
    double bx() const { return obj->spriteGetPositionX() - 240; }
    double by() const { return 180 - obj->spriteGetPositionY(); }
    double ghost() const {
        engine::Dictionary* record = a->getFilter("ghost");
        auto* value = record ? dynamic_cast<engine::Integer*>(record->objectForKey("value")) : nullptr;
        return value ? static_cast<double>(value->getValue()) : 0;
    }
    SpriteObj* obj = nullptr;

protected:
    void SetUp() override {
        resources = std::make_unique<quibly_test::ScopedAppResources>();
        load("animation/timed");
        a = actor("A");
        hero = actor("Hero");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(hero, nullptr);
        obj = a->getSpriteObj();
    }
    // A back at the centre, unturned, full size, without effects and animations.
    void resetActor() {
        a->clearAnimations();
        obj->spriteSetPosition(240, 180);
        obj->spriteSetRotation(0);
        obj->spriteSetScale(1);
        a->clearFilters();
        a->setCostume(0);
        setNumber("done", 0);
        setNumber("anyDone", 0);
    }
    std::string costume() const { return a->getCostume(a->getCurrentCostume())->getName(); }
    double done() { return var("done")->getDouble(); }
    // Frames stepped until the line is printed (limit + 1 when it is not).
    int framesUntilPrinted(const std::string& line, int limit = 300) {
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (printed(line) > 0) return n;
        }
        return limit + 1;
    }

    void TearDown() override {
        BlockProjectTest::TearDown();
        resources.reset();
    }

    std::unique_ptr<quibly_test::ScopedAppResources> resources;  // Hero's rig
    Sprite* a = nullptr;
    Sprite* hero = nullptr;
};

struct Observed {
    double first, second;
};

struct TimedCase {
    const char* message;
    double x, y, p;  // the sockets' variables (the control points are set apart)
    double startRotation;
    std::function<Observed(AnimationTest&)> read;
    Observed atStart, halfWay, atEnd;
};

Observed place(AnimationTest& t) { return {t.bx(), t.by()}; }

TEST_F(AnimationTest, TimedRowsReachTheirTargetsOnExactFrames) {
    auto rotation = [](AnimationTest& t) { return Observed{t.obj->spriteGetRotation(), 0}; };
    auto scale = [](AnimationTest& t) { return Observed{t.obj->spriteGetScale(), 0}; };
    auto ghost = [](AnimationTest& t) { return Observed{t.ghost(), 0}; };
    // The Bézier curve from the centre over (0, 100) and (100, 100) to
    // (100, 0) is at (50, 75) half-way.
    const TimedCase cases[] = {
        {"move to", 100, -60, 0, 0, place, {0, 0}, {50, -30}, {100, -60}},
        {"move by", 100, -60, 0, 0, place, {0, 0}, {50, -30}, {100, -60}},
        {"scale to", 0, 0, 200, 0, scale, {1, 0}, {1.5, 0}, {2, 0}},
        {"scale by", 0, 0, 50, 0, scale, {1, 0}, {1.25, 0}, {1.5, 0}},
        {"rotate by", 0, 0, 90, 0, rotation, {0, 0}, {45, 0}, {90, 0}},
        {"rotate to", 0, 0, -90, 0, rotation, {0, 0}, {315, 0}, {270, 0}},
        {"rotate to", 0, 0, 10, 350, rotation, {350, 0}, {180, 0}, {10, 0}},  // anticlockwise by 340
        {"rotate to", 0, 0, 350, 10, rotation, {10, 0}, {180, 0}, {350, 0}},  // clockwise by 340
        {"bezier to", 100, 0, 0, 0, place, {0, 0}, {50, 75}, {100, 0}},
        {"bezier by", 100, 0, 0, 0, place, {0, 0}, {50, 75}, {100, 0}},
        {"effect to", 0, 0, 100, 0, ghost, {0, 0}, {50, 0}, {100, 0}},
        {"effect by", 0, 0, 40, 0, ghost, {0, 0}, {20, 0}, {40, 0}},
        {"simple move to", 100, -60, 0, 0, place, {0, 0}, {50, -30}, {100, -60}},
        {"simple move by", 100, -60, 0, 0, place, {0, 0}, {50, -30}, {100, -60}},
        {"simple scale to", 0, 0, 200, 0, scale, {1, 0}, {1.5, 0}, {2, 0}},
        {"simple scale by", 0, 0, 50, 0, scale, {1, 0}, {1.25, 0}, {1.5, 0}},
        {"simple rotate by", 0, 0, 90, 0, rotation, {0, 0}, {45, 0}, {90, 0}},
        {"simple rotate to", 0, 0, -90, 0, rotation, {0, 0}, {315, 0}, {270, 0}},
        {"simple bezier to", 100, 0, 0, 0, place, {0, 0}, {50, 75}, {100, 0}},
        {"simple bezier by", 100, 0, 0, 0, place, {0, 0}, {50, 75}, {100, 0}},
        {"simple effect to", 0, 0, 100, 0, ghost, {0, 0}, {50, 0}, {100, 0}},
        {"simple effect by", 0, 0, 40, 0, ghost, {0, 0}, {20, 0}, {40, 0}},
    };
    setNumber("cx1", 0);
    setNumber("cy1", 100);
    setNumber("cx2", 100);
    setNumber("cy2", 100);
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.p));
        resetActor();
        obj->spriteSetRotation(c.startRotation);
        setNumber("x", c.x);
        setNumber("y", c.y);
        setNumber("p", c.p);
        auto expect = [&](Observed want) {
            Observed got = c.read(*this);
            EXPECT_NEAR(got.first, want.first, 1e-3);
            EXPECT_NEAR(got.second, want.second, 1e-3);
        };
        send(c.message);  // the block runs, and the animation takes its first step at t = 0
        expect(c.atStart);
        frames(30);       // t = 500 ms
        expect(c.halfWay);
        frames(29);       // t = 983 ms: not over yet
        EXPECT_EQ(a->getNumAnimations("glide"), 1);
        frames(1);        // t = 1000 ms: at the target, and over
        expect(c.atEnd);
        EXPECT_EQ(a->getNumAnimations(nullptr), 0);
        EXPECT_EQ(done(), 0);  // the done hat runs in the next frame's turns
        frames(3);
        EXPECT_EQ(done(), 1);
        expect(c.atEnd);
    }
}

TEST_F(AnimationTest, EasingShapesThePathAndWatchersFollowIt) {
    setNumber("x", 100);
    setNumber("y", 0);
    const std::pair<const char*, double> eases[] = {
        {"easeInQuad", 25}, {"easeOutQuad", 75}, {"easeOutBounce", 76.5625}, {"easeBounceOut", 76.5625}};
    for (const auto& e : eases) {
        SCOPED_TRACE(e.first);
        resetActor();
        setText("ease", e.first);
        send("move to");
        frames(30);
        EXPECT_NEAR(bx(), e.second, 1e-3);
        EXPECT_NEAR(std::stod(watched("x position")), e.second, 0.05);  // shown to a tenth
        EXPECT_EQ(watched("y position"), "0");
        frames(40);
    }
}

// Not a number, infinite (1e39 is in single precision) or not above zero:
// nothing starts, nothing moves and no done hat fires.
TEST_F(AnimationTest, BadDurationsAndTargetsStartNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Bad {
        const char* message;
        const char* variable;
        double number;
        const char* text;  // instead of the number when set
    };
    const Bad cases[] = {
        {"move to", "secs", 0, nullptr},        {"move to", "secs", -1, nullptr},
        {"move to", "secs", 0, "abc"},          {"move to", "secs", inf, nullptr},
        {"move to", "secs", 1e39, nullptr},     {"move to", "x", 0, "abc"},
        {"move to", "x", inf, nullptr},         {"move to", "y", 1e39, nullptr},
        {"move by", "x", 1e39, nullptr},        {"bezier to", "cy2", 0, "abc"},
        {"rotate by", "p", inf, nullptr},       {"scale to", "p", 0, "abc"},
        {"effect to", "p", 1e39, nullptr},      {"switch", "secs", inf, nullptr},
        {"switch", "fps", 0, "abc"},            {"simple move to", "secs", 0, nullptr},
        {"simple rotate to", "p", inf, nullptr},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " with " + c.variable + " " + (c.text ? c.text : std::to_string(c.number)));
        resetActor();
        setNumber("secs", 1);
        setNumber("x", 10);
        setNumber("y", 10);
        setNumber("p", 10);
        setNumber("fps", 30);
        if (c.text) setText(c.variable, c.text);
        else setNumber(c.variable, c.number);
        send(c.message);
        EXPECT_EQ(a->getNumAnimations(nullptr), 0);
        frames(3);
        EXPECT_EQ(bx(), 0);
        EXPECT_EQ(obj->spriteGetRotation(), 0);
        EXPECT_EQ(obj->spriteGetScale(), 1);
        EXPECT_EQ(done(), 0);
        EXPECT_EQ(var("anyDone")->getDouble(), 0);
    }
}

// Curves that swing or overshoot by a change near the largest float make
// values that are no number; those frames leave the actor where it is.
TEST_F(AnimationTest, NoNonFiniteValueReachesTheActor) {
    setNumber("x", 3e38);
    setNumber("y", -3e38);
    for (const char* ease : {"easeInElastic", "easeOutElastic", "easeInOutElastic", "easeInBack", "easeOutBack"}) {
        SCOPED_TRACE(ease);
        resetActor();
        setText("ease", ease);
        for (const char* message : {"move to", "move by", "bezier to"}) {
            send(message);
            for (int i = 0; i < 61; ++i) {
                frames(1);
                ASSERT_TRUE(std::isfinite(obj->spriteGetPositionX()) && std::isfinite(obj->spriteGetPositionY()))
                    << message << " at frame " << i;
            }
        }
    }
}

TEST_F(AnimationTest, AnimationsStackAndTheFirstAddedHasTheLastWord) {
    setNumber("x", 100);
    setNumber("y", 0);
    resetActor();
    send("move by");
    send("move by");  // one frame later: both end within a frame of each other
    frames(61);
    EXPECT_NEAR(bx(), 200, 1e-3);

    resetActor();
    setNumber("x", 100);
    send("move to");
    setNumber("x", -100);
    send("move to");
    frames(10);
    EXPECT_GT(bx(), 0);  // the first one's path
}

TEST_F(AnimationTest, CostumeCyclesStepThroughTheirGroup) {
    // 30 frames a second for 1 s over walk1 … walk3, from the costume box.
    resetActor();
    setNumber("secs", 1);
    setNumber("fps", 30);
    setText("prefix", "walk");
    send("switch");
    std::vector<std::string> shown;
    for (int i = 0; i < 64; ++i) {
        if (shown.empty() || shown.back() != costume()) shown.push_back(costume());
        frames(1);
    }
    ASSERT_EQ(shown.size(), 30u);  // box, then a change at each of the frame numbers 1 … 29
    EXPECT_EQ(shown[0], "box");
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], "walk" + std::to_string((i - 1) % 3 + 1)) << i;
    EXPECT_EQ(done(), 1);

    // The same group again restarts the cycle's clock and takes the new
    // duration; another group replaces it without its done hat.
    resetActor();
    send("switch");
    frames(30);
    setNumber("secs", 2);
    setText("name", "again");  // the refreshed cycle keeps its own name
    send("switch");
    frames(100);
    EXPECT_EQ(a->getNumAnimations("glide"), 1);
    frames(40);
    EXPECT_EQ(a->getNumAnimations(nullptr), 0);
    EXPECT_EQ(done(), 1);
    setNumber("done", 0);
    setText("name", "glide");
    setNumber("secs", 1);
    send("switch");
    setText("prefix", "jump");
    setText("name", "other");
    send("switch");
    frames(80);
    EXPECT_EQ(done(), 0);
    EXPECT_EQ(costume(), "jump");

    // The row of fixed arguments; and one pass, unnamed, 3 costumes at 30 a second.
    resetActor();
    setText("prefix", "walk");
    setText("name", "glide");
    send("animate");
    frames(70);
    EXPECT_EQ(done(), 1);
    resetActor();
    send("animate once");
    EXPECT_EQ(a->getNumAnimations(""), 1);
    frames(7);
    EXPECT_EQ(a->getNumAnimations(nullptr), 0);
    EXPECT_EQ(costume(), "walk2");
}

TEST_F(AnimationTest, WaitingAskingAndStoppingByName) {
    resetActor();
    setNumber("x", 100);
    send("move to");  // "glide"
    setText("name", "spin");
    setNumber("p", 90);
    send("rotate by");
    send("running");
    EXPECT_EQ(var("r"), BlockValue::getTrue());

    // Stopping one name leaves the other; its done hats fire once.
    setText("name", "glide");
    send("stop");
    frames(1);
    EXPECT_EQ(done(), 1);
    EXPECT_EQ(a->getNumAnimations("spin"), 1);
    send("running");
    EXPECT_EQ(var("r"), BlockValue::getFalse());
    setText("name", "any");
    send("running");
    EXPECT_EQ(var("r"), BlockValue::getTrue());

    // A name that does not run fires its done hats anyway.
    double anyBefore = var("anyDone")->getDouble();
    setText("name", "nothing");
    send("stop");
    frames(1);
    EXPECT_EQ(var("anyDone")->getDouble(), anyBefore + 1);

    // "all" removes everything, each name's hats once.
    setText("name", "glide");
    send("move to");
    setText("name", "all");
    anyBefore = var("anyDone")->getDouble();
    send("stop");
    frames(1);
    EXPECT_EQ(a->getNumAnimations(nullptr), 0);
    EXPECT_EQ(done(), 2);
    EXPECT_EQ(var("spinDone")->getDouble(), 1);
    // Both names start the one "any" script in the same frame: it runs once.
    EXPECT_EQ(var("anyDone")->getDouble(), anyBefore + 1);

    // The wait ends with the animation it names.
    resetActor();
    setText("name", "glide");
    send("move to");
    send("wait");
    int waited = framesUntilPrinted("waited");
    EXPECT_EQ(waited, 60);
}

TEST_F(AnimationTest, TheFullStopRemovesAnimationsWithoutTheirDoneHats) {
    resetActor();
    setNumber("x", 100);
    send("move to");
    frames(10);
    double stoppedAt = bx();
    send("stop all");
    frames(70);
    EXPECT_EQ(a->getNumAnimations(nullptr), 0);
    EXPECT_EQ(done(), 0);
    EXPECT_EQ(var("anyDone")->getDouble(), 0);
    EXPECT_NEAR(bx(), stoppedAt, 1e-9);
    EXPECT_FALSE(rt()->isRunning());
}

TEST_F(AnimationTest, TimeReporterCountsTheGroupAndTheSkeletonsLength) {
    const std::pair<const char*, double> times[] = {{"walk", 0.1}, {"walk1", 1 / 30.0}, {"box", 1 / 30.0}, {"nothing", 0}};
    for (const auto& t : times) {
        setText("prefix", t.first);
        send("time");
        EXPECT_NEAR(var("t")->getDouble(), t.second, 1e-9) << t.first;
    }
    setText("prefix", "Jump");
    send("hero time");
    EXPECT_NEAR(var("t")->getDouble(), 0.8, 1e-6);
}

TEST_F(AnimationTest, SkeletonAnimationsAreWaitedForTheirLength) {
    // Jump lasts 0.8 s: 775 ms are waited for at full speed, so the block
    // finishes (and the print after it runs) 47 frames on; Walk plays
    // Side Walk (1 s). A speed below zero waits as long as its magnitude,
    // and a speed that is no number is ignored.
    struct SkeletonCase {
        const char* prefix;
        double speed;  // percent
        const char* speedText;
        int frames;
    };
    const SkeletonCase cases[] = {
        {"Jump", 100, nullptr, 47}, {"Jump", 200, nullptr, 24}, {"Jump", -200, nullptr, 24},
        {"Walk", 100, nullptr, 59}, {"Jump", 0, "abc", 47},
    };
    for (const SkeletonCase& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " at " + (c.speedText ? c.speedText : std::to_string(c.speed)));
        setNumber("p", 100);
        send("hero speed");
        if (c.speedText) setText("p", c.speedText);
        else setNumber("p", c.speed);
        send("hero speed");
        setText("prefix", c.prefix);
        log->clear();
        send("hero animate and wait");
        EXPECT_EQ(hero->getCurrentAnimation(), c.prefix);
        EXPECT_EQ(framesUntilPrinted("hero animated"), c.frames);
    }
    // A cycle with the character's animation's name plays that animation at
    // fps / 30 of its speed.
    setText("prefix", "Wave");
    setNumber("fps", 60);
    setNumber("secs", 1);
    send("hero switch");
    EXPECT_EQ(hero->getCurrentAnimation(), "Wave");
    EXPECT_FLOAT_EQ(hero->getAnimationSpeed(), 2);
}

TEST_F(AnimationTest, CostumeActorsAnimateAndWaitOnePass) {
    resetActor();
    setText("prefix", "walk");
    send("animate and wait");
    std::vector<std::string> shown{costume()};
    for (int i = 0; i < 20 && printed("animated") == 0; ++i) {
        frames(1);
        if (shown.back() != costume()) shown.push_back(costume());
    }
    // 100 ms for three costumes at 30 a second.
    EXPECT_EQ(printed("animated"), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"box", "walk1", "walk2"}));
}

// The clock's milliseconds modulo 2^31 wrap every 24.9 days: an animation
// and the timer running across the wrap go on where they were.
class AnimationWrapTest : public AnimationTest {
protected:
    void SetUp() override {
        // 300 ms before the wrap.
        engine::Clock::instance().useVirtualTime(823LL * 2147483648LL - 300);
        AnimationTest::SetUp();
    }
    void TearDown() override {
        AnimationTest::TearDown();
        engine::Clock::instance().useVirtualTime();
    }
};

TEST_F(AnimationWrapTest, AnimationsAndTheTimerRunAcrossTheClocksWrap) {
    resetActor();
    rt()->resetTimer();
    setNumber("x", 100);
    send("move to");
    frames(30);
    EXPECT_NEAR(bx(), 50, 1e-3);
    EXPECT_NEAR(rt()->getElapsedTimerSeconds(), 0.5, 0.02);
    frames(29);
    EXPECT_EQ(a->getNumAnimations(nullptr), 1);
    frames(1);
    EXPECT_NEAR(bx(), 100, 1e-3);
    EXPECT_EQ(a->getNumAnimations(nullptr), 0);
}

}  // namespace
