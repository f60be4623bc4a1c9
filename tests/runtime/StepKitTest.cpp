// The kit that block rows are written with: typed continuation data, the
// socket reader, and the name comparison of remembered variable places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Boxed.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/Script.h"
#include "runtime/VariableSlots.h"
#include "runtime/blocks/SocketReader.h"

using namespace runtime;
using namespace quibly_test;

namespace {

struct Counter : StepData<Counter> {
    int left = 3;
};

}  // namespace

using StepKit = RuntimeTest;

TEST_F(StepKit, ContinuationDataIsMadeAndReadAsItsType) {
    Script* script = Script::create(actor("Cat", {}), nullptr);
    EXPECT_FALSE(script->hasData());
    EXPECT_EQ(script->dataAs<Counter>(), nullptr);
    Counter* made = script->makeData<Counter>();
    EXPECT_EQ(made->left, 3);  // members start as the struct says
    EXPECT_TRUE(script->hasData());
    EXPECT_EQ(script->dataAs<Counter>(), made);
    script->makeData<engine::Double>(2.5);
    EXPECT_EQ(script->dataAs<engine::Double>()->getValue(), 2.5);
#ifdef QUIBLY_CHECKED
    // A row reading another row's data.
    EXPECT_DEATH(script->dataAs<Counter>(), "continuation data of another type");
#endif
}

TEST(VariableSlotNames, CompareAsTextAtEveryLengthAndPlace) {
    // Every length up to past two words, equal and differing at each place
    // (first, middle, last byte, and each byte in between).
    for (std::size_t n = 0; n <= 20; ++n) {
        std::string a(n, 'x');
        for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<char>('a' + i);
        std::string same(a);
        EXPECT_TRUE(VariableSlotCache::sameName(a, same)) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string other(a);
            other[i] = '#';
            EXPECT_FALSE(VariableSlotCache::sameName(a, other)) << n << " at " << i;
        }
        EXPECT_FALSE(VariableSlotCache::sameName(a, a + "z")) << n;
    }
    // Texts of one length held in storage of different sizes.
    std::string shortOne("counter");
    std::string roomy("counter");
    roomy.reserve(64);
    EXPECT_TRUE(VariableSlotCache::sameName(shortOne, roomy));
    roomy[6] = 's';
    EXPECT_FALSE(VariableSlotCache::sameName(shortOne, roomy));
}

TEST_F(StepKit, SocketReaderGivesWhatEvaluatingGives) {
    Sprite* cat = actor("Cat", {});
    cat->getVariables()->setObject(BlockValue::createString("3.5"), "text");
    cat->getVariables()->setObject(BlockValue::createInteger(7), "seven");
    cat->getVariables()->setObject(BlockValue::getTrue(), "yes");
    Script* script = Script::create(cat, nullptr);
    std::vector<Label*> sockets = {
        lit("12"), lit("abc"), lit("true"), lit(""), rep("valueVar", {}, "text"), rep("valueVar", {}, "seven"),
        rep("valueVar", {}, "yes"), rep("valueVar", {}, "missing"), rep("valueOpAdd", {lit("2"), lit("0.5")}),
        rep("valueOpJoin", {lit("4"), lit("2")}),
    };
    Label* label = rep("valueOpJoin", sockets);
    StepArgs args = label->socketArgs();
    // One more than there are sockets: a missing socket reads as nil.
    for (std::size_t i = 0; i <= sockets.size(); ++i) {
        SocketReader read(script, args);
        auto evaluated = [&] { return script->evaluateExpression(args[i]); };
        double expected = evaluated()->getDouble();
        double number = read.number(i);
        EXPECT_TRUE(number == expected || (std::isnan(number) && std::isnan(expected))) << i;
        EXPECT_EQ(read.integer(i), evaluated()->getInteger()) << i;
        EXPECT_EQ(read.boolean(i), evaluated()->getBoolean()) << i;
        EXPECT_EQ(read.text(i), evaluated()->getStdString()) << i;
        EXPECT_EQ(read.value(i)->getStdString(), evaluated()->getStdString()) << i;
    }
}

TEST_F(StepKit, SocketReaderNamesVariablesAndNeverWritesIntoAVariablesValue) {
    Sprite* cat = actor("Cat", {});
    cat->getVariables()->setObject(BlockValue::createDouble(4), "n");
    engine::AutoreleasePool::current().clear();  // only the table holds n's value now
    BlockValue* held = cat->getVariables()->get<BlockValue>("n");
    Script* script = Script::create(cat, nullptr);
    Label* label = rep("valueOpAdd", {rep("valueVar", {}, "n"), lit("score")});
    StepArgs args = label->socketArgs();
    SocketReader read(script, args);
    EXPECT_EQ(read.variableName(0), "n");
    EXPECT_EQ(read.variableName(1), "score");
    EXPECT_EQ(read.number(0), 4);
    BlockValue* result = read.numberResult(1.5);  // the variable's value is never written into
    EXPECT_NE(result, held);
    EXPECT_EQ(held->getDouble(), 4);
}
