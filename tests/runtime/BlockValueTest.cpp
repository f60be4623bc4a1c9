#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Core.h"
#include "runtime/BlockValue.h"
#include "runtime/Utils.h"

using runtime::BlockValue;
using runtime::Utils;

namespace {


}  // namespace

TEST(BlockValueTest, SharedConstantsAreUniqueAndFixed) {
    EXPECT_EQ(BlockValue::createBoolean(true), BlockValue::getTrue());
    EXPECT_EQ(BlockValue::createBoolean(false), BlockValue::getFalse());
    EXPECT_EQ(BlockValue::createNil(), BlockValue::getNil());
    EXPECT_NE(BlockValue::getTrue(), BlockValue::getFalse());
    EXPECT_EQ(BlockValue::getTrue()->getType(), BlockValue::TYPE_BOOLEAN);
    EXPECT_EQ(BlockValue::getNil()->getType(), BlockValue::TYPE_NIL);

    static BlockValue* const waiting = BlockValue::createSharedConstant(true);
    EXPECT_NE(waiting, BlockValue::getTrue());
    EXPECT_TRUE(waiting->getBoolean());
    EXPECT_TRUE(waiting->isSharedConstant());

    engine::ScopedLogCapture log;
    BlockValue::getTrue()->setInteger(0);
    BlockValue::getNil()->setString("x");
    EXPECT_TRUE(BlockValue::getTrue()->getBoolean());
    EXPECT_EQ(BlockValue::getNil()->getType(), BlockValue::TYPE_NIL);
    EXPECT_FALSE(log.lines().empty());
}

TEST(BlockValueTest, DoubleTextForms) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {2.5, "2.5"},        {3.0, "3"},          {0.1, "0.1"},       {1.0 / 3, "0.333333"},
        {7.0 / 2, "3.5"},    {6.0 / 2, "3"},      {2.0 / 3, "0.666667"}, {1e-9, "0"},
        {0.0000001, "0"},    {1e20, "100000000000000000000"},            {NAN, "nan"},
        {INFINITY, "inf"},   {-INFINITY, "-inf"}, {-0.0, "-0"},       {0.0, "0"},
        {-2.5, "-2.5"},      {-3.0, "-3"},        {123456.5, "123456.5"}, {1e15, "1000000000000000"},
        {0.0000006, "0.000001"}, {-0.0000001, "-0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockValue::createDouble(c.value)->getStdString(), c.text) << c.value;
    }
}
