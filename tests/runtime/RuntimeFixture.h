#pragma once
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "runtime/Runtime.h"
#include "runtime/ScriptBuilder.h"

namespace quibly_test {

// A freshly reset runtime per test, with an event recorder listening.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts at frame 0: a test that spends time inside a frame
        // (the clock's guard) must not shorten the next one's waits.
        engine::Clock::instance().useVirtualTime();
        rt = runtime::Runtime::sharedInstance();
        rt->init("/tmp/quibly-runtime-test");
        rt->addRuntimeListener(&recorder);
        recorder.events.clear();
        recorder.pointers.clear();
    }
    void TearDown() override {
        rt->removeRuntimeListener(&recorder);
        rt->reset();
        engine::AutoreleasePool::current().clear();
        engine::endRepeatedLogs();  // each test is a run: a line written once is written again in the next
    }
    // Lines the print block wrote while capturing.
    std::vector<std::string> printed() const { return capture.lines(); }

    runtime::Runtime* rt = nullptr;
    EventRecorder recorder;
    engine::ScopedLogCapture capture;
};

}  // namespace quibly_test
