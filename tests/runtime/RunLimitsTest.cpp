// The interpreter's caps (runtime/RunLimits.h), lowered so that a few steps
// reach them: the project goes on, and each cap is logged once per run
// however often it is reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "runtime/RunLimits.h"
#include "runtime/RuntimeFixture.h"

using namespace runtime;
using namespace quibly_test;

namespace {

Label* call(const char* name, const std::vector<Label*>& arguments = {}) {
    return rep("valueControlCall", arguments, name);
}
Block* repeat(const char* times, const std::vector<Block*>& body) {
    return withBody(blk("blockControlRepeat", {lit(times)}), body);
}
Block* onStart(const std::vector<Block*>& blocks) {
    std::vector<Block*> all = {blk("registerFlagTrigger")};
    all.insert(all.end(), blocks.begin(), blocks.end());
    return stack(all);
}
// Keeps its turn: the whole body runs within a frame or two.
Block* atOnce(const std::vector<Block*>& body) { return withBody(blk("blockControlRequestBlocking"), body); }

int count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& line : lines) n += line == text;
    return n;
}

class RunLimitsTest : public RuntimeTest {
protected:
    BlockValue* variable(Sprite* actor, const char* name) { return actor->getVariables()->get<BlockValue>(name); }

    ScopedRunLimits limits;
};

}  // namespace

TEST_F(RunLimitsTest, CommandRecursionStopsTheScriptAtTheDepthCap) {
    runLimits().maxStackDepth = 500;
    Block* deeper = stack({blk("registerFunction", {}, "deeper"), blk("blockControlCall", {}, "deeper")});
    Block* main = onStart({atOnce({blk("blockControlCall", {}, "deeper")})});
    Block* other = onStart({repeat("5", {blk("blockControlWait", {lit("0.01")})}), blk("blockControlPrint", {lit("other")})});
    actor("Cat", {deeper, main, other});
    for (int run = 0; run < 2; ++run) {
        rt->triggerFlag();
        frames(30);
    }
    // Each run: the recursing script stopped with its stack emptied, the
    // other one went on; one line for both runs.
    EXPECT_EQ(count(capture.lines(), "call depth limit of 500 reached: deeper stopped"), 1);
    EXPECT_EQ(count(capture.lines(), "other"), 2);
    EXPECT_FALSE(rt->isRunning());
    Script* recursing = rt->getFlagTriggers()->at<Script>(0);
    EXPECT_EQ(recursing->getStackSize(), 0u);
    EXPECT_FALSE(recursing->isRunning());
    engine::endRepeatedLogs();
    EXPECT_EQ(count(capture.lines(), "call depth limit: 2 times in this run"), 1);
}

TEST_F(RunLimitsTest, AReporterCallChainSharesOneDeadline) {
    // twice() returns twice() + twice(): without an end it calls itself two
    // times at every level until the depth runs out, far more calls than
    // could finish. At the outermost call's deadline every call of the chain
    // ends after the step it is in: the frame ends, and the script goes on.
    runLimits().reporterCallMs = 1;
    Block* twice = stack({blk("registerFunction", {}, "twice"),
                          blk("blockControlReturn", {rep("valueOpAdd", {call("twice"), call("twice")})})});
    Block* main = onStart({blk("blockControlPrint", {call("twice")}), blk("blockControlPrint", {lit("after")})});
    actor("Cat", {twice, main});
    rt->triggerFlag();
    frames();
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"too deep: twice", "0", "after"}));
    engine::endRepeatedLogs();
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.lines()[3].rfind("reporter calls too deep: ", 0), 0u) << capture.lines()[3];
}

TEST_F(RunLimitsTest, DoUntilDoneHoldsAFrameForItsTimeAndGoesOnInTheNext) {
    runLimits().heldFrameMs = 1;
    auto counting = [](const char* name) {
        return onStart({atOnce({withBody(blk("blockControlForever"), {blk("blockVarChangeBy", {lit(name), lit("1")})})})});
    };
    // Per frame, what one script does alone and what two do together.
    auto perFrame = [&](const std::vector<const char*>& names) {
        std::vector<Block*> scripts;
        for (const char* name : names) scripts.push_back(counting(name));
        Sprite* cat = actor("Cat", scripts);
        for (const char* name : names) cat->getVariables()->setObject(BlockValue::createInteger(0), name);
        rt->triggerFlag();
        std::vector<double> totals;
        for (int f = 0; f < 3; ++f) {
            frames();
            double total = 0;
            for (const char* name : names) total += variable(cat, name)->getDouble();
            totals.push_back(total);
        }
        rt->reset();
        return std::vector<double>{totals[1] - totals[0], totals[2] - totals[1]};
    };
    std::vector<double> one = perFrame({"n"});
    // The same work in every frame, on the virtual clock: far less than the
    // body could do, and never nothing.
    EXPECT_EQ(one[0], one[1]);
    EXPECT_GT(one[0], 100);
    EXPECT_LT(one[0], 200000);
    EXPECT_EQ(perFrame({"n"}), one);  // a second run does the same
    // Two such scripts share the frame's time: the second one's turns end
    // at their first read of the clock.
    std::vector<double> two = perFrame({"n", "m"});
    EXPECT_LE(two[1], one[1] + 19 * 8);
}
