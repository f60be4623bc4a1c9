/*
 * Checks the virtual and the real clock, the order and timing of scheduled callbacks, and the
 * delivery of notifications. The clock tests move time with advanceFrame or by reading nowMs in a
 * loop, while the scheduler tests pass a time step to update themselves and leave the clock alone.
 * Clock, scheduler and notification center are shared instances, so each test has to put back what
 * it changed: the clock returns to its default virtual start, timers are unscheduled and observers
 * removed.
 */
#include <gtest/gtest.h>

#include "engine/Core.h"

using namespace engine;

class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::instance().useVirtualTime(1000); }
    void TearDown() override { Clock::instance().useVirtualTime(); }
};

TEST_F(VirtualClockTest, FramesAreExactAndConstantWithinAFrame) {
    Clock& clock = Clock::instance();
    EXPECT_EQ(clock.nowMs(), 1000.0);
    EXPECT_EQ(clock.nowMs(), 1000.0);
    // The comparison is exact on purpose: a rounded frame length added sixty times could drift
    // away from 2000.
    for (int i = 0; i < 60; ++i) clock.advanceFrame();
    EXPECT_EQ(clock.nowMs(), 2000.0);  // 60 frames are exactly one second
    for (int i = 0; i < 3; ++i) clock.advanceFrame();
    EXPECT_NEAR(clock.nowMs(), 2050.0, 1e-6);
    EXPECT_EQ(clock.getFrameIndex(), 63);
    EXPECT_DOUBLE_EQ(clock.getFrameInterval(), 1.0 / 60);
}

TEST(VirtualClockDateTest, AFrameOnAWholeMillisecondReadsExactlyFromADateLikeStart) {
    // Every third frame falls on a whole millisecond; at the default start the
    // nanosecond count is far past a double's exact integers.
    Clock& clock = Clock::instance();
    // All these frame numbers are multiples of 3, so the whole-number division below loses
    // nothing: frame 3 gives 3 * 1000 / 60 = 50 ms.
    for (int64_t frame : {3, 15, 30, 60, 150, 3600, 216000}) {
        clock.useVirtualTime();
        for (int64_t i = 0; i < frame; ++i) clock.advanceFrame();
        const double expected = double(Clock::DEFAULT_VIRTUAL_START_MS + frame * 1000 / Clock::FRAMES_PER_SECOND);
        EXPECT_EQ(clock.nowMs(), expected) << "frame " << frame;
    }
    clock.useVirtualTime();
}

TEST_F(VirtualClockTest, GuardAdvancesBusyReadersAndTimeNeverGoesBack) {
    Clock& clock = Clock::instance();
    // No frame is advanced in the loop below, so it ends only because the clock moves itself on
    // after more than GUARD_READS readings in one frame.
    double deadline = clock.nowMs() + 50;  // wait far past the frame
    int reads = 0;
    while (clock.nowMs() < deadline) ++reads;
    EXPECT_GT(reads, Clock::GUARD_READS);
    double pushed = clock.nowMs();
    EXPECT_GE(pushed, 1050.0);
    clock.advanceFrame();  // the frame start (1016.67) is behind the reading
    EXPECT_GE(clock.nowMs(), pushed);
    // Guard resets each frame: a few reads stay constant again.
    double a = clock.nowMs();
    EXPECT_EQ(clock.nowMs(), a);
}

TEST(RealClockTest, ReadsTheWallClock) {
    Clock& clock = Clock::instance();
    clock.useRealTime();
    double now = clock.nowMs();
    // Virtual time is restored before the check, so a failure cannot leave later tests on the wall
    // clock.
    clock.useVirtualTime();
    EXPECT_GT(now, 1.6e12);
}

namespace {
struct Target : Ref {
    bool init() { return true; }
    void tick(float) { ++ticks; }
    int ticks = 0;
};
}  // namespace

