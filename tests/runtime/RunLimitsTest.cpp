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
