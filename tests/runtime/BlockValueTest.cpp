/*
 * Exercises the value type that blocks pass around, together with the number, text, split and join
 * helpers it works with. Most tests are tables: a value is built, read through one or more
 * conversions and compared with the expected text, number or type, and the text or label of a
 * failing row is printed. Number formatting and reading are also run against the C library on many
 * generated inputs. Later tests turn to ownership: reference counts, in-place conversion, deep
 * copies, lists that contain themselves, and joined strings that share characters. Values from the
 * create functions are not released by hand; those made with new are.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "runtime/BlockValue.h"
#include "runtime/Utils.h"

using runtime::BlockValue;
using runtime::Utils;

namespace {


}  // namespace

// The comparisons are on pointers: createBoolean and createNil hand out the shared object itself,
// so code may test for true, false or nil by address.
TEST(BlockValueTest, SharedConstantsAreUniqueAndFixed) {
    EXPECT_EQ(BlockValue::createBoolean(true), BlockValue::getTrue());
    EXPECT_EQ(BlockValue::createBoolean(false), BlockValue::getFalse());
    EXPECT_EQ(BlockValue::createNil(), BlockValue::getNil());
    EXPECT_NE(BlockValue::getTrue(), BlockValue::getFalse());
    EXPECT_EQ(BlockValue::getTrue()->getType(), BlockValue::TYPE_BOOLEAN);
    EXPECT_EQ(BlockValue::getNil()->getType(), BlockValue::TYPE_NIL);

    // A further shared constant can hold true and still be a different object from getTrue(), so
    // identity tells the two apart where getBoolean() cannot. Being a static local, it is made
    // once even if the test is repeated in the same process.
    static BlockValue* const waiting = BlockValue::createSharedConstant(true);
    EXPECT_NE(waiting, BlockValue::getTrue());
    EXPECT_TRUE(waiting->getBoolean());
    EXPECT_TRUE(waiting->isSharedConstant());

    // The capture has to be open before the two setters run. Writing to a shared constant leaves
    // its kind and value alone and puts something in the log, which the last check looks for.
    engine::ScopedLogCapture log;
    BlockValue::getTrue()->setInteger(0);
    BlockValue::getNil()->setString("x");
    EXPECT_TRUE(BlockValue::getTrue()->getBoolean());
    EXPECT_EQ(BlockValue::getNil()->getType(), BlockValue::TYPE_NIL);
    EXPECT_FALSE(log.lines().empty());
}

// The form has six decimals with trailing zeros and a bare point removed. 0.0000006 rounds up to
// 0.000001, while 1e-9 rounds to 0.000000 and ends as "0". The sign outlives the rounding, so
// -0.0000001 gives "-0", but a NaN loses its sign. Large values are written out in full, without
// an exponent.
TEST(BlockValueTest, DoubleTextForms) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {2.5, "2.5"},        {3.0, "3"},          {0.1, "0.1"},       {1.0 / 3, "0.333333"},
        {7.0 / 2, "3.5"},    {6.0 / 2, "3"},      {2.0 / 3, "0.666667"}, {1e-9, "0"},
        {0.0000001, "0"},    {1e20, "100000000000000000000"},            {NAN, "nan"}, {-NAN, "nan"},
        {INFINITY, "inf"},   {-INFINITY, "-inf"}, {-0.0, "-0"},       {0.0, "0"},
        {-2.5, "-2.5"},      {-3.0, "-3"},        {123456.5, "123456.5"}, {1e15, "1000000000000000"},
        {0.0000006, "0.000001"}, {-0.0000001, "-0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockValue::createDouble(c.value)->getStdString(), c.text) << c.value;
    }
}

namespace {

// The text form as printf makes it: "%f", then trailing zeros and point removed.
std::string printfTextForm(double d) {
    // Some C libraries print a negative NaN as "-nan", while the expected form has no sign, so NaN
    // is answered before printf is asked.
    if (std::isnan(d)) return "nan";
    // The longest result is the negative of the largest double: a sign, 309 digits, the point, six
    // decimals and the terminator make 318 characters, which fit in 400.
    char buf[400];
    int len = std::snprintf(buf, sizeof buf, "%f", d);
    std::string text(buf, static_cast<std::size_t>(len));
    // An infinity prints without a point and skips the trimming. With a point the loop stops there
    // at the latest, since '.' is not '0': "3.000000" becomes "3." and then "3", while
    // "100.000000" keeps the zeros of its whole part.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

}  // namespace

// The text form is made without printf; it must agree with printf's digits
// everywhere, rounding ties (exact halves such as 1/128) included.
TEST(BlockValueTest, DoubleTextFormsMatchPrintf) {
    // Hand-picked edges: 0.0078125 is exactly halfway between 0.007812 and 0.007813, 0.9999995
    // lies at a carry into the whole part, 4503599627370495.5 is the largest double that still has
    // a fraction, and the list also holds the smallest and the largest positive doubles.
    std::vector<double> values = {0.0078125, -0.0078125, 2.5078125, 0.0000005, 0.0000015, 0.0000025, 1e-300,
                                  -1e-300, 5e-324, -5e-324, 2.2250738585072014e-308, 0.4999995, 0.9999995,
                                  0.99999949999, 999999999999.5, 999999999999.9999, -999999999999.9999, 1e12 + 0.5,
                                  4503599627370495.5, 1e15 + 0.5, 1.7976931348623157e308, 0.1 + 0.2, 1.0 / 3,
                                  123456.789012345, -0.5, 1e-7, -1e-7, 4.9999999999e-7, 5.0000000001e-7};
    // The seed is fixed so that a failing value turns up again on the next run. Each of the 50000
    // rounds adds four values.
    std::mt19937_64 random(20261223);
    for (int i = 0; i < 50000; ++i) {
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);  // every exponent, mostly tiny or huge
        // Around the range people use, with few digits, and on ties of 2^-k.
        double mid = std::ldexp(static_cast<double>(random() % (1u << 30)), -static_cast<int>(random() % 40));
        values.push_back(random() % 2 ? mid : -mid);
        // A number of millionths from -1 to 0.999999 plus a whole number up to 999, so about six
        // decimals matter and few of them can be trimmed.
        values.push_back(static_cast<double>(random() % 2000000) / 1000000.0 - 1.0 + static_cast<double>(random() % 1000));
        // Rounds to six decimals, adds half a millionth and steps to the next double towards zero.
        // That lands right beside the point where the sixth decimal changes, so an error in the
        // last place shows up as a different digit.
        values.push_back(std::nextafter(std::round(mid * 1e6) / 1e6 + 0.0000005, 0.0));
    }
    for (double d : values) {
        // formatDouble writes into the caller's buffer and returns the length, and the string is
        // built from that length rather than from a terminator. The buffer has to hold the 309
        // digits of the largest double, which is among the values.
        char buf[BlockValue::DOUBLE_TEXT_SIZE];
        int len = BlockValue::formatDouble(d, buf);
        // The value is printed in hexadecimal floating point on a mismatch, because the decimal
        // form could hide which exact double failed.
        ASSERT_EQ(std::string(buf, static_cast<std::size_t>(len)), printfTextForm(d)) << std::hexfloat << d;
    }
}

// Numbers are read without the C library where the result is provably the
// same; it must agree with strtod on both sides of that line.
TEST(BlockValueTest, NumberReadingMatchesStrtod) {
    // Includes both sides of what a double holds exactly: 9007199254740992 is 2^53 and the next
    // whole number has no double of its own, and 1e22 is an exact power of ten where 1e23 is not.
    // 1e400 overflows to infinity and 1e-400 falls to zero.
    std::vector<std::string> texts = {"12345.678", "0.1", "-0.0", "-0", "9007199254740993", "9007199254740992",
                                      "1e22", "1e23", "123456789012345678901234567890", "0.30000000000000004",
                                      "2.2250738585072011e-308", "1e-400", "1e400", "-1.5E-3", "00000000000000000000001.5",
                                      "4.35", "1.7976931348623157e308", "9007199254740991.5", "0.000001", "5e-324"};
    std::mt19937_64 random(42);
    // Builds a text from an optional minus, 0 to 17 whole digits, an optional point with 0 to 17
    // decimals, and for about one in four an exponent from -30 to 29. With no digits drawn the
    // text can be empty or a lone "-" or ".", which the comparison loop has to cope with.
    for (int i = 0; i < 100000; ++i) {
        std::string text = random() % 4 ? "" : "-";
        int whole = static_cast<int>(random() % 18), fraction = static_cast<int>(random() % 18);
        for (int k = 0; k < whole; ++k) text += static_cast<char>('0' + random() % 10);
        if (random() % 3) {
            text += '.';
            for (int k = 0; k < fraction; ++k) text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 4 == 0) text += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        char* libraryEnd = nullptr;
        double expected = std::strtod(text.c_str(), &libraryEnd);
        const char* end = nullptr;
        double got = Utils::parseFloat(text.c_str(), &end);
        if (end == text.c_str()) continue;  // nothing read ("-", "."): both give 0, no extent to compare
        // Compares addresses, not characters: both readers must stop at the same place in the same
        // buffer, so a reader that got the value right but took one character too many still
        // fails.
        ASSERT_EQ(end, libraryEnd) << text;
        uint64_t a, b;
        std::memcpy(&a, &expected, sizeof a);
        std::memcpy(&b, &got, sizeof b);
        ASSERT_EQ(a, b) << text;  // bit for bit: the sign of zero too
    }
}

namespace {

BlockValue* str(const char* s) { return BlockValue::createString(s); }

// The list holds the very objects passed in, not copies, so a test can change an item afterwards
// and see it through the list. An empty brace list gives an empty list.
BlockValue* listOf(std::initializer_list<BlockValue*> items) {
    auto* list = engine::Array::create();
    for (BlockValue* item : items) list->addObject(item);
    return BlockValue::createList(list);
}

}  // namespace

TEST(BlockValueTest, TextFormsOfOtherKinds) {
    EXPECT_EQ(BlockValue::createInteger(-42)->getStdString(), "-42");
    EXPECT_EQ(BlockValue::getTrue()->getStdString(), "true");
    EXPECT_EQ(BlockValue::getFalse()->getStdString(), "false");
    EXPECT_EQ(BlockValue::getNil()->getStdString(), "null");
    EXPECT_STREQ(str("hello")->getString(), "hello");

    // Items are joined by one space with no brackets, and a nested list adds its own text the same
    // way, so the nesting can no longer be seen: x and the list of y and 0.5 read "x y 0.5".
    EXPECT_EQ(listOf({str("a"), str("b"), BlockValue::createInteger(3)})->getStdString(), "a b 3");
    // A leading empty item leaves no trace, a later one a double space.
    EXPECT_EQ(listOf({str(""), str("a"), str(""), str("b")})->getStdString(), "a  b");
    EXPECT_EQ(listOf({str("x"), listOf({str("y"), BlockValue::createDouble(0.5)})})->getStdString(), "x y 0.5");
    EXPECT_EQ(listOf({})->getStdString(), "");

    // Changing a number changes its text; the list form follows its items.
    BlockValue* n = BlockValue::createInteger(1);
    // The list's text is read once before its item changes. If the list kept that first text, the
    // last check would still see "1", because no setter was called on the list itself.
    BlockValue* list = listOf({n});
    EXPECT_EQ(list->getStdString(), "1");
    n->setDouble(2.25);
    EXPECT_EQ(n->getStdString(), "2.25");
    EXPECT_EQ(list->getStdString(), "2.25");
}

// For text, the empty string and exactly "false" are untrue; case and blanks count, so "False" and
// " false" are true. The text "0" is true but the number 0 is not, which makes it matter whether a
// literal has been through valueToNative first. NaN counts as true, and a list goes by whether it
// has items, not by what they are.
TEST(BlockValueTest, TruthValues) {
    struct Case {
        BlockValue* value;
        bool truth;
        const char* what;
    } cases[] = {
        {str("false"), false, "false"},
        {str(""), false, "empty text"},
        {str("0"), true, "text 0"},
        {str("no"), true, "text no"},
        {str("False"), true, "False"},
        {str(" false"), true, "false with a leading space"},
        {BlockValue::createInteger(0), false, "0"},
        {BlockValue::createInteger(-1), true, "-1"},
        {BlockValue::createDouble(0.0), false, "0.0"},
        {BlockValue::createDouble(NAN), true, "NaN"},
        {BlockValue::createDouble(0.001), true, "0.001"},
        {BlockValue::getTrue(), true, "true"},
        {BlockValue::getFalse(), false, "false"},
        {BlockValue::getNil(), false, "nil"},
        {listOf({}), false, "empty list"},
        {listOf({str("")}), true, "list of one"},
        {BlockValue::createObj(nullptr), false, "empty object"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value->getBoolean(), c.truth) << c.what;

    // The cast picks the constructor that takes a list. Built this way with null, the value must
    // still answer false and 0 instead of following the pointer. It was made with new, so the test
    // releases it itself.
    auto* none = new BlockValue(static_cast<engine::Array*>(nullptr));
    EXPECT_FALSE(none->getBoolean());
    EXPECT_EQ(none->getInteger(), 0);
    none->release();
}

// The two readings of a text differ on purpose in this table. getDouble wants the whole text to be
// a number, with leading blanks allowed but trailing ones not: "12abc" is NaN. getInteger takes
// the leading digits and stops, giving 12 there and 1 for "1e3", which getDouble reads as 1000.
// Empty text is 0 in both, and integers beyond 32 bits are held at the nearest limit.
TEST(BlockValueTest, NumberAndIntegerConversions) {
    struct Case {
        const char* text;
        double number;  // NAN: not a number
        int integer;
    } cases[] = {
        {"12", 12, 12},      {" 12", 12, 12},     {"12 ", NAN, 12},    {"12abc", NAN, 12},
        {"abc", NAN, 0},     {"", 0, 0},          {"3.9", 3.9, 3},     {"-3.9", -3.9, -3},
        {"+7", 7, 7},        {"1e3", 1000, 1},    {".5", 0.5, 0},      {"5.", 5, 5},
        {"0x10", NAN, 0},    {"inf", INFINITY, 0}, {"-inf", -INFINITY, 0}, {"nan", NAN, 0},
        {"  -0012", -12, -12}, {"- 1", NAN, 0},   {"1e", NAN, 1},      {"99999999999", 99999999999.0, 2147483647},
        {"-99999999999", -99999999999.0, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        BlockValue* v = str(c.text);
        // NaN is unequal to itself, so an EXPECT_EQ on such a row would fail even with the right
        // result.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(v->getDouble())) << c.text;
        } else {
            EXPECT_EQ(v->getDouble(), c.number) << c.text;
        }
        EXPECT_EQ(v->getInteger(), c.integer) << c.text;
    }

    // Doubles are cut towards zero, not rounded: 2.7 gives 2 and -2.7 gives -2. NaN gives 0 and
    // 1e12 stops at the largest 32-bit integer. A list counts as its number of items.
    EXPECT_EQ(BlockValue::createDouble(-2.7)->getInteger(), -2);
    EXPECT_EQ(BlockValue::createDouble(2.7)->getInteger(), 2);
    EXPECT_EQ(BlockValue::createDouble(NAN)->getInteger(), 0);
    EXPECT_EQ(BlockValue::createDouble(1e12)->getInteger(), 2147483647);
    EXPECT_EQ(BlockValue::getTrue()->getDouble(), 1);
    EXPECT_EQ(BlockValue::getNil()->getDouble(), 0);
    EXPECT_EQ(listOf({str("a"), str("b")})->getDouble(), 2);
    EXPECT_EQ(listOf({str("a"), str("b")})->getInteger(), 2);
    EXPECT_EQ(Utils::coerceToNumber(str("2.5")), 2.5);
}

TEST(BlockValueTest, LiteralNormalisation) {
    enum Kind { STAYS, INTEGER, DOUBLE, TRUE_, FALSE_ };
    struct Case {
        const char* text;
        Kind kind;
    } cases[] = {
        {"10", INTEGER},  {"-5", INTEGER},  {"0", INTEGER},    {"0.5", DOUBLE},   {"-2.25", DOUBLE},
        {"nan", DOUBLE},  {"inf", DOUBLE},  {"-inf", DOUBLE},  {"5.0", STAYS},    {"007", STAYS},
        {".5", STAYS},    {" 5", STAYS},    {"5 ", STAYS},     {"1e3", STAYS},    {"abc", STAYS},
        {"", STAYS},      {"+5", STAYS},    {"true", TRUE_},   {"false", FALSE_}, {"True", STAYS},
        {"0.1234567", STAYS}, {"99999999999", DOUBLE}, {"-0", STAYS}, {"NaN", STAYS},
        {"123456789", INTEGER}, {"-123456789", INTEGER}, {"2147483647", INTEGER}, {"2147483648", DOUBLE},
        {"-05", STAYS},   {"1-2", STAYS},   {"12a", STAYS},    {"-", STAYS},
    };
    for (const Case& c : cases) {
        BlockValue* literal = str(c.text);
        BlockValue* native = Utils::valueToNative(literal);
        switch (c.kind) {
            case STAYS:
                // Pointer equality: a literal that stays is returned as the same object, not as an
                // equal copy.
                EXPECT_EQ(native, literal) << c.text;
                break;
            case INTEGER:
                EXPECT_EQ(native->getType(), BlockValue::TYPE_INTEGER) << c.text;
                // Holds the rule behind the table: turning a literal into a number must not change
                // what the user sees when it is shown.
                EXPECT_EQ(native->getStdString(), c.text);
                break;
            case DOUBLE:
                EXPECT_EQ(native->getType(), BlockValue::TYPE_DOUBLE) << c.text;
                EXPECT_EQ(native->getStdString(), c.text);
                break;
            case TRUE_:
                EXPECT_EQ(native, BlockValue::getTrue()) << c.text;
                break;
            case FALSE_:
                EXPECT_EQ(native, BlockValue::getFalse()) << c.text;
                break;
        }
    }
    // Other kinds: booleans become the shared ones, the rest stay.
    auto* b = new BlockValue(true);
    // This true was made with new and is not the shared one, yet it comes back as the shared one,
    // so later code may compare addresses. The double 5.0 below is not narrowed to an integer,
    // even though its text would be "5".
    EXPECT_EQ(Utils::valueToNative(b), BlockValue::getTrue());
    b->release();
    BlockValue* d = BlockValue::createDouble(5.0);
    EXPECT_EQ(Utils::valueToNative(d), d);
    BlockValue* list = listOf({str("1")});
    EXPECT_EQ(Utils::valueToNative(list), list);
    EXPECT_EQ(Utils::valueToNative(BlockValue::getNil()), BlockValue::getNil());
}

TEST(BlockValueTest, ComparisonRule) {
    using C = Utils::Comparison;
    // Operands go through valueToNative first, so "10" is compared as an integer while "5.0"
    // remains text. Two texts are compared byte by byte; in the mixed rows both sides are read as
    // numbers. So "5.0" equals 5 but is less than the text "5.00", of which it is a prefix, and a
    // text that is no number makes the result unordered.
    auto lit = [](const char* s) { return Utils::valueToNative(str(s)); };
    struct Case {
        BlockValue* a;
        BlockValue* b;
        C result;
        const char* what;
    } cases[] = {
        {lit("10"), lit("9"), C::COMPARE_GREATER, "10 and 9 as numbers"},
        {lit("apple"), lit("banana"), C::COMPARE_LESS, "apple and banana as text"},
        {lit("5.0"), lit("5"), C::COMPARE_EQUAL, "5.0 equals 5 as numbers"},
        {lit("abc"), lit("abd"), C::COMPARE_LESS, "abc < abd"},
        {lit("abc"), lit("abcd"), C::COMPARE_LESS, "prefix is smaller"},
        {lit("B"), lit("a"), C::COMPARE_LESS, "capital B < small a"},
        {lit("abc"), lit("abc"), C::COMPARE_EQUAL, "same text"},
        {lit("abc"), lit("ABC"), C::COMPARE_GREATER, "case-sensitive"},
        {lit("5.0"), lit("5.00"), C::COMPARE_LESS, "two texts compare as text"},
        {lit("abc"), lit("1"), C::COMPARE_UNORDERED, "a text that is no number is NaN"},
        {lit("nan"), lit("nan"), C::COMPARE_UNORDERED, "NaN is never equal"},
        {BlockValue::getTrue(), lit("1"), C::COMPARE_EQUAL, "true is 1"},
        {listOf({str("a")}), lit("1"), C::COMPARE_EQUAL, "a list counts its items"},
        {lit(""), lit("0"), C::COMPARE_EQUAL, "the empty text is 0"},
        {str("\xC3\xA9"), str("z"), C::COMPARE_GREATER, "bytes compare unsigned"},
    };
    // The row with bytes C3 A9 depends on unsigned comparison: C3 is 195 and above 'z' at 122, but
    // as a signed char it would be -61 and sort below.
    for (const Case& c : cases) EXPECT_EQ(Utils::compare(c.a, c.b), c.result) << c.what;
    // 5.0 stays text, so it joins as written.
    EXPECT_EQ(lit("5.0")->getStdString(), "5.0");
}

TEST(BlockValueTest, ParseHelpers) {
    struct IntCase {
        const char* text;
        int value;
    } ints[] = {{"42", 42},   {"  -17x", -17}, {"+3", 3},   {"3.9", 3},     {"abc", 0}, {"", 0},
                {"--1", 0},   {"\t\n9", 9},   {"- 1", 0},  {"2147483648", 2147483647}, {"-2147483648", -2147483647 - 1}};
    // Leading white space and one sign are accepted, then digits up to the first other character.
    // No digits gives 0, so "--1" and "- 1" are both 0, and a result too large for 32 bits stops
    // at the limit.
    for (const IntCase& c : ints) EXPECT_EQ(Utils::parseInt(c.text), c.value) << c.text;
    EXPECT_EQ(Utils::parseInt(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(Utils::parseInt(std::string("12abc")), 12);

    struct FloatCase {
        const char* text;
        double value;
        // Counted from the start of the text, skipped blanks included: "  -2.5e2xyz" uses two
        // blanks and six characters, 8 in all. An exponent without digits is given back, so "1e+"
        // uses 1. Hexadecimal is not read: "0x1A" gives 0 and stops at the x. When nothing is read
        // the end stays at the start.
        int consumed;
    } floats[] = {{"1.5", 1.5, 3},      {"  -2.5e2xyz", -250, 8}, {"1e", 1, 1},    {"1e+", 1, 1},
                  {".5", 0.5, 2},       {"5.", 5, 2},             {".", 0, 0},     {"abc", 0, 0},
                  {"0x1A", 0, 1},       {"inf", INFINITY, 3},     {"-Infinity!", -INFINITY, 9},
                  {"+7", 7, 2},         {"1E3", 1000, 3},         {"", 0, 0}};
    for (const FloatCase& c : floats) {
        const char* end = nullptr;
        EXPECT_EQ(Utils::parseFloat(c.text, &end), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
    EXPECT_TRUE(std::isnan(Utils::parseFloat("nan")));
    EXPECT_TRUE(std::isnan(Utils::parseFloat("NAN(123)")));
    EXPECT_EQ(Utils::parseFloat(nullptr), 0);

    struct HexCase {
        const char* text;
        // The first six characters count, so "12345678" gives 0x123456, and fewer than six give 0.
        // A character that is no hex digit stands for a zero digit and still takes its place:
        // "#ff000" reads as 0ff000.
        int value;
    } hexes[] = {{"ff0000", 0xff0000}, {"00FF00", 0x00ff00}, {"0000ff", 0x0000ff}, {"12345678", 0x123456},
                 {"fff", 0},           {"", 0},              {"zz00ff", 0x0000ff}, {"#ff000", 0x0ff000}};
    for (const HexCase& c : hexes) EXPECT_EQ(Utils::parseHex(c.text), c.value) << c.text;
    EXPECT_EQ(Utils::parseHex(nullptr), 0);

    EXPECT_STREQ(Utils::getInt(-5), "-5");
}

// Splitting gives one piece more than the delimiters found, so empty pieces at both ends are kept
// and an empty text gives one empty piece. Delimiters are matched from the left without overlap:
// "a--b---c" leaves "-c" at the end. An empty delimiter does not split at all.
TEST(BlockValueTest, SplitAndJoin) {
    struct Case {
        const char* text;
        const char* delimiter;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {",a,,b,", ",", {"", "a", "", "b", ""}},
        {"", ",", {""}},
        {"abc", "", {"abc"}},
        {"a--b---c", "--", {"a", "b", "-c"}},
        {"aaa", "aa", {"", "a"}},
        {"no delimiter", ";", {"no delimiter"}},
    };
    for (const Case& c : cases) {
        // The leftover item shows that split replaces what the container held instead of adding to
        // it; join is checked the same way with its output string.
        std::vector<std::string> pieces{"stale"};
        Utils::split(c.text, pieces, c.delimiter);
        EXPECT_EQ(pieces, c.pieces) << c.text;
        std::list<std::string> listPieces;
        Utils::split(c.text, listPieces, c.delimiter);
        EXPECT_EQ(std::vector<std::string>(listPieces.begin(), listPieces.end()), c.pieces) << c.text;

        std::string joined = "stale";
        // Join has to undo split exactly, which works because the empty pieces were kept. The
        // second join writes into a string that already holds the result, so it would double the
        // text if it appended.
        Utils::join(c.pieces, c.delimiter, joined);
        EXPECT_EQ(joined, c.text) << c.text;
        Utils::join(listPieces, c.delimiter, joined);
        EXPECT_EQ(joined, c.text) << c.text;
    }
    std::string out = "x";
    Utils::join(std::vector<std::string>{}, ",", out);
    EXPECT_EQ(out, "");
}

TEST(BlockValueTest, FontsAndClock) {
    EXPECT_EQ(Utils::mapFont("HammersmithOne"), "hammersmith.ttf");
    EXPECT_EQ(Utils::mapFont("Happy Sans"), "happysans.ttf");
    EXPECT_EQ(Utils::mapFont("Exo"), "exo-bold.ttf");
    // A font name without a mapping is passed through unchanged.
    EXPECT_EQ(Utils::mapFont("Arial"), "Arial");

    double before = Utils::now();
    // Exact equality is possible because the engine's clock moves with advanceFrame, by a sixtieth
    // of a second here, and not between two reads.
    EXPECT_EQ(before, engine::nowMs());
    engine::Clock::instance().advanceFrame();
    EXPECT_NEAR(Utils::now() - before, 1000.0 / 60, 0.01);
}

TEST(BlockValueTest, SettersAndContainers) {
    // A null list or object asks for a new empty container, which can be filled at once through
    // the getter.
    BlockValue* empty = BlockValue::createList(nullptr);
    ASSERT_NE(empty->getList(), nullptr);
    empty->getList()->addObject(str("x"));
    EXPECT_EQ(empty->getInteger(), 1);
    BlockValue* obj = BlockValue::createObj(nullptr);
    ASSERT_NE(obj->getObj(), nullptr);
    EXPECT_EQ(obj->getObj(), obj->getObj());

    // A setter drops the container held before; the list is released.
    auto* list = engine::Array::create();
    // The extra retain keeps the list alive and countable after the value lets go. Creation counts
    // 1, this retain 2 and the value's hold 3.
    list->retain();
    BlockValue* v = BlockValue::createList(list);
    EXPECT_EQ(list->getReferenceCount(), 3u);
    // Setting the list it already holds must neither add a hold nor free the list on the way, so
    // the count remains 3. The integer setter afterwards drops the value's hold and leaves 2.
    v->setList(list);  // the same list again
    EXPECT_EQ(list->getReferenceCount(), 3u);
    v->setInteger(4);
    EXPECT_EQ(list->getReferenceCount(), 2u);
    EXPECT_EQ(v->getList(), nullptr);
    EXPECT_EQ(v->getStdString(), "4");
    list->release();

    // Text survives non-string setters but is not part of them.
    BlockValue* s = str("keep");
    s->setBoolean(true);
    EXPECT_EQ(s->getStdString(), "true");
    s->setString(nullptr);
    EXPECT_EQ(s->getStdString(), "");
    s->setNil();
    EXPECT_EQ(s->getType(), BlockValue::TYPE_NIL);
}

TEST(BlockValueTest, ObjectConversion) {
    BlockValue* v = listOf({str("x"), str("y")});
    // Asking a list for its object converts the value in place: the items move under the keys "0",
    // "1" and so on, the kind changes and getList() answers null from then on. A second call
    // returns the same dictionary, so references to it stay good.
    engine::Dictionary* object = v->getObj();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(v->getType(), BlockValue::TYPE_OBJECT);
    EXPECT_EQ(v->getList(), nullptr);
    EXPECT_EQ(object->get<BlockValue>("0")->getStdString(), "x");
    EXPECT_EQ(object->get<BlockValue>("1")->getStdString(), "y");
    EXPECT_EQ(v->getStdString(), "{\"0\":\"x\",\"1\":\"y\"}");
    EXPECT_EQ(v->getObj(), object);

    BlockValue* n = BlockValue::createInteger(3);
    // The conversion loses a plain value: the integer 3 becomes an empty object. Check the kind
    // first where the old content still matters.
    EXPECT_TRUE(n->getObj()->empty());
    EXPECT_EQ(n->getType(), BlockValue::TYPE_OBJECT);

    // The shared constants stay as they are, with an assertion in the log.
    engine::ScopedLogCapture log;
    // Nil cannot be converted in place, so the caller gets a dictionary that is not attached to
    // it, and the constant stays nil.
    engine::Dictionary* detached = BlockValue::getNil()->getObj();
    EXPECT_NE(detached, nullptr);
    EXPECT_EQ(BlockValue::getNil()->getType(), BlockValue::TYPE_NIL);
    EXPECT_FALSE(log.lines().empty());
}

TEST(BlockValueTest, ObjectOrderAndTextForm) {
    BlockValue* v = BlockValue::createObj(nullptr);
    engine::Dictionary* d = v->getObj();
    BlockValue* one = BlockValue::createInteger(1);
    d->setObject(one, "a");
    d->setObject(BlockValue::createDouble(1.0 / 3), "b");
    d->setObject(one, "a");  // the same value: no change
    EXPECT_EQ(v->getStdString(), "{\"a\":1,\"b\":0.333333}");
    // Keys are written in the order they were set, and replacing a value counts as setting it
    // anew, so "a" now follows "b".
    d->setObject(BlockValue::createInteger(2), "a");  // another value: moves to the end
    EXPECT_EQ(v->getStdString(), "{\"b\":0.333333,\"a\":2}");

    d->setObject(listOf({BlockValue::getTrue(), BlockValue::getNil(), str("q\"")}), "c");
    d->setObject(BlockValue::createDouble(1e20), "e");
    // JSON writes 1e20 with an exponent, unlike the plain text form, which spells out its 21
    // digits. Quotes inside strings are escaped and nil becomes null.
    EXPECT_EQ(v->toJson(), "{\"b\":0.333333,\"a\":2,\"c\":[true,null,\"q\\\"\"],\"e\":1e+20}");
}

TEST(BlockValueTest, DeepCopy) {
    BlockValue* inner = listOf({str("i")});
    BlockValue* obj = BlockValue::createObj(nullptr);
    obj->getObj()->setObject(str("v"), "k");
    BlockValue* original = listOf({str("a"), inner, obj, BlockValue::createDouble(2.5)});

    BlockValue* copy = original->makeCopy();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->getStdString(), original->getStdString());
    // Changes the copy at each level: the outer list, the inner list, the object and a number. The
    // original's text must stay as it was, which fails if one of these were still shared.
    copy->getList()->addObject(str("new"));
    copy->getList()->at<BlockValue>(1)->getList()->addObject(str("deep"));
    copy->getList()->at<BlockValue>(2)->getObj()->setObject(str("w"), "k");
    copy->getList()->at<BlockValue>(3)->setDouble(9);
    EXPECT_EQ(original->getStdString(), "a i {\"k\":\"v\"} 2.5");
    EXPECT_EQ(copy->getStdString(), "a i deep {\"k\":\"w\"} 9 new");

    BlockValue* s = str("text")->makeCopy();
    EXPECT_EQ(s->getStdString(), "text");
    EXPECT_EQ(BlockValue::createInteger(7)->makeCopy()->getInteger(), 7);
    // A copy of a shared constant is an ordinary value.
    BlockValue* t = BlockValue::getTrue()->makeCopy();
    EXPECT_NE(t, BlockValue::getTrue());
    EXPECT_FALSE(t->isSharedConstant());
    EXPECT_TRUE(t->getBoolean());
}

TEST(BlockValueTest, JsonReading) {
    BlockValue* v = BlockValue::fromJson(
        "{\"i\":5,\"d\":1.0,\"e\":2e3,\"s\":\"hi\",\"t\":true,\"f\":false,\"n\":null,"
        "\"\":\"dropped\",\"l\":[1,[2]],\"o\":{\"x\":-1},\"big\":3000000000}");
    ASSERT_NE(v, nullptr);
    engine::Dictionary* d = v->getObj();
    EXPECT_FALSE(d->hasKey(""));
    // Keys keep the order of the source text, and the entry with the empty key is gone. A number
    // written with a point or an exponent becomes a double even when it is whole, as 1.0 and 2e3
    // show.
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"i", "d", "e", "s", "t", "f", "n", "l", "o", "big"}));
    EXPECT_EQ(d->get<BlockValue>("i")->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(d->get<BlockValue>("d")->getType(), BlockValue::TYPE_DOUBLE);
    EXPECT_EQ(d->get<BlockValue>("e")->getType(), BlockValue::TYPE_DOUBLE);
    EXPECT_EQ(d->get<BlockValue>("e")->getDouble(), 2000);
    EXPECT_EQ(d->get<BlockValue>("s")->getStdString(), "hi");
    EXPECT_EQ(d->get<BlockValue>("t"), BlockValue::getTrue());
    EXPECT_EQ(d->get<BlockValue>("f"), BlockValue::getFalse());
    EXPECT_EQ(d->get<BlockValue>("n"), BlockValue::getNil());
    EXPECT_EQ(d->get<BlockValue>("l")->getStdString(), "1 2");
    EXPECT_EQ(d->get<BlockValue>("o")->getObj()->get<BlockValue>("x")->getInteger(), -1);
    // Whole numbers beyond 32 bits are kept as doubles.
    EXPECT_EQ(d->get<BlockValue>("big")->getType(), BlockValue::TYPE_DOUBLE);
    EXPECT_EQ(d->get<BlockValue>("big")->getStdString(), "3000000000");

    // Text that is no JSON, is cut short or is null gives a null pointer, so callers have to test
    // the result before using it.
    EXPECT_EQ(BlockValue::fromJson("not json"), nullptr);
    EXPECT_EQ(BlockValue::fromJson("[1,"), nullptr);
    EXPECT_EQ(BlockValue::fromJson(nullptr), nullptr);
    // The expected string is built with its length of 3, since a plain literal would end at the
    // zero character that the value has to keep.
    EXPECT_EQ(BlockValue::fromJson("\"a\\u0000b\"")->getStdString(), std::string("a\0b", 3));

    // Written and read back.
    const char* text = "{\"a\":[1,2.5,\"x\",true,null],\"b\":{\"c\":false}}";
    EXPECT_EQ(BlockValue::fromJson(text)->toJson(), text);
}

TEST(BlockValueTest, ListsHoldingThemselves) {
    BlockValue* list = listOf({str("a")});
    list->getList()->addObject(list);
    list->getList()->addObject(list);
    // The list met again inside itself counts as empty.
    EXPECT_EQ(list->getStdString(), "a  ");
    EXPECT_EQ(list->toJson(), "[\"a\",null,null]");
    BlockValue* copy = list->makeCopy();
    ASSERT_EQ(copy->getList()->count(), 3u);
    // The copy puts nil where the list met itself, so it has three items but no cycle of its own.
    EXPECT_EQ(copy->getList()->at<BlockValue>(1), BlockValue::getNil());
    // The list holds itself twice, so its count could not reach zero by releases from outside;
    // emptying it gives those holds back.
    list->getList()->removeAllObjects();  // breaks the retain cycle

    // Deep nesting is cut, not followed to the end of the stack.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    // 100000 nested lists still parse to a value, and both text forms must return without
    // exhausting the stack.
    BlockValue* parsed = BlockValue::fromJson(deep);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->getStdString(), "");
    EXPECT_FALSE(parsed->toJson().empty());
}

// Freed values are reused: one made in a freed one's place must not inherit
// its kind, number, text or cached text form.
TEST(BlockValueTest, ValueMadeWhereAFreedOneWasStartsClean) {
    // Releasing each value before making the next one lets the next take its place. The order
    // matters: a cached "2.5" comes before an integer, and a long text before a nil whose text
    // must be empty.
    for (int round = 0; round < 3; ++round) {
        auto* d = new BlockValue(2.5);
        EXPECT_EQ(d->getStdString(), "2.5");  // caches the text form
        d->release();
        auto* i = new BlockValue(7);
        EXPECT_EQ(i->getStdString(), "7");
        EXPECT_EQ(i->getType(), BlockValue::TYPE_INTEGER);
        i->release();
        auto* s = new BlockValue(std::string("long enough to leave the small-string buffer behind"));
        s->release();
        auto* n = new BlockValue();
        EXPECT_TRUE(n->isNil());
        EXPECT_EQ(n->getText(), "");
        n->release();
        auto* moved = new BlockValue(std::string(40, 'x'));
        EXPECT_EQ(moved->getStdString(), std::string(40, 'x'));
        moved->release();
    }
}

// Joined strings share their characters; every value must keep reading its
// own text whatever is joined after it, from it or from an earlier value.
TEST(BlockValueTest, JoinedStringsKeepTheirOwnText) {
    engine::AutoreleasePool pool;
    std::string expected(300, 'a');
    BlockValue* base = BlockValue::createString(expected);
    std::vector<std::pair<BlockValue*, std::string>> made;
    BlockValue* s = base;
    // Each join starts from the previous result, so made[i] holds 301 + i characters and each is
    // the beginning of the next. Starting at 300 keeps the results long enough to be shared rather
    // than copied.
    for (int i = 0; i < 50; ++i) {
        std::string tail(1, static_cast<char>('a' + i % 26));
        s = BlockValue::createJoined(s, tail);
        expected += tail;
        made.emplace_back(s, expected);
    }
    // Two joins onto the same earlier value: the second cannot append in place.
    BlockValue* middle = made[10].first;
    // made[10] ends where made[11] carries on with an 'l'. Writing X or Y there would change the
    // later values, which the loop below rereads in full.
    BlockValue* first = BlockValue::createJoined(middle, "X");
    BlockValue* second = BlockValue::createJoined(middle, "Y");
    EXPECT_EQ(first->getStdString(), made[10].second + "X");
    EXPECT_EQ(second->getStdString(), made[10].second + "Y");
    for (const auto& m : made) {
        ASSERT_EQ(m.first->getText(), m.second);
        EXPECT_EQ(m.first->peekText(), m.second);
    }
    EXPECT_EQ(base->getText(), std::string(300, 'a'));

    // A value asked for its text, then joined onto, and a copy of one.
    BlockValue* last = made.back().first;
    EXPECT_EQ(last->getStdString(), expected);
    BlockValue* longer = BlockValue::createJoined(last, "!");
    BlockValue* copy = longer->makeCopy();
    // The copy and the value it was made from are both extended, with different characters, so
    // neither join may show up in the other's result.
    BlockValue* fromCopy = BlockValue::createJoined(copy, "?");
    BlockValue* fromOriginal = BlockValue::createJoined(longer, "#");
    EXPECT_EQ(fromCopy->getStdString(), expected + "!?");
    EXPECT_EQ(fromOriginal->getStdString(), expected + "!#");
    EXPECT_EQ(copy->getStdString(), expected + "!");
    EXPECT_EQ(last->getStdString(), expected);

    // Conversions read the joined text like any other.
    BlockValue* digits = BlockValue::createJoined(BlockValue::createString(std::string(299, '1')), "1");
    EXPECT_EQ(digits->getDouble(), std::strtod(std::string(300, '1').c_str(), nullptr));
    EXPECT_EQ(digits->getInteger(), 2147483647);
    EXPECT_TRUE(digits->getBoolean());
    // A double cannot reproduce 300 digits, so by the literal rule this text stays as it is and
    // the same object comes back.
    EXPECT_EQ(Utils::valueToNative(digits), digits);
    EXPECT_EQ(digits->toJson(), "\"" + std::string(300, '1') + "\"");
    EXPECT_EQ(listOf({str("x"), digits})->getStdString(), "x " + std::string(300, '1'));

    // Short results are plain copies; numbers and lists join by their text form.
    EXPECT_EQ(BlockValue::createJoined(str("ab"), "c")->getStdString(), "abc");
    EXPECT_EQ(BlockValue::createJoined(BlockValue::createDouble(2.5), "x")->getStdString(), "2.5x");
    // A number whose text form was never made, once a long text (stale characters must not count).
    BlockValue* number = BlockValue::createString(std::string(400, 'z'));
    number->setInteger(12);
    EXPECT_EQ(BlockValue::createJoined(number, std::string(300, 'y'))->getStdString(), "12" + std::string(300, 'y'));
    BlockValue* pair = listOf({str("a"), str("b")});
    // Joining puts no separator between the two sides: "a b" and "a b" give "a ba b".
    EXPECT_EQ(BlockValue::createJoined(pair, pair->getStdString())->getStdString(), "a ba b");

    // A short value of a long shared text keeps its own copy and lets the
    // shared text go; joining onto it copies.
    std::string shortText = std::string(256, 'b') + "c";
    BlockValue* shortValue = BlockValue::createJoined(str(std::string(256, 'b').c_str()), "c");
    // The 257 characters of the short value are now the start of a text of 1257.
    BlockValue* longValue = BlockValue::createJoined(shortValue, std::string(1000, 'd'));
    EXPECT_EQ(shortValue->getStdString(), shortText);
    EXPECT_EQ(BlockValue::createJoined(shortValue, "e")->getStdString(), shortText + "e");
    EXPECT_EQ(longValue->getStdString(), shortText + std::string(1000, 'd'));

    // Setting a joined value lets its shared text go; the others still read theirs.
    made[20].first->setString("plain");
    EXPECT_EQ(made[20].first->getStdString(), "plain");
    EXPECT_EQ(made[21].first->getStdString(), made[21].second);
}