class SchedulerTest : public ::testing::Test {
protected:
    // Runs before the targets are destroyed, so the scheduler is left with no entry for them and
    // no callback that refers to a finished test's locals.
    void TearDown() override { Scheduler::instance().unscheduleAll(); }
    Scheduler& s = Scheduler::instance();
    Target a, b, c;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrival) {
    std::string order;
    // Lower numbers run first, and equal ones in the order they were added: b at -1, then a and c,
    // both at 5.
    s.scheduleUpdate(&a, 5, [&](float) { order += "a"; });
    s.scheduleUpdate(&b, -1, [&](float) { order += "b"; });
    s.scheduleUpdate(&c, 5, [&](float) { order += "c"; });
    s.update(1.0 / 60);
    EXPECT_EQ(order, "bac");
}

TEST_F(SchedulerTest, RemovalAndAdditionDuringCallbacks) {
    std::string order;
    // In the first update b is removed before its turn, and c has to wait although its priority of
    // -5 comes before a. Only c is left for the second update, which gives "ac".
    s.scheduleUpdate(&a, 0, [&](float) {
        order += "a";
        s.unscheduleUpdate(&b);                                // takes effect at once
        s.scheduleUpdate(&c, -5, [&](float) { order += "c"; });  // from the next frame
        s.unscheduleUpdate(&a);                                // removes itself
    });
    s.scheduleUpdate(&b, 1, [&](float) { order += "b"; });
    s.update(1.0 / 60);
    EXPECT_EQ(order, "a");
    s.update(1.0 / 60);
    EXPECT_EQ(order, "ac");
}

TEST_F(SchedulerTest, TimersFireOnExactFrames) {
    int fired = 0, once = 0;
    // The last argument counts the repeats after the first call. With 0.5 s being 30 frames, the
    // calls come at 30, 60 and 90, and the 120 frames leave room for a fourth to show up.
    s.schedule(&a, "every", [&](float) { ++fired; }, 0.5, 2);  // 3 calls in all
    s.scheduleOnce(&b, "once", [&](float) { ++once; }, 1.0);
    std::vector<int> fireFrames;
    for (int frame = 1; frame <= 120; ++frame) {
        int before = fired;
        s.update(1.0 / 60);
        if (fired != before) fireFrames.push_back(frame);
        if (frame == 59) {
            EXPECT_EQ(once, 0);
        }
        if (frame == 60) {
            EXPECT_EQ(once, 1);
        }
    }
    EXPECT_EQ(fireFrames, (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(s.isScheduled(&b, "once"));
}

TEST_F(SchedulerTest, SelectorsPauseAndUnscheduleAll) {
    s.schedule(&a, &Target::tick, 0);
    EXPECT_TRUE(s.isScheduled(&a, &Target::tick));
    s.update(0.1);
    // A tick missed during the pause is not made up on resuming, so three updates give two ticks.
    s.pauseTarget(&a);
    s.update(0.1);
    s.resumeTarget(&a);
    s.update(0.1);
    EXPECT_EQ(a.ticks, 2);
    s.unscheduleAllForTarget(&a);
    s.update(0.1);
    EXPECT_EQ(a.ticks, 2);
}

TEST(NotificationCenterTest, PostReachesObserversUntilRemoved) {
    auto& center = NotificationCenter::instance();
    Target a, b;
    int hits = 0;
    // Removing an observer from inside its own callback must not keep b from getting the same
    // post.
    center.addObserver(&a, "ping", [&](Ref*) {
        ++hits;
        center.removeObserver(&a, "ping");
    });
    // Adds 10 when an object came with the post and 100 when none did, so the sum shows which
    // posts arrived: 1 + 10 from the first and 100 from the second.
    center.addObserver(&b, "ping", [&](Ref* o) { hits += o ? 10 : 100; });
    center.postNotification("ping", &a);
    center.postNotification("ping");
    EXPECT_EQ(hits, 1 + 10 + 100);
    center.removeAllObservers(&b);
    EXPECT_EQ(center.observerCount("ping"), 0u);
}

TEST_F(SchedulerTest, EveryFrameTimerGetsTheFramesTime) {
    std::vector<float> dts;
    // An interval of 0 means every update, and the callback receives that update's time step.
    s.schedule(&a, "each", [&](float dt) { dts.push_back(dt); }, 0);
    for (int i = 0; i < 3; ++i) s.update(1.0 / 60);
    ASSERT_EQ(dts.size(), 3u);
    for (float dt : dts) EXPECT_FLOAT_EQ(dt, 1.0f / 60);
}
