// A physics project run twice, each time in a process of its own, ends with
// every actor at exactly the same place: nothing in the world depends on
// where things happen to lie in memory.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

// Each actor's name, place and direction after the run, as the state file has them.
std::vector<std::string> placesAfterRun(const std::string& project, const std::string& dir, int n) {
    std::string state = dir + "/state" + std::to_string(n) + ".json";
    std::string command = std::string(QUIBLY_PLAYER_BIN) + " run " + project + " --frames 600 --quiet --state " +
                          state + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    rapidjson::Document doc;
    doc.Parse(quibly_test::readFile(state).c_str());
    std::vector<std::string> places;
    if (!doc.IsObject() || !doc.HasMember("actors")) return places;
    for (const auto& actor : doc["actors"].GetArray()) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %.17g %.17g %.17g", actor["name"].GetString(), actor["x"].GetDouble(),
                      actor["y"].GetDouble(), actor["direction"].GetDouble());
        places.emplace_back(line);
    }
    return places;
}

}  // namespace

TEST(PhysicsRun, TheSameProjectRunTwiceEndsTheSame) {
    std::string dir = quibly_test::makeTempDir();
    std::string project = quibly_test::sourceDir() + "/samples/bounce";
    std::vector<std::string> first = placesAfterRun(project, dir, 1);
    std::vector<std::string> second = placesAfterRun(project, dir, 2);
    EXPECT_EQ(first.size(), 7u);  // four actors and three clones
    EXPECT_EQ(first, second);
    quibly_test::removeTree(dir);
}
