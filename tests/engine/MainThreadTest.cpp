// The main-thread rule: which thread it is, how a test binds another, and
// (in the checked build) the abort when another thread touches an object.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/Core.h"
#include "engine/MainThread.h"
#include "engine/Node.h"

using namespace engine;

namespace {

bool onMainThreadFrom(std::function<bool()> ask) {
    bool answer = false;
    std::thread([&] { answer = ask(); }).join();
    return answer;
}

}  // namespace

TEST(MainThreadTest, TheProgramsThreadUntilATestBindsAnother) {
    EXPECT_TRUE(isMainThread());
    EXPECT_FALSE(onMainThreadFrom([] { return isMainThread(); }));
    EXPECT_TRUE(onMainThreadFrom([] {
        ScopedMainThread here;
        return isMainThread();
    }));
    EXPECT_TRUE(isMainThread());  // bound back when the scope ended
}

#if defined(QUIBLY_CHECKED) && QUIBLY_CHECKED
TEST(MainThreadDeathTest, TheCheckedBuildAbortsOnATouchFromAnotherThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, std::function<void(Node*, Node*)>> touches[] = {
        {"retain", [](Node* node, Node*) { node->retain(); }},
        {"release", [](Node* node, Node*) { node->release(); }},
        {"autorelease", [](Node* node, Node*) { node->autorelease(); }},
        {"addChild", [](Node* node, Node* child) { node->addChild(child); }},
    };
    AutoreleasePool pool;
    Node* node = Node::create();
    Node* child = Node::create();
    for (const auto& touch : touches) {
        EXPECT_DEATH(std::thread([&] { touch.second(node, child); }).join(), "touched off the main thread")
            << touch.first;
    }
}

TEST(MainThreadDeathTest, EngineAssertAbortsInTheCheckedBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedLogCapture log;  // the line still reaches standard error
    EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3, "arithmetic"), "Assert failed: arithmetic \\(1 \\+ 1 == 3\\)");
}
#endif
