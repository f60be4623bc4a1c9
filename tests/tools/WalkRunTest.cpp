// A project of motion and looks blocks played by the headless runner from its
// folder: the state file shows where the actor ended and what it wears.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <sstream>
#include <string>

#include "ProjectRunner.h"
#include "support/TestSupport.h"

TEST(WalkRun, SquareGlideGrowSayAndSceneEndWhereTheBlocksSay) {
    const std::string dir = quibly_test::makeTempDir();
    const std::string statePath = dir + "/state.json";
    std::ostringstream out, err;
    int status = player::runCommand(
        {quibly_test::sourceDir() + "/tests/fixtures/looks/walk", "--quiet", "--state", statePath}, out, err);
    ASSERT_EQ(status, 0) << err.str();
    rapidjson::Document state;
    state.Parse(quibly_test::readFile(statePath).c_str());
    quibly_test::removeTree(dir);
    ASSERT_TRUE(state.IsObject());

    EXPECT_TRUE(state["idle"].GetBool());
    // Two waits of half a second (the glide, the speech), each ending on the
    // first frame after its time.
    EXPECT_EQ(state["frames"].GetInt(), 62);
    EXPECT_EQ(std::string(state["stage"]["backgroundName"].GetString()), "night");
    const auto& walker = state["actors"][0];
    EXPECT_DOUBLE_EQ(walker["x"].GetDouble(), 100);
    EXPECT_DOUBLE_EQ(walker["y"].GetDouble(), 0);
    EXPECT_DOUBLE_EQ(walker["direction"].GetDouble(), 90);
    EXPECT_DOUBLE_EQ(walker["size"].GetDouble(), 150);
    EXPECT_EQ(std::string(walker["costumeName"].GetString()), "left foot");
    EXPECT_EQ(std::string(walker["say"].GetString()), "");
    EXPECT_EQ(std::string(state["log"][0].GetString()), "left footnight");
}
