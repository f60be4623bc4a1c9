/*
 * Pins down the order of work within a runtime frame. Tests register small entries under a phase
 * and a name, step the frame and compare what the entries wrote to `ran` with what the scripts
 * printed. Together they show that phases run in order, that an idle project stops early, and that
 * cleaning up and changing level wait for the frame's end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Frame.h"
#include "runtime/PrintingScripts.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/Sprite.h"
#include "support/TestSupport.h"

using namespace runtime;
using namespace quibly_test;

namespace {

// Entries a test adds to the runtime's frame, taken out again after it.
class FrameTest : public RuntimeTest {
protected:
    // Entries capture the fixture and locals of the test body by reference, so they must leave the
    // shared frame before a later test steps it.
    void TearDown() override {
        for (const std::string& name : added) rt->getFrame().remove(name);
        RuntimeTest::TearDown();
    }
    // The name is noted even if the entry is refused or replaces one of the same name, so TearDown
    // may remove a name that is no longer there.
    void add(Phase phase, const std::string& name, Frame::Entry entry) {
        rt->getFrame().add(phase, name, std::move(entry));
        added.push_back(name);
    }
    std::vector<std::string> added;
    std::vector<std::string> ran;
};

}  // namespace

// The purge entry is added first but runs after physics: the phase decides, not the order of
// adding.
TEST_F(FrameTest, EntriesRunPhaseByPhaseAndWhatWasDeferredLast) {
    Frame& frame = rt->getFrame();
    add(Phase::PURGE, "test purge", [&] {
        ran.push_back("purge");
        frame.defer([&] { ran.push_back("deferred"); });
        EXPECT_EQ(ran.back(), "purge");  // not yet: the frame runs
    });
    add(Phase::PHYSICS, "test physics", [&] { ran.push_back("physics"); });
    add(Phase::PEN, "test pen", [&] { ran.push_back("pen"); });
    add(Phase::PHYSICS, "test pen", [&] { ran.push_back("pen, moved"); });  // a name is one entry
    // The deferred phase takes no entries of its own: "never" does not appear in `ran`, and the
    // phase's line in describe stays empty.
    add(Phase::DEFERRED, "test refused", [&] { ran.push_back("never"); });
    actor("Cat", {foreverPrinting("x")});
    // Without the flag the project would be idle and the frame would end before the purge phase.
    rt->triggerFlag();
    frames();
    EXPECT_EQ(ran, (std::vector<std::string>{"physics", "pen, moved", "purge", "deferred"}));
    // The forever script prints once a turn, so one frame shows as many lines as it has turns.
    EXPECT_EQ(count(printed(), "x"), Runtime::NORMAL_TURNS_PER_FRAME);

    // Outside the frame a deferred request runs at once.
    bool now = false;
    frame.defer([&] { now = true; });
    EXPECT_TRUE(now);

    std::vector<std::string> phases = frame.describe();
    ASSERT_EQ(phases.size(), PHASE_COUNT);
    // Entries of one phase are listed in running order, the runtime's own first; "test pen"
    // appears here because adding it again moved it.
    EXPECT_EQ(phases.front(), "physics: physics step test physics test pen");
    EXPECT_EQ(phases[static_cast<std::size_t>(Phase::TURNS)], "turns: turns");
    EXPECT_EQ(phases.back(), "deferred:");
}

TEST_F(FrameTest, AnIdleProjectsFrameEndsAfterItsTurnsPhase) {
    add(Phase::PHYSICS, "test physics", [&] { ran.push_back("physics"); });
    add(Phase::COSTUMES, "test costumes", [&] { ran.push_back("costumes"); });
    add(Phase::PURGE, "test purge", [&] { ran.push_back("purge"); });
    frames();
    EXPECT_EQ(ran, (std::vector<std::string>{"physics"}));
    EXPECT_EQ(recorder.events.back(), "stopped");

    // After the flag the frame goes on, running nothing.
    ran.clear();
    rt->triggerFlag();
    frames();
    EXPECT_EQ(ran, (std::vector<std::string>{"physics", "costumes", "purge"}));
}

TEST_F(FrameTest, StopAllEndsEveryScriptAtOnceAndCleansUpWhenTheFrameEnds) {
    Sprite* cat = actor("Cat", {stack({blk("registerFlagTrigger"), blk("blockVarSet", {lit("v"), lit("5")}),
                                       blk("blockControlStopAll")}),
                                foreverPrinting("later")});
    // Both the value and its default are set, because the clean-up is seen as v going from 5 back
    // to 0.
    cat->getVariables()->setObject(BlockValue::createInteger(0), "v");
    cat->getVarDefaults()->setObject(BlockValue::createInteger(0), "v");
    add(Phase::END_OF_CYCLE, "test variable", [&] {
        ran.push_back(cat->getVariables()->get<BlockValue>("v")->getStdString());
    });
    rt->triggerFlag();
    frames();
    EXPECT_EQ(count(printed(), "later"), 0);  // stopped before its turn
    EXPECT_FALSE(rt->isRunning());
    EXPECT_EQ(ran, (std::vector<std::string>{"5"}));  // the clean-up waited for the frame's end
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("v")->getStdString(), "0");
}

TEST_F(FrameTest, ALevelAskedForByAStepIsReadWhenTheFrameEnds) {
    std::string dir = makeTempDir();
    std::filesystem::create_directories(dir + "/level/1");
    writeFile(dir + "/level/1/index.json", R"({"v": 2, "project": {"levels": [{"name": "Start"}, {"name": "One"}], "currentLevel": 1, "sprites": [{"label": "L1", "scripts": [
        {"func": "registerFlagTrigger", "next": {"func": "blockControlPrint",
                                                 "values": [{"type": "string", "value": "level 1 started"}]}}]}]}})");
    rt->init(dir.c_str());
    actor("A", {stack({blk("registerFlagTrigger"), blk("blockLooksSetLevel", {lit("1")}), printing("after")}),
                foreverPrinting("old")});
    // This runs after the level block in the same frame, so it shows which project is still loaded
    // at that point.
    add(Phase::END_OF_CYCLE, "test actors", [&] {
        ran.push_back(rt->getSpriteByName("A") ? "A" : rt->getSpriteByName("L1") ? "L1" : "none");
    });
    rt->triggerFlag();
    frames();
    EXPECT_EQ(ran, (std::vector<std::string>{"A"}));  // the old project lasts the frame
    EXPECT_EQ(count(printed(), "old"), 0);             // but nothing of it runs on
    EXPECT_EQ(count(printed(), "after"), 0);
    EXPECT_EQ(rt->getSpriteByName("A"), nullptr);
    ASSERT_NE(rt->getSpriteByName("L1"), nullptr);
    EXPECT_EQ(rt->getCurrentLevel(), 1);
    // Nobody triggers the flag again: the loaded level starts its own flag script. The test's
    // entry also survives the change of project and now finds L1.
    frames();
    EXPECT_EQ(count(printed(), "level 1 started"), 1);
    EXPECT_EQ(ran.back(), "L1");
    removeTree(dir);
}
