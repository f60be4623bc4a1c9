// A project written back by the writer plays as the one read from the file:
// the same printed lines and the same final variables and lists.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sstream>
#include <string>

#include "ProjectRunner.h"
#include "runtime/Serialize.h"
#include "support/TestSupport.h"

namespace {

std::string fixture(const std::string& name) {
    return quibly_test::sourceDir() + "/tests/fixtures/projects/" + name;
}

// The state without the wall-clock time, which differs from run to run.
std::string stateOf(const std::string& dir) {
    player::RunOptions options;
    options.quiet = true;
    std::string error;
    EXPECT_TRUE(player::loadProjectFolder(dir, error)) << error;
    std::ostringstream out;
    player::RunReport report = player::runLoadedProject(options, out);
    rapidjson::Document state;
    state.Parse(player::stateToJson(report).c_str());
    state.RemoveMember("elapsedMs");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    state.Accept(writer);
    return buffer.GetString();
}

}  // namespace

TEST(WrittenProject, PlaysLikeTheProjectItWasWrittenFrom) {
    for (const char* name : {"counter", "messages", "clones", "flow-tour", "operator-forms", "lists-objects",
                             "clone-lifetimes", "procedures-and-stops"}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(player::loadProjectFolder(fixture(name), error)) << error;
        std::string written = runtime::Serialize::serializeToString();
        std::string played = stateOf(fixture(name));
        std::string dir = quibly_test::makeTempDir();
        quibly_test::writeFile(dir + "/index.json", written);
        EXPECT_EQ(stateOf(dir), played);
        quibly_test::removeTree(dir);
    }
}
