/*
 * Block scripts save and load values in the user database and make web requests, and the tests
 * check the actor's variables, the table's rows and the reply. The base fixture steps a script by
 * hand until it ends, which suits blocks that need no engine frame between steps. The derived
 * fixture adds a local service and alternates script steps with engine frames, because a reply
 * arrives during a frame. Both run their scripts on the same actor, so results are read afterwards
 * from that actor, while a second, empty script serves to evaluate single reporters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/Db.h"
#include "data/HttpRequest.h"
#include "data/Prefs.h"
#include "data/ServerUtils.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/RuntimeFrames.h"
#include "support/LocalService.h"

using namespace runtime;
using namespace quibly_test;

namespace {

class NetworkBlocks : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        cat = actor("Cat", {});
        script = Script::create(cat, nullptr);
    }
    // Puts the blocks behind a flag hat and steps the script directly, without frames. The limit
    // of 100 steps keeps a script that never ends from hanging the test; it returns without a
    // report, so the callers' checks on variables and rows show what was done.
    void run(const std::vector<Block*>& blocks) {
        std::vector<Block*> all = {blk("registerFlagTrigger")};
        all.insert(all.end(), blocks.begin(), blocks.end());
        Script* s = Script::create(cat, stack(all));
        s->setRunning(true);
        for (int i = 0; i < 100 && s->getCurrentBlock(); ++i) s->invokeStep();
    }
    BlockValue* variable(const char* name) { return cat->getVariables()->get<BlockValue>(name); }
    // The name is bound to the placeholder, so one containing quotes can be counted as well. Gives
    // -1 when the query returns no row, which differs from a count of 0.
    int rowsNamed(const char* name) {
        data::Db* db = data::Db::open("userdata.dat");
        engine::Dictionary* row =
            db->exec("select count(id) as n from userdata where name=?", BlockValue::createString(name));
        int n = row ? row->get<BlockValue>("n")->getInteger() : -1;
        db->close();
        return n;
    }

    Sprite* cat = nullptr;
    Script* script = nullptr;
};

}  // namespace

TEST_F(NetworkBlocks, SavedValuesComeBackThroughTheDatabase) {
    // Each target starts as "old", so a load that does nothing is seen. For "missing" this shows
    // that loading an unknown name overwrites the variable with nil instead of leaving it alone.
    for (const char* name : {"n", "t", "l", "o", "q", "missing", "again"}) {
        cat->getVariables()->setObject(BlockValue::createString("old"), name);
    }
    // A name with a quote is data, never SQL.
    const char* quoted = "it's'); drop table userdata; --";
    run({blk("blockNetworkSaveValue", {lit("n"), lit("10")}), blk("blockNetworkSaveValue", {lit("t"), lit("hello")}),
         blk("blockNetworkSaveValue", {lit("l"), rep("valueOpTextSplit", {lit("a,b"), lit(",")})}),
         blk("blockNetworkSaveValue", {lit("o"), rep("valueOpTextTransform", {lit("parse"), lit("{\"k\":[1,2.5]}")})}),
         blk("blockNetworkSaveValue", {lit(quoted), lit("safe")}),
         blk("blockNetworkSaveValue", {lit("again"), lit("first")}),
         blk("blockNetworkSaveValue", {lit("again"), lit("second")})});
    EXPECT_EQ(rowsNamed("again"), 1);  // replaced, not added

    // The first socket is the stored name and the second the variable to fill; the quoted name is
    // therefore loaded into "q".
    run({blk("blockNetworkLoadValue", {lit("n"), lit("n")}), blk("blockNetworkLoadValue", {lit("t"), lit("t")}),
         blk("blockNetworkLoadValue", {lit("l"), lit("l")}), blk("blockNetworkLoadValue", {lit("o"), lit("o")}),
         blk("blockNetworkLoadValue", {lit(quoted), lit("q")}),
         blk("blockNetworkLoadValue", {lit("nothing stored"), lit("missing")}),
         blk("blockNetworkLoadValue", {lit("again"), lit("again")})});
    EXPECT_EQ(variable("n")->getType(), BlockValue::TYPE_INTEGER);  // a stored 10 arrives as the number 10
    EXPECT_EQ(variable("n")->getInteger(), 10);
    EXPECT_EQ(variable("t")->getStdString(), "hello");
    // The kind is asserted before the text because the text alone would not tell a list from the
    // string "a b".
    ASSERT_TRUE(variable("l")->isList());
    EXPECT_EQ(variable("l")->getStdString(), "a b");
    ASSERT_TRUE(variable("o")->isObject());
    EXPECT_EQ(variable("o")->getStdString(), "{\"k\":[1,2.5]}");
    EXPECT_EQ(variable("q")->getStdString(), "safe");
    // Nil is one shared object, so comparing pointers is enough.
    EXPECT_EQ(variable("missing"), BlockValue::getNil());
    EXPECT_EQ(variable("again")->getStdString(), "second");
    // Finding exactly one row under the quoted name shows that the table still exists and that the
    // name was stored unchanged.
    EXPECT_EQ(rowsNamed(quoted), 1);
}

// An array becomes a list whose items print with a space between them, while an object inside it
// keeps its JSON form. A bare JSON string is accepted at the top level and loses its quotes, and
// text that does not parse gives nil.
TEST_F(NetworkBlocks, Parse) {
    BlockValue* parsed = script->evaluateExpression(rep("valueNetworkParse", {lit("[1,{\"a\":true}]")}));
    ASSERT_TRUE(parsed->isList());
    EXPECT_EQ(parsed->getStdString(), "1 {\"a\":true}");
    EXPECT_EQ(script->evaluateExpression(rep("valueNetworkParse", {lit("not json")})), BlockValue::getNil());
    EXPECT_EQ(script->evaluateExpression(rep("valueNetworkParse", {lit("\"x\"")}))->getStdString(), "x");
}

namespace {

// Web requests against the local service's plain HTTP listener: script turns
// and engine frames (whose reply slot delivers) until the script is done.
class NetworkRequests : public NetworkBlocks {
protected:
    // The base set-up must come first, since it creates the script and actor that are held here.
    void SetUp() override {
        NetworkBlocks::SetUp();
        // Frames drain the pool: what the test reads between them is held.
        keepScript = script;
        keepActor = cat;
        ASSERT_TRUE(service.ok());
    }
    // The shared request is reached through a static accessor and so is not tied to one fixture;
    // it is purged before the runtime is torn down.
    void TearDown() override {
        data::HttpRequest::purgeSharedHttpRequest();
        NetworkBlocks::TearDown();
    }
    // Runs the blocks after a flag hat; false when they had not finished
    // within ten seconds.
    bool runWaiting(const std::vector<Block*>& blocks) {
        std::vector<Block*> all = {blk("registerFlagTrigger")};
        all.insert(all.end(), blocks.begin(), blocks.end());
        Script* s = Script::create(cat, stack(all));
        // The frames below drain the pool, so the script needs an owner for as long as the loop
        // uses it.
        engine::RefPtr<Script> keep(s);
        s->setRunning(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s->getCurrentBlock()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            s->invokeStep();
            // Adds up over all calls within one test; it is not reset here.
            ++steps;
            // The frame follows the step, so a reply delivered in it is seen by the waiting block
            // on the next step.
            runtimeFrames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The reporter runs in a different script from the one that sent the request, which works
    // because the result belongs to the actor.
    BlockValue* result() { return script->evaluateExpression(rep("valueNetworkResult")); }

    LocalService service;
    engine::RefPtr<Script> keepScript;
    engine::RefPtr<Sprite> keepActor;
    int steps = 0;
};

}  // namespace

TEST_F(NetworkRequests, TheReplyIsTheActorsResultReadAsJsonWhenItIsJson) {
    EXPECT_EQ(result(), BlockValue::getNil());  // no request yet
    const std::string base = service.httpUrl("/echo?");
    // The sockets are joined into one address: "/echo?" with "a=1&" and "b=2" asks for the query
    // "a=1&b=2".
    ASSERT_TRUE(runWaiting({blk("blockNetworkAPI", {lit(base.c_str()), lit("a=1&"), lit("b=2")})}));
    EXPECT_GT(steps, 1);  // it waited for the reply
    BlockValue* reply = result();
    ASSERT_TRUE(reply->isObject());
    EXPECT_EQ(reply->getStdString(), R"({"method":"GET","query":"a=1&b=2","body":""})");
    ASSERT_EQ(service.log().size(), 1u);
    EXPECT_EQ(service.log()[0].query, "a=1&b=2");
    EXPECT_EQ(data::HttpRequest::sharedHttpRequest()->getConnectTimeout(), 10);
    EXPECT_EQ(data::HttpRequest::sharedHttpRequest()->getTransferTimeout(), 10);

    // A reply that is not JSON is the text.
    ASSERT_TRUE(service.fail(R"({"path": "/text", "mode": "reply", "body": "plain words", "contentType": "text/plain"})"));
    // The second request runs on the same actor, and its reply takes the place of the first one.
    ASSERT_TRUE(runWaiting({blk("blockNetworkAPI", {lit(service.httpUrl("/text").c_str())})}));
    EXPECT_TRUE(result()->isString());
    EXPECT_EQ(result()->getStdString(), "plain words");
}

TEST_F(NetworkRequests, AFailedRequestFinishesWithoutAResultText) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(LocalService::closedPort()) + "/";
    // Three ways to fail: a path tried without any reply set up for it, a port nobody listens on,
    // and a scheme that is not HTTP. In each case the script must still go on to its end.
    for (const std::string& url : {service.httpUrl("/nothing"), refused, std::string("file:///etc/passwd")}) {
        SCOPED_TRACE(url);
        ASSERT_TRUE(runWaiting({blk("blockNetworkAPI", {lit(url.c_str())})}));
        EXPECT_TRUE(cat->isNetworkResultReady());
        // Nil would read as "null", so the empty text also tells a failed request from one that
        // was never made.
        EXPECT_EQ(result()->getStdString(), "");  // not the transfer's error text
    }
}

TEST_F(NetworkRequests, TheServicesCredentialsNeverGoWithAProjectsRequest) {
    // The service over HTTPS with credentials, and the project asking the very same URL.
    data::HttpRequest::setCertsPath(LocalService::caPath());
    data::Prefs::prefs()->setValue(data::Prefs::SETTINGS_HOST, "tester:secret:" + service.serviceHost(), false, false);
    // The host setting takes effect on loading, so each change of it in this test is followed by a
    // load.
    data::ServerUtils::load();
    ASSERT_TRUE(runWaiting({blk("blockNetworkAPI", {lit(data::ServerUtils::getQuiblyPath("/echo").c_str())})}));
    // An object here means the echo reply did arrive, so the empty authorization below comes from
    // a request that was really served.
    EXPECT_TRUE(result()->isObject());
    ASSERT_EQ(service.log().size(), 1u);
    EXPECT_EQ(service.log()[0].authorization, "");
    data::Prefs::prefs()->setValue(data::Prefs::SETTINGS_HOST, "", false, false);
    data::ServerUtils::load();
}
