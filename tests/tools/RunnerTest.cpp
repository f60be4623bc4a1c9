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
#include "designer/RuntimeDialogs.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ResourcePaths.h"
#include "runtime/DialogPresenter.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "support/TestSupport.h"

namespace {

std::string fixture(const std::string& name) { return quibly_test::sourceDir() + "/tests/fixtures/" + name; }

// What one run leaves behind. The status starts at -1 so that a run that never set it cannot look
// like a success, and the state stays a JSON null when no state file could be read.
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
    // A caller may name its own state file. Then none is written at statePath, and the returned
    // state stays null even if the run succeeds.
    if (std::find(args.begin(), args.end(), "--state") == args.end()) {
        args.push_back("--state");
        args.push_back(statePath);
    }
    std::ostringstream out;
    std::ostringstream err;
    // Runs inside the test process, so the shared runtime can still be inspected after the call,
    // and whatever the test installed beforehand, such as dialogs, is in force.
    r.status = player::runCommand(args, out, err);
    r.out = out.str();
    r.err = err.str();
    // readFile() gives an empty string when the run wrote no file. Skipping the parse then keeps
    // the state null, which the tests of failed loads rely on.
    std::string text = quibly_test::readFile(statePath);
    if (!text.empty()) r.state.Parse(text.c_str());
    quibly_test::removeTree(stateDir);
    return r;
}

RunResult runProject(const std::string& name, std::vector<std::string> args = {}) {
    return run(fixture("projects/" + name), std::move(args));
}

// The state must be an object with a "log" array, so tests check the run's status before they call
// this.
std::vector<std::string> logOf(const rapidjson::Document& state) {
    std::vector<std::string> lines;
    for (const auto& line : state["log"].GetArray()) lines.emplace_back(line.GetString());
    return lines;
}

}  // namespace

TEST(Runner, StateFileOfASmallProject) {
    RunResult r = runProject("hello");
    // Stops here on a failed run, because the reads below need a state that was really written.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Hello, world\n");
    const rapidjson::Document& s = r.state;
    ASSERT_TRUE(s.IsObject());
    EXPECT_TRUE(s["frames"].IsInt());
    EXPECT_EQ(s["frames"].GetInt(), 1);
    EXPECT_TRUE(s["elapsedMs"].IsNumber());
    EXPECT_TRUE(s["idle"].GetBool());

    const rapidjson::Value& stage = s["stage"];
    EXPECT_TRUE(stage["variables"]["score"].IsInt());
    EXPECT_EQ(stage["variables"]["score"].GetInt(), 42);
    EXPECT_STREQ(stage["variables"]["greeting"].GetString(), "hi 3");
    EXPECT_EQ(stage["background"].GetInt(), 2);
    EXPECT_STREQ(stage["backgroundName"].GetString(), "night");
    EXPECT_TRUE(stage["lists"].IsObject());

    ASSERT_EQ(s["actors"].Size(), 2u);
    const rapidjson::Value& cat = s["actors"][0];
    EXPECT_STREQ(cat["name"].GetString(), "Cat");
    EXPECT_EQ(cat["x"].GetDouble(), 10);
    EXPECT_EQ(cat["y"].GetDouble(), -20);
    EXPECT_EQ(cat["direction"].GetDouble(), 90);
    EXPECT_EQ(cat["size"].GetDouble(), 100);
    EXPECT_EQ(cat["costume"].GetInt(), 2);
    EXPECT_STREQ(cat["costumeName"].GetString(), "cat-b");
    EXPECT_TRUE(cat["visible"].GetBool());
    EXPECT_EQ(cat["layer"].GetInt(), 1);
    EXPECT_STREQ(cat["say"].GetString(), "");
    EXPECT_FALSE(cat["isClone"].GetBool());
    EXPECT_EQ(cat["variables"]["lives"].GetInt(), 3);
    const rapidjson::Value& bag = cat["lists"]["bag"];
    // The size is asserted before the elements are read by index.
    ASSERT_EQ(bag.Size(), 4u);
    // RapidJSON tells whole numbers from those written with a fraction, so these checks show that
    // the file keeps int, double and bool values apart instead of writing all of them alike.
    EXPECT_TRUE(bag[1].IsInt());
    EXPECT_TRUE(bag[2].IsDouble());
    EXPECT_TRUE(bag[3].IsBool());
    const rapidjson::Value& dog = s["actors"][1];
    EXPECT_EQ(dog["direction"].GetDouble(), 180);
    EXPECT_EQ(dog["size"].GetDouble(), 50);
    EXPECT_FALSE(dog["visible"].GetBool());
    EXPECT_EQ(logOf(s), std::vector<std::string>{"Hello, world"});

    // Exactly the fields the state file has, in its order.
    std::vector<std::string> keys;
    // RapidJSON keeps members in the order of the file, so comparing the lists catches a missing,
    // an added and a moved field alike.
    for (auto it = s.MemberBegin(); it != s.MemberEnd(); ++it) keys.emplace_back(it->name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"frames", "elapsedMs", "idle", "stage", "actors", "log"}));
    std::vector<std::string> actorKeys;
    for (auto it = cat.MemberBegin(); it != cat.MemberEnd(); ++it) actorKeys.emplace_back(it->name.GetString());
    EXPECT_EQ(actorKeys, (std::vector<std::string>{"name", "x", "y", "direction", "size", "costume", "costumeName",
                                                   "visible", "layer", "say", "isClone", "variables", "lists"}));
}

