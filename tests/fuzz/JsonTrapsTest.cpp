// Hostile JSON for the value mapping: nesting beyond any sane depth, numbers
// past 32 and 64 bits, invalid UTF-8, duplicate keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Core.h"
#include "runtime/BlockValue.h"

using runtime::BlockValue;

namespace {

std::string nested(const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "0";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// Nesting is cut at MAX_NESTING (deeper containers read as nil): every
// later walk of the value (text, copy, JSON, release) stays bounded too.
TEST(JsonTraps, NestingThousandsDeepIsCut) {
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"[", "]"}, {"{\"a\":", "}"}}) {
        SCOPED_TRACE(open);
        BlockValue* value = BlockValue::fromJson(nested(open, close, 100000));
        ASSERT_NE(value, nullptr);
        const std::string json = value->toJson();
        EXPECT_EQ(json, nested(open, close, BlockValue::MAX_NESTING + 1).replace(
                            (open.size()) * (BlockValue::MAX_NESTING + 1), 1, "null"));
        EXPECT_EQ(BlockValue::fromJson(json)->toJson(), json);
        EXPECT_EQ(value->makeCopy()->toJson(), json);
    }
    // Unclosed nesting is simply not JSON.
    EXPECT_EQ(BlockValue::fromJson(std::string(200000, '[')), nullptr);
}

TEST(JsonTraps, NumbersBeyond32And64Bits) {
    struct Case {
        const char* json;
        uint32_t type;
        double number;
    } cases[] = {
        {"2147483647", BlockValue::TYPE_INTEGER, 2147483647.0},
        {"-2147483648", BlockValue::TYPE_INTEGER, -2147483648.0},
        {"2147483648", BlockValue::TYPE_DOUBLE, 2147483648.0},
        {"-2147483649", BlockValue::TYPE_DOUBLE, -2147483649.0},
        {"9223372036854775808", BlockValue::TYPE_DOUBLE, 9223372036854775808.0},
        {"-9223372036854775809", BlockValue::TYPE_DOUBLE, -9223372036854775809.0},
        {"18446744073709551616", BlockValue::TYPE_DOUBLE, 18446744073709551616.0},
        {"1e-400", BlockValue::TYPE_DOUBLE, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        BlockValue* value = BlockValue::fromJson(c.json);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getType(), c.type);
        EXPECT_DOUBLE_EQ(value->getDouble(), c.number);
    }
}

// A double that no JSON number can hold (read from a number past the range
// of doubles, or made by a script) is written as null, so the text stays JSON.
TEST(JsonTraps, NonFiniteDoublesAreWrittenAsNull) {
    // (The JSON library reads 31e308 as infinity, not as an error.)
    BlockValue* huge = BlockValue::fromJson("[31e308, -31e308]");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->toJson(), "[null,null]");
    auto* list = engine::Array::create();
    list->addObject(BlockValue::createDouble(INFINITY));
    list->addObject(BlockValue::createDouble(NAN));
    list->addObject(BlockValue::createDouble(2.5));
    BlockValue* value = BlockValue::createList(list);
    EXPECT_EQ(value->toJson(), "[null,null,2.5]");
    ASSERT_NE(BlockValue::fromJson(value->toJson()), nullptr);
    // Alone a double keeps its text form.
    EXPECT_EQ(BlockValue::createDouble(INFINITY)->getStdString(), "inf");
}

TEST(JsonTraps, InvalidUtf8AndDuplicateKeys) {
    // Bytes that are not UTF-8 are carried as they are, in keys and texts.
    BlockValue* value = BlockValue::fromJson("{\"n\xff\":\"t\xc3\x28\",\"k\":1,\"j\":2,\"k\":3,\"\":4}");
    ASSERT_NE(value, nullptr);
    engine::Dictionary* object = value->peekObj();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<BlockValue*>(object->objectForKey("n\xff"))->getStdString(), "t\xc3\x28");
    // The later duplicate wins and moves to the end; the empty key is dropped.
    EXPECT_EQ(value->toJson(), "{\"n\xff\":\"t\xc3\x28\",\"j\":2,\"k\":3}");
}

}  // namespace
