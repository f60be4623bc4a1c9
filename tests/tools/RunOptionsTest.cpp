// The command line of `quibly-player run`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunOptions.h"

using player::RunOptions;
using player::parseRunOptions;

namespace {

// Parses a line that must be accepted. A refusal is recorded as a failure with its message, and
// the options are still returned, so the caller's own checks run too.
RunOptions parsed(const std::vector<std::string>& args) {
    RunOptions options;
    std::string error;
    EXPECT_TRUE(parseRunOptions(args, options, error)) << error;
    return options;
}

}  // namespace

TEST(RunOptions, DefaultsRunUntilIdleWithTheCap) {
    RunOptions o = parsed({"proj"});
    EXPECT_EQ(o.projectDir, "proj");
    // With only a folder given, the run ends when the project is idle, and maxFrames bounds a
    // project that never gets there.
    EXPECT_TRUE(o.untilIdle);
    EXPECT_EQ(o.maxFrames, 100000);
    EXPECT_FALSE(o.turbo);
    EXPECT_FALSE(o.hasSeed);
    EXPECT_FALSE(o.quiet);
    EXPECT_TRUE(o.stateFile.empty());
}

TEST(RunOptions, EveryOption) {
    // Options stand both before and after the folder, and "-7" must be taken as the value of
    // --seed although it starts with a dash.
    RunOptions o = parsed({"--turbo", "proj", "--seed", "-7", "--state", "out.json", "--quiet", "--frames", "30"});
    EXPECT_EQ(o.projectDir, "proj");
    EXPECT_EQ(o.frames, 30);
    // Giving --frames switches the run from stopping when idle to a fixed length, which is why the
    // two options exclude each other when both are given.
    EXPECT_FALSE(o.untilIdle);
    EXPECT_TRUE(o.turbo);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.stateFile, "out.json");
    EXPECT_TRUE(o.quiet);

    RunOptions idle = parsed({"proj", "--until-idle", "--max-frames", "5"});
    EXPECT_TRUE(idle.untilIdle);
    EXPECT_EQ(idle.maxFrames, 5);
    EXPECT_TRUE(parsed({"--help"}).help);
}

TEST(RunOptions, RefusesWhatCannotBeRun) {
    struct Case {
        std::vector<std::string> args;
        const char* reasonContains;
    } cases[] = {
        {{}, "no project folder"},
        {{"proj", "--frames"}, "--frames needs a value"},
        {{"proj", "--frames", "ten"}, "--frames needs a whole number"},
        {{"proj", "--frames", "-1"}, "--frames needs a whole number"},
        {{"proj", "--frames", "1.5"}, "--frames needs a whole number"},
        {{"proj", "--max-frames", "99999999999"}, "--max-frames needs a whole number"},
        {{"proj", "--seed", "x"}, "--seed needs a whole number"},
        {{"proj", "--state"}, "--state needs a value"},
        {{"proj", "--state", ""}, "--state needs a file name"},
        {{"proj", "--fast"}, "unknown option --fast"},
        {{"proj", "other"}, "one project folder only"},
        {{"proj", "--frames", "3", "--until-idle"}, "exclude each other"},
    };
    // Among the cases, "1.5" must not be cut down to 1, and 99999999999 is a whole number but too
    // large for a 32-bit int. The seed may be negative, but a frame count may not.
    for (const Case& c : cases) {
        RunOptions options;
        std::string error;
        EXPECT_FALSE(parseRunOptions(c.args, options, error)) << c.reasonContains;
        EXPECT_NE(error.find(c.reasonContains), std::string::npos) << error;
        // The message must hold no line break, so that it can be printed as a single line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(RunOptions, HelpNamesEveryOption) {
    std::string help = player::runUsage();
    // "--frames" does not occur inside "--max-frames", which has a single dash before "frames", so
    // each of the two must be named separately.
    for (const char* option : {"--frames", "--until-idle", "--max-frames", "--turbo", "--seed", "--state", "--quiet", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}
