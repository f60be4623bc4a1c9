#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Db.h"
#include "runtime/RuntimeFixture.h"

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
    void run(const std::vector<Block*>& blocks) {
        std::vector<Block*> all = {blk("registerFlagTrigger")};
        all.insert(all.end(), blocks.begin(), blocks.end());
        Script* s = Script::create(cat, stack(all));
        s->setRunning(true);
        for (int i = 0; i < 100 && s->getCurrentBlock(); ++i) s->invokeStep();
    }
    BlockValue* variable(const char* name) { return cat->getVariables()->get<BlockValue>(name); }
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

    run({blk("blockNetworkLoadValue", {lit("n"), lit("n")}), blk("blockNetworkLoadValue", {lit("t"), lit("t")}),
         blk("blockNetworkLoadValue", {lit("l"), lit("l")}), blk("blockNetworkLoadValue", {lit("o"), lit("o")}),
         blk("blockNetworkLoadValue", {lit(quoted), lit("q")}),
         blk("blockNetworkLoadValue", {lit("nothing stored"), lit("missing")}),
         blk("blockNetworkLoadValue", {lit("again"), lit("again")})});
    EXPECT_EQ(variable("n")->getType(), BlockValue::TYPE_INTEGER);  // a stored 10 arrives as the number 10
    EXPECT_EQ(variable("n")->getInteger(), 10);
    EXPECT_EQ(variable("t")->getStdString(), "hello");
    ASSERT_TRUE(variable("l")->isList());
    EXPECT_EQ(variable("l")->getStdString(), "a b");
    ASSERT_TRUE(variable("o")->isObject());
    EXPECT_EQ(variable("o")->getStdString(), "{\"k\":[1,2.5]}");
    EXPECT_EQ(variable("q")->getStdString(), "safe");
    EXPECT_EQ(variable("missing"), BlockValue::getNil());
    EXPECT_EQ(variable("again")->getStdString(), "second");
    EXPECT_EQ(rowsNamed(quoted), 1);
}

TEST_F(NetworkBlocks, ParseAndPlaceholders) {
    BlockValue* parsed = script->evaluateExpression(rep("valueNetworkParse", {lit("[1,{\"a\":true}]")}));
    ASSERT_TRUE(parsed->isList());
    EXPECT_EQ(parsed->getStdString(), "1 {\"a\":true}");
    EXPECT_EQ(script->evaluateExpression(rep("valueNetworkParse", {lit("not json")})), BlockValue::getNil());
    EXPECT_EQ(script->evaluateExpression(rep("valueNetworkParse", {lit("\"x\"")}))->getStdString(), "x");

    // The web request rows wait for the HTTP service.
    capture.clear();
    script->evaluateExpression(rep("valueNetworkResult"));
    EXPECT_TRUE(capture.contains("not implemented: valueNetworkResult"));
}
