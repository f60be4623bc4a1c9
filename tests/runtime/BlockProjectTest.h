#pragma once
// A test that loads one of the hand-written block projects (tests/fixtures),
// presses play and drives it by messages, with the blocks' arguments in the
// project's global variables.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/BlockValue.h"
#include "runtime/ProjectFixtures.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Watcher.h"

namespace quibly_test {

class BlockProjectTest : public ::testing::Test {
protected:
    static runtime::Runtime* rt() { return runtime::Runtime::sharedInstance(); }

    void load(const std::string& folder) {
        ASSERT_TRUE(project_test::loadFolder(project_test::fixtureDir(folder))) << folder;
        rt()->setPlaying(true);
        log = std::make_unique<engine::ScopedLogCapture>();
    }
    void TearDown() override {
        log.reset();
        rt()->reset();
        engine::AutoreleasePool::current().clear();
    }

    runtime::Sprite* actor(const char* name) { return rt()->getSpriteByName(name); }
    runtime::SpriteObj* display(const char* name) { return actor(name) ? actor(name)->getSpriteObj() : nullptr; }

    void setVar(const char* name, runtime::BlockValue* value) {
        rt()->getBackground()->getVariables()->setObject(value, name);
    }
    void setNumber(const char* name, double value) { setVar(name, runtime::BlockValue::createDouble(value)); }
    void setText(const char* name, const std::string& value) { setVar(name, runtime::BlockValue::createString(value)); }
    runtime::BlockValue* var(const char* name) {
        return rt()->getBackground()->getVariables()->get<runtime::BlockValue>(name);
    }

    // The value text of the project's watcher of that name ("?" without one).
    std::string watched(const std::string& name) {
        for (int i = 0; i < rt()->getNumWatchers(); ++i)
            if (rt()->getWatcherAt(i)->getName() == name) return rt()->getWatcherAt(i)->getValueText();
        return "?";
    }

    // The message's scripts get their turns in the next frame.
    void send(const char* message) {
        rt()->broadcastEvent(message);
        project_test::stepFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) project_test::stepFrame();
    }
    // How often a line was logged (the print block logs its text) since load.
    long printed(const std::string& line) const {
        std::vector<std::string> lines = log->lines();
        return std::count(lines.begin(), lines.end(), line);
    }

    std::unique_ptr<engine::ScopedLogCapture> log;
};

}  // namespace quibly_test