// Covers scripts loaded from a file, whose results show up in the variables, a list and the log.
// With --quiet the log line is missing from the output but still present in the state.
TEST(Runner, ControlOperatorAndVariableRowsFromAFile) {
    RunResult r = runProject("counter", {"--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");  // --quiet
    const rapidjson::Value& vars = r.state["stage"]["variables"];
    EXPECT_TRUE(vars["count"].IsDouble());  // "change by" makes a double
    EXPECT_EQ(vars["count"].GetDouble(), 10);
    EXPECT_STREQ(vars["parity"].GetString(), "even");
    EXPECT_EQ(vars["total"].GetDouble(), 100);
    EXPECT_EQ(r.state["stage"]["lists"]["items"].Size(), 10u);
    EXPECT_EQ(logOf(r.state), std::vector<std::string>{"count=10 even total=100"});
    EXPECT_TRUE(r.state["idle"].GetBool());
}

TEST(Runner, ClonesAreListedAndDeletedOnesPurged) {
    RunResult r = runProject("clones");
    ASSERT_EQ(r.status, 0) << r.err;
    const rapidjson::Value& actors = r.state["actors"];
    // Asserted because the checks below index up to actors[2].
    ASSERT_EQ(actors.Size(), 3u);  // Ball, Ball1, Ball2; Ball3 deleted itself
    EXPECT_FALSE(actors[0]["isClone"].GetBool());
    EXPECT_STREQ(actors[1]["name"].GetString(), "Ball1");
    EXPECT_TRUE(actors[1]["isClone"].GetBool());
    EXPECT_STREQ(actors[2]["name"].GetString(), "Ball2");
    // Each clone has its own copy of the variables and lists.
    EXPECT_EQ(actors[0]["variables"]["id"].GetInt(), 0);
    // Read as doubles, which accepts an int as well, so the check is on the value and not on how
    // the number is stored.
    EXPECT_EQ(actors[1]["variables"]["id"].GetDouble(), 1);
    EXPECT_EQ(actors[2]["variables"]["id"].GetDouble(), 2);
    // The source keeps one entry while the second clone has two, which could not be if they shared
    // one list.
    EXPECT_EQ(actors[0]["lists"]["trail"].Size(), 1u);
    EXPECT_EQ(actors[2]["lists"]["trail"].Size(), 2u);
    EXPECT_EQ(actors[2]["costume"].GetInt(), 2);  // the source's costume
    // The counter is 3 although only two clones remain: the one that deleted itself had been
    // counted too.
    EXPECT_EQ(r.state["stage"]["variables"]["clones"].GetDouble(), 3);
    EXPECT_EQ(logOf(r.state), std::vector<std::string>{"last clone Ball3"});
}

TEST(Runner, MessagesAndWaitsInOrder) {
    RunResult r = runProject("messages");
    ASSERT_EQ(r.status, 0) << r.err;
    // The order is the point here. Both receivers log "go" before alice finishes, and the stage's
    // "after go" comes only after that.
    EXPECT_EQ(logOf(r.state), (std::vector<std::string>{"alice: go", "bob: go", "alice: finished", "stage: after go",
                                                         "bob: ping 5 from Stage", "stage: done"}));

    // A wait of 0.5 s ends on frame 30 of the virtual clock.
    RunResult w = runProject("wait");
    EXPECT_EQ(logOf(w.state), (std::vector<std::string>{"start", "half a second later"}));
    // The clock runs 60 frames a second, so 0.5 s is 30 frames; the run reports one more than
    // that.
    EXPECT_EQ(w.state["frames"].GetInt(), 31);
}

TEST(Runner, AsksAsAWindowDoes) {
    // The player command runs with the app's dialogs: a one-choice question
    // continues by itself after the hint (5 s) and its time (1 s); a typed
    // one shows as speech over the input band and waits, as nobody types.
    engine::FileUtils& files = engine::FileUtils::instance();
    // The paths are copied because the next call replaces them in the shared FileUtils.
    const std::vector<std::string> paths = files.getSearchPaths();
    engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
    editor::installRuntimeDialogs();
    // At 60 frames a second the cap of 600 is 10 s. The first question needs 5 + 1 = 6 s, or 360
    // frames, so the run gets past it and on to the typed question.
    RunResult r = runProject("ask-headless", {"--max-frames", "600"});
    // The presenter and the paths are put back before the first ASSERT. A failed ASSERT leaves the
    // test at once and would otherwise pass these settings on to the tests that follow.
    runtime::DialogPresenter::set(nullptr);
    files.setSearchPaths(paths);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Go\n");
    // The open question keeps its script waiting, so the project never becomes idle and the run
    // ends at the cap, with the question still in the speech text.
    EXPECT_FALSE(r.state["idle"].GetBool());
    EXPECT_EQ(r.state["frames"].GetInt(), 600);
    EXPECT_STREQ(r.state["actors"][0]["say"].GetString(), "Your name?");
}

TEST(Runner, FramesCapsTurboAndSeeds) {
    RunResult ten = runProject("forever", {"--frames", "10"});
    EXPECT_EQ(ten.state["frames"].GetInt(), 10);
    EXPECT_FALSE(ten.state["idle"].GetBool());
    double normal = ten.state["stage"]["variables"]["ticks"].GetDouble();
    // 10 frames × 19 passes = 190 ticks. The exact number is checked, so a change to the turns per
    // frame shows up here.
    EXPECT_EQ(normal, 190);  // 19 turns a frame, one loop pass each

    // The project loops for ever, so a run until idle can end only at the cap.
    RunResult capped = runProject("forever", {"--until-idle", "--max-frames", "25"});
    EXPECT_EQ(capped.state["frames"].GetInt(), 25);
    EXPECT_FALSE(capped.state["idle"].GetBool());

    RunResult turbo = runProject("forever", {"--frames", "10", "--turbo"});
    // Turbo must do more than ten times the work in the same 10 frames, that is, over 1900 ticks.
    // The exact count is left open.
    EXPECT_GT(turbo.state["stage"]["variables"]["ticks"].GetDouble(), normal * 10);

    // Zero is a valid length: the project is loaded and its state written, but no script has had a
    // turn, so ticks keeps its starting value.
    RunResult zero = runProject("forever", {"--frames", "0"});
    EXPECT_EQ(zero.state["frames"].GetInt(), 0);
    EXPECT_EQ(zero.state["stage"]["variables"]["ticks"].GetInt(), 0);

    // Each call loads and runs the project afresh, so equal rolls for equal seeds show that
    // nothing carries over from the run before.
    auto roll = [](const char* seed) {
        return runProject("random", {"--seed", seed, "--quiet"}).state["stage"]["variables"]["roll"].GetInt();
    };
    EXPECT_EQ(roll("7"), roll("7"));
    // Two seeds may in general land on the same number. If the random generator or the range
    // changes, this pair may have to be replaced.
    EXPECT_NE(roll("7"), roll("8"));
}

TEST(Runner, UnknownBlocksDoNothingAndAreLoggedOnce) {
    // Must exist before the run, so that the messages logged during loading and running are
    // captured.
    engine::ScopedLogCapture log;
    RunResult r = runProject("unknown-blocks", {"--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(logOf(r.state), (std::vector<std::string>{"before", "after"}));
    EXPECT_STREQ(r.state["stage"]["variables"]["after"].GetString(), "still running");
    int lines = 0;
    // Adds 1 for each captured line that contains the block's name. The total must be exactly 1:
    // none would mean a silent skip, and more would mean repeated messages.
    for (const std::string& line : log.lines()) lines += line.find("blockTeleportToMoon") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(Runner, ProjectsThatCannotBeLoaded) {
    // The file is the path the message must name. It is the index.json for a folder that exists,
    // and the given path itself when that is absent or is not a folder.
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
        // The colon and space must follow the path directly, so a longer path that merely begins
        // the same way does not match.
        EXPECT_NE(r.err.find(c.file + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // The first line break must be the last character, so the message is exactly one finished
        // line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(r.state.IsNull()) << "no state file after an error";
        // The runs share this process and this runtime. The hello project has just left sprites
        // and stage variables in it, so empty collections here show that the failed load cleared
        // them.
        runtime::Runtime* rt = runtime::Runtime::sharedInstance();
        EXPECT_EQ(rt->getSpriteCount(), 0) << c.dir;
        EXPECT_TRUE(rt->getBackground()->getVariables()->empty()) << c.dir;
        EXPECT_TRUE(rt->getFlagTriggers()->empty()) << c.dir;
    }
    RunResult badOption = run(fixture("projects/hello"), {"--frames", "x"});
    EXPECT_EQ(badOption.status, 2);
    EXPECT_NE(badOption.err.find("--frames"), std::string::npos);

    // A project that runs but whose state cannot be written ends with status 1, unlike the 2 for
    // bad options and projects that do not load. As --state is given here, run() does not add its
    // own.
    RunResult unwritable = runProject("hello", {"--quiet", "--state", "/no/such/folder/state.json"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("/no/such/folder/state.json"), std::string::npos);
}

// The other tests call runCommand() directly. This one starts the built program, so it also covers
// the way from its command line to the real output streams and exit code.
TEST(Runner, TheExecutable) {
    std::string dir = quibly_test::makeTempDir();
    std::string state = dir + "/state.json";
    // Runs the program through the shell with its two streams sent to files, which each call
    // overwrites. Returns the exit code, or -1 if the process did not end normally, a value no
    // exit code can have.
    auto shell = [&](const std::string& args, std::string& out, std::string& err) {
        std::string command = std::string(QUIBLY_PLAYER_BIN) + " " + args + " >" + dir + "/out 2>" + dir + "/err";
        int status = std::system(command.c_str());
        out = quibly_test::readFile(dir + "/out");
        err = quibly_test::readFile(dir + "/err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    std::string err;
    EXPECT_EQ(shell("run " + fixture("projects/hello") + " --state " + state, out, err), 0) << err;
    EXPECT_EQ(out, "Hello, world\n");
    // Searches the raw text instead of parsing it, so it also requires the file to be written
    // without a space after the colon.
    EXPECT_NE(quibly_test::readFile(state).find("\"score\":42"), std::string::npos);

    EXPECT_EQ(shell("run " + fixture("bad/not-json"), out, err), 2);
    EXPECT_NE(err.find("bad/not-json/index.json: not JSON"), std::string::npos) << err;

    EXPECT_EQ(shell("run --help", out, err), 0);
    EXPECT_NE(out.find("--until-idle"), std::string::npos);
    quibly_test::removeTree(dir);
}
