// A project written back by the writer plays as the one read from the file:
// the same printed lines and the same final variables and lists.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sstream>
#include <string>
#include <vector>

#include "ProjectRunner.h"
#include "engine/Clock.h"
#include "runtime/Serialize.h"
#include "support/TestSupport.h"

namespace {

std::string fixture(const std::string& name) {
    return quibly_test::sourceDir() + "/tests/fixtures/projects/" + name;
}

// The state without the wall-clock time, which differs from run to run.
std::string stateOf(const std::string& dir) {
    // The fixed seed makes runs repeatable: two calls on equal projects have to give equal text,
    // which differing random picks would spoil.
    player::RunOptions options;
    options.quiet = true;
    options.untilIdle = true;
    options.hasSeed = true;
    options.seed = 1;
    std::string error;
    // Each run from the clock's start, as a fresh quibly-player run is.
    engine::Clock::instance().useVirtualTime();
    // EXPECT and not ASSERT, because ASSERT macros return without a value and this function
    // returns a string. A failed load is recorded and the test goes on.
    EXPECT_TRUE(player::loadProjectFolder(dir, error)) << error;
    std::ostringstream out;
    // Takes no project argument: it plays whatever loadProjectFolder loaded last, so the load has
    // to come first.
    player::RunReport report = player::runLoadedProject(options, out);
    rapidjson::Document state;
    state.Parse(player::stateToJson(report).c_str());
    state.RemoveMember("elapsedMs");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Members are written in the order they are stored, so callers that compare this text also
    // compare member order.
    state.Accept(writer);
    return buffer.GetString();
}

// Compact JSON text, used for comparing because it keeps the kind of a number: 3 and 3.0 give
// different text, while RapidJSON's own == treats them as equal.
std::string textOf(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

}  // namespace

TEST(WrittenProject, PlaysLikeTheProjectItWasWrittenFrom) {
    for (const char* name : {"counter", "messages", "clones", "flow-tour", "operator-forms", "lists-objects",
                             "clone-lifetimes", "procedures-and-stops", "clone-copies"}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(player::loadProjectFolder(fixture(name), error)) << error;
        // Serialises the project that is loaded now. It has to happen before stateOf plays
        // anything, so that the text holds the project as read and not as a run left it.
        std::string written = runtime::Serialize::serializeToString();
        std::string played = stateOf(fixture(name));
        std::string dir = quibly_test::makeTempDir();
        // The new folder holds nothing but this file, so the second run depends on the written
        // text alone.
        quibly_test::writeFile(dir + "/index.json", written);
        // EXPECT lets the loop go on after a mismatch, so the folder is still removed and the
        // remaining projects are still checked.
        EXPECT_EQ(stateOf(dir), played);
        quibly_test::removeTree(dir);
    }
}

// What these projects print, checked by hand against the blocks' rules:
// procedures with return values and recursion, break and continue in nested
// loops, waits, messages with and without waiting, clones and their copies,
// stops of each kind, lists and objects.
TEST(WrittenProject, FixturesPrintWhatTheirBlocksSay) {
    struct Case {
        const char* name;
        std::vector<std::string> log;
    };
    // The lines are whole and in the order they are printed, so a change in the order in which
    // scripts take turns fails here too. The bar closes a value that may print as nothing:
    // `last=|` is a line whose value left no text.
    const Case cases[] = {
        {"flow-tour",
         {"fact5=120",
          "fact20=2432902008176640000",
          "cd 3",
          "cd 2",
          "cd 1",
          "unknown=null|",
          "ij 11",
          "ij 13",
          "ij 21",
          "ij 23",
          "each x",
          "each y",
          "each z",
          "repeat2.7=2",
          "while=5",
          "until=8",
          "ifelse=yes",
          "scriptvar=7||",
          "after wait",
          "bob ping",
          "bob ping2",
          "bob ping done",
          "after ping",
          "bob hello 42 from Stage",
          "after hello",
          "last clone=Bob1",
          "clone start true",
          "clones: false",
          "still here",
          "clones: true",
          "end"}},
        {"procedures-and-stops",
         {"go start",
          "go start",
          "go end",
          "lang=Hi Ann, 5Ann{3}",
          "deep 1",
          "deep 2",
          "deep 3",
          "after deep",
          "in stopper",
          "after stopper",
          "member=42",
          "hi from Dog x clone=false",
          "member missing=null",
          "blocking k=100",
          "stage clone=|",
          "clone name=Dog||",
          "clone name of clone=Dog"}},
        {"clone-copies",
         {"cat1 from cat",
          "clone n=1 last=Cat11|",
          "cat1 from cat",
          "clone n=2 last=Cat111|",
          "cat1 from cat",
          "clone n=3 last=|",
          "cat1 from cat",
          "clone n=1 last=Cat21|",
          "cat1 from cat",
          "clone n=2 last=Cat211|",
          "cat1 from cat",
          "clone n=3 last=|"}},
        {"clone-lifetimes",
         {"each a keep p q r",
          "each b keep p q r",
          "each c keep p q r",
          "got i3 i3 i3",
          "bye from clone",
          "bye from clone",
          "bye from clone",
          "after die",
          "cdie v clone=false",
          "cdie end",
          "stopping"}},
        {"lists-objects",
         {"lastempty=|",
          "item2=a len=5",
          "contains10=true containsA=false",
          "s len after x add=6",
          "get a=3 len=2 get missing=null|",
          "item any ok=true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document state;
        state.Parse(stateOf(fixture(c.name)).c_str());
        std::vector<std::string> log;
        // Copied into a vector so that one comparison covers length, order and text, and a failure
        // prints both logs.
        for (const auto& line : state["log"].GetArray()) log.emplace_back(line.GetString());
        EXPECT_EQ(log, c.log);
    }
}

// The text forms and kinds the operators give, as the state file shows them.
TEST(WrittenProject, OperatorResultsKeepTheirKinds) {
    rapidjson::Document state;
    state.Parse(stateOf(fixture("operator-forms")).c_str());
    const rapidjson::Value& variables = state["stage"]["variables"];
    rapidjson::Document expected;
    // Parsed and written again by the same library as the state, so the spelling of a number here
    // does not matter, only its value and kind: 1e-9 may be written in any form that parses to the
    // same double. JSON has no notation for infinity or not-a-number, which is why `div0` and
    // `sqrt` are strings.
    expected.Parse(R"({"add":15.0,"add5":"10five","add150":"1.501","div72":3.5,"div62":3.0,"tiny":1e-9,"apple":true,"Ba":true,"109":false,"eq":true,"r25":3.0,"rm25":-3.0,"floor":-2,"int":-1,"sign":0.0,"l0":"","l6":"","l1":"w","li":4,"iz":-1,"ie":-1,"sub":"ell","nan":"xnan","mod0":0,"split":["a","b","","c"],"parse":{"a":[1,2.5,"x"]},"upper":"HéLLO","join":"a1.5true","len":5.0,"bin":2,"pow":1024.0,"sqrt":"nan","div0":"inf","replace":"heLlo","and":false,"big":10000000000.0,"third":0.3333333333333333})");
    ASSERT_TRUE(expected.IsObject());
    // Goes through the expected names only; a variable the project has beyond these is not
    // checked.
    for (const auto& member : expected.GetObject()) {
        std::string name = member.name.GetString();
        SCOPED_TRACE(name);
        // Indexing a missing member makes RapidJSON assert, so the name is checked first and a
        // missing one fails as a test.
        ASSERT_TRUE(variables.HasMember(member.name));
        // Text again, for the kind: `add` has to be the double 15.0 and `floor` the integer -2, so
        // 15 or -2.0 would fail.
        EXPECT_EQ(textOf(variables[member.name]), textOf(member.value));
    }
}
