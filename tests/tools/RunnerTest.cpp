// The headless runner: loading, the run loop, the state file and the error exits.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "ProjectRunner.h"
#include "engine/Log.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "support/TestSupport.h"

namespace {

std::string fixture(const std::string& name) { return quibly_test::sourceDir() + "/tests/fixtures/" + name; }

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    rapidjson::Document state;
};

// Runs `quibly-player run DIR ARGS... --state FILE` in-process.
RunResult run(const std::string& dir, std::vector<std::string> args = {}) {
    RunResult r;
    std::string stateDir = quibly_test::makeTempDir();
    std::string statePath = stateDir + "/state.json";
    args.insert(args.begin(), dir);
    if (std::find(args.begin(), args.end(), "--state") == args.end()) {
        args.push_back("--state");
        args.push_back(statePath);
    }
    std::ostringstream out;
    std::ostringstream err;
    r.status = player::runCommand(args, out, err);
    r.out = out.str();
    r.err = err.str();
    std::string text = quibly_test::readFile(statePath);
    if (!text.empty()) r.state.Parse(text.c_str());
    quibly_test::removeTree(stateDir);
    return r;
}

RunResult runProject(const std::string& name, std::vector<std::string> args = {}) {
    return run(fixture("projects/" + name), std::move(args));
}

std::vector<std::string> logOf(const rapidjson::Document& state) {
    std::vector<std::string> lines;
    for (const auto& line : state["log"].GetArray()) lines.emplace_back(line.GetString());
    return lines;
}

}  // namespace

TEST(Runner, MessagesAndWaitsInOrder) {
    RunResult r = runProject("messages");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(logOf(r.state), (std::vector<std::string>{"alice: go", "bob: go", "alice: finished", "stage: after go",
                                                         "bob: ping 5 from Stage", "stage: done"}));

    // A wait of 0.5 s ends on frame 30 of the virtual clock.
    RunResult w = runProject("wait");
    EXPECT_EQ(logOf(w.state), (std::vector<std::string>{"start", "half a second later"}));
    EXPECT_EQ(w.state["frames"].GetInt(), 31);
}

TEST(Runner, ProjectsThatCannotBeLoaded) {
    struct Case {
        std::string dir;
        std::string file;
        const char* reason;
    } cases[] = {
        {fixture("bad/no-such-folder"), fixture("bad/no-such-folder"), "no such project folder"},
        {fixture("projects/hello/index.json"), fixture("projects/hello/index.json"), "not a folder"},
        {fixture("bad/missing-index"), fixture("bad/missing-index/index.json"), "missing"},
        {fixture("bad/empty"), fixture("bad/empty/index.json"), "empty"},
        {fixture("bad/not-json"), fixture("bad/not-json/index.json"), "not JSON"},
        {fixture("bad/not-project"), fixture("bad/not-project/index.json"), "not a project"},
        {fixture("bad/not-project-object"), fixture("bad/not-project-object/index.json"), "not a project"},
    };
    for (const Case& c : cases) {
        // A good project first: nothing of it may be left after the failure.
        ASSERT_EQ(runProject("hello", {"--quiet"}).status, 0);
        RunResult r = run(c.dir);
        EXPECT_EQ(r.status, 2) << c.dir;
        EXPECT_NE(r.err.find(c.file + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(r.state.IsNull()) << "no state file after an error";
        runtime::Runtime* rt = runtime::Runtime::sharedInstance();
        EXPECT_EQ(rt->getSpriteCount(), 0) << c.dir;
        EXPECT_TRUE(rt->getBackground()->getVariables()->empty()) << c.dir;
        EXPECT_TRUE(rt->getFlagTriggers()->empty()) << c.dir;
    }
    RunResult badOption = run(fixture("projects/hello"), {"--frames", "x"});
    EXPECT_EQ(badOption.status, 2);
    EXPECT_NE(badOption.err.find("--frames"), std::string::npos);

    RunResult unwritable = runProject("hello", {"--quiet", "--state", "/no/such/folder/state.json"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("/no/such/folder/state.json"), std::string::npos);
}

