// Tilt to arrow keys: thresholds, skip counters per direction, key-up when
// level, and keys only while the project plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/TiltKeys.h"

namespace {

// Records what the tilt presses and releases instead of telling the runtime.
class RecordingTilt : public runtime::TiltKeys {
public:
    std::vector<std::string> log;
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

protected:
    void press(const char* key) override { log.push_back(std::string("press ") + key); }
    void release(const char* key) override { log.push_back(std::string("up ") + key); }
};

using Log = std::vector<std::string>;

TEST(TiltKeys, GentleTiltFiresOnEverySecondReadingSteepOnEvery) {
    struct Case {
        double x, y;
        const char* key;
        Log firesOnReadings;  // "1" for fired, "0" for skipped, per reading
    } cases[] = {
        {-0.5, 0, "left arrow", {"1", "0", "1", "0", "1"}},
        {0.5, 0, "right arrow", {"1", "0", "1", "0", "1"}},
        {0, 0.5, "up arrow", {"1", "0", "1", "0", "1"}},
        {0, -0.5, "down arrow", {"1", "0", "1", "0", "1"}},
        {-0.9, 0, "left arrow", {"1", "1", "1", "1", "1"}},
        {0, 0.8, "up arrow", {"1", "1", "1", "1", "1"}},
        // Just past the threshold the counter starts at 2, still one skip.
        {-0.26, 0, "left arrow", {"1", "0", "1", "0", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        RecordingTilt tilt;
        for (std::size_t i = 0; i < c.firesOnReadings.size(); ++i) {
            tilt.reading(c.x, c.y, true);
            Log got = tilt.take();
            // The other axis is level: both its arrows are released on every reading.
            Log pressed;
            for (const std::string& e : got)
                if (e.rfind("press ", 0) == 0) pressed.push_back(e);
            EXPECT_EQ(pressed.size(), c.firesOnReadings[i] == std::string("1") ? 1u : 0u) << "reading " << i;
            if (!pressed.empty()) {
                EXPECT_EQ(pressed[0], std::string("press ") + c.key);
            }
        }
    }
}

TEST(TiltKeys, CountersFollowTheTiltDepth) {
    struct Case {
        double x;
        int counter;
    } cases[] = {{-0.26, 2}, {-0.4, 2}, {-0.5, 1}, {-0.7, 1}, {-0.74, 0}, {-1.0, 0}};
    for (const Case& c : cases) {
        RecordingTilt tilt;
        tilt.reading(c.x, 0, true);
        EXPECT_EQ(tilt.getLeft(), c.counter) << c.x;
        tilt.reading(-c.x, 0, true);
        EXPECT_EQ(tilt.getRight(), c.counter) << -c.x;
    }
}

TEST(TiltKeys, LevelReleasesBothArrowsOfTheAxisInOrder) {
    RecordingTilt tilt;
    tilt.reading(-0.9, 0.9, true);
    EXPECT_EQ(tilt.take(), (Log{"press left arrow", "press up arrow"}));
    tilt.reading(0, 0, true);
    EXPECT_EQ(tilt.take(), (Log{"up left arrow", "up right arrow", "up up arrow", "up down arrow"}));
    // The threshold itself counts as level.
    tilt.reading(0.25, -0.25, true);
    EXPECT_EQ(tilt.take(), (Log{"up left arrow", "up right arrow", "up up arrow", "up down arrow"}));
}

TEST(TiltKeys, StoppedProjectFiresNothingButCountersRun) {
    RecordingTilt tilt;
    tilt.reading(-0.5, 0, false);
    tilt.reading(0, 0, false);
    EXPECT_TRUE(tilt.take().empty());
    EXPECT_EQ(tilt.getLeft(), 1);
    // Playing now: the counter set while stopped makes this reading a skip.
    tilt.reading(-0.5, 0, true);
    EXPECT_EQ(tilt.take(), (Log{"up up arrow", "up down arrow"}));
    EXPECT_EQ(tilt.getLeft(), 0);
    tilt.reading(-0.5, 0, true);
    EXPECT_EQ(tilt.take(), (Log{"press left arrow", "up up arrow", "up down arrow"}));
}

// The default keys go to the runtime: key state and key scripts.
class TiltRuntimeTest : public quibly_test::RuntimeTest {};

TEST_F(TiltRuntimeTest, PressesAndReleasesTheRuntimesKeys) {
    using namespace quibly_test;
    runtime::Sprite* s = actor("Cat", {stack({blk("registerKeyTrigger", {lit("left arrow")}),
                                              blk("blockVarChangeBy", {lit("n"), lit("1")})})});
    s->getVariables()->setObject(runtime::BlockValue::createInteger(0), "n");
    runtime::TiltKeys tilt;
    tilt.reading(-0.9, 0, true);
    EXPECT_TRUE(rt->isKeyPressed("left arrow"));
    frames(1);
    tilt.reading(0, 0, true);
    EXPECT_FALSE(rt->isKeyPressed("left arrow"));
    frames(1);
    EXPECT_EQ(s->getVariables()->get<runtime::BlockValue>("n")->getInteger(), 1);
}

}  // namespace
