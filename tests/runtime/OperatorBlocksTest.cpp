/*
 * Operator reporters are evaluated on literals, variables and nested reporters, and both the text
 * and the kind of each result are checked. Most tests are tables: each row's arguments become
 * literal sockets, the reporter is evaluated by a script that never runs, and a shared helper
 * compares the outcome. The later tests build their trees by hand to check what tables cannot,
 * namely that reusing a value for a result never changes one held elsewhere, that operands are
 * read in order, and that the short and general ways of doing arithmetic agree. Two of them run
 * whole scripts, because they depend on blocks that set variables.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "runtime/RuntimeFixture.h"
#include "runtime/Utils.h"

using namespace runtime;
using namespace quibly_test;

namespace {

class OperatorBlocks : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        cat = actor("Cat", {});
        script = Script::create(cat, nullptr);
    }
    // A reporter with literal sockets, evaluated.
    BlockValue* eval(const char* step, const std::vector<const char*>& texts) {
        // The arguments are passed as text, and the literal decides what they become: "10" turns
        // into a number while "1.50" stays text. The tables rely on this difference.
        std::vector<Label*> sockets;
        for (const char* text : texts) sockets.push_back(lit(text));
        return script->evaluateExpression(rep(step, sockets));
    }
    // For trees built by hand, where a socket holds another reporter or a variable.
    BlockValue* eval(Label* reporter) { return script->evaluateExpression(reporter); }

    Sprite* cat = nullptr;
    Script* script = nullptr;
};

// One table row. The arguments are given in socket order, and a negative kind leaves the kind
// unchecked.
struct Case {
    const char* step;
    std::vector<const char*> args;
    const char* text;     // the text form of the result
    int kind;             // BlockValue kind, -1: any
};

// Turns a kind into a word so that a failure prints "integer" and "double" instead of two numbers.
// The order of the names must follow the numbering of the BlockValue kinds.
const char* kindName(int kind) {
    static const char* names[] = {"string", "integer", "double", "boolean", "list", "object", "nil"};
    return kind >= 0 && kind <= 6 ? names[kind] : "?";
}

void check(BlockValue* result, const Case& c) {
    // Builds a label for failures, such as "valueOpAdd(10,5,)", since all rows of a table share
    // the same check lines.
    std::string what = std::string(c.step) + "(";
    for (const char* a : c.args) what += std::string(a) + ",";
    what += ")";
    // A null result ends only this call, before it is dereferenced; the caller's loop goes on with
    // the next row.
    ASSERT_NE(result, nullptr) << what;
    EXPECT_EQ(result->getStdString(), c.text) << what;
    if (c.kind >= 0) {
        EXPECT_STREQ(kindName(static_cast<int>(result->getType())), kindName(c.kind)) << what;
    }
}

// Short names for the kind column, so that a row fits on one line.
constexpr int S = BlockValue::TYPE_STRING, I = BlockValue::TYPE_INTEGER, D = BlockValue::TYPE_DOUBLE,
              B = BlockValue::TYPE_BOOLEAN, L = BlockValue::TYPE_LIST, N = BlockValue::TYPE_NIL, ANY = -1;

}  // namespace

// Adding falls back to joining when an operand is not a number, while subtracting gives nan. Sums
// are doubles even for whole operands, and the text form keeps at most six decimals without
// trailing zeros, so 2/3 reads 0.666667 and a billionth reads 0. Modulo works on integers: 7.9 is
// cut to 7, and 7 mod 2 is 1. Its sign follows the left operand, and a zero divisor gives 0.
TEST_F(OperatorBlocks, Arithmetic) {
    // The smallest integer modulo -1 has a row of its own because C++ leaves that operation
    // undefined for int; the block must give 0. Rounding takes halves away from zero, so -2.5
    // becomes -3.
    const Case cases[] = {
        {"valueOpAdd", {"10", "5"}, "15", D},
        {"valueOpAdd", {"2", "3"}, "5", D},
        {"valueOpAdd", {"10", "five"}, "10five", S},
        {"valueOpAdd", {"1.50", "1"}, "1.501", S},  // 1.50 stays text: its number reads 1.5
        {"valueOpAdd", {"a", "1"}, "a1", S},
        {"valueOpAdd", {"true", "1"}, "2", D},
        {"valueOpAdd", {"0.1", "0.2"}, "0.3", D},
        {"valueOpSubtract", {"10", "2.5"}, "7.5", D},
        {"valueOpSubtract", {"abc", "1"}, "nan", D},
        {"valueOpMultiply", {"6", "7"}, "42", D},
        {"valueOpDivide", {"7", "2"}, "3.5", D},
        {"valueOpDivide", {"6", "2"}, "3", D},
        {"valueOpDivide", {"2", "3"}, "0.666667", D},
        {"valueOpDivide", {"1", "1000000000"}, "0", D},
        {"valueOpDivide", {"1", "0"}, "inf", D},
        {"valueOpDivide", {"-1", "0"}, "-inf", D},
        {"valueOpDivide", {"0", "0"}, "nan", D},
        {"valueOpMod", {"7", "3"}, "1", I},
        {"valueOpMod", {"-7", "3"}, "-1", I},
        {"valueOpMod", {"7.9", "2"}, "1", I},
        {"valueOpMod", {"7", "-3"}, "1", I},
        {"valueOpMod", {"5", "0"}, "0", I},
        {"valueOpMod", {"-2147483648", "-1"}, "0", I},
        {"valueOpRound", {"2.5"}, "3", D},
        {"valueOpRound", {"-2.5"}, "-3", D},
        {"valueOpRound", {"2.4"}, "2", D},
        {"valueOpBitNot", {"0"}, "-1", I},
        {"valueOpBitNot", {"5"}, "-6", I},
        {"valueOpExpression", {"1+1"}, "null", N},
    };
    for (const Case& c : cases) check(eval(c.step, c.args), c);
}

// Two operands that read as numbers compare as numbers, so 10 is not less than 9 although its text
// would sort first. Two plain texts compare by character code, which puts "B" before "a". A number
// against a plain text is neither less nor greater. In logic, empty text is false and other text
// is true, even "no".
TEST_F(OperatorBlocks, ComparisonAndLogic) {
    const Case cases[] = {
        {"valueOpLess", {"apple", "banana"}, "true", B},
        {"valueOpLess", {"B", "a"}, "true", B},
        {"valueOpLess", {"10", "9"}, "false", B},
        {"valueOpGreater", {"10", "9"}, "true", B},
        {"valueOpLess", {"abc", "abcd"}, "true", B},
        {"valueOpEqual", {"10", "10.0"}, "true", B},
        {"valueOpEqual", {"5.0", "5"}, "true", B},
        {"valueOpEqual", {"abc", "ABC"}, "false", B},
        {"valueOpEqual", {"nan", "nan"}, "false", B},
        {"valueOpLess", {"abc", "1"}, "false", B},
        {"valueOpGreater", {"abc", "1"}, "false", B},
        {"valueOpAnd", {"true", "false"}, "false", B},
        {"valueOpAnd", {"1", "x"}, "true", B},
        {"valueOpAnd", {"0", "x"}, "false", B},
        {"valueOpOr", {"false", ""}, "false", B},
        {"valueOpOr", {"false", "0"}, "false", B},    // the literal 0 is the number 0
        {"valueOpOr", {"false", "0.0"}, "true", B},   // 0.0 stays text, and text is true
        {"valueOpNot", {"false"}, "true", B},
        {"valueOpNot", {""}, "true", B},
        {"valueOpNot", {"no"}, "false", B},
    };
    for (const Case& c : cases) check(eval(c.step, c.args), c);
    // True and false are shared objects, so a comparison must return those very objects and not a
    // new value with the same content.
    EXPECT_EQ(eval("valueOpLess", {"1", "2"}), BlockValue::getTrue());
    EXPECT_EQ(eval("valueOpLess", {"2", "1"}), BlockValue::getFalse());
}

// The operator is itself a socket, between the two operands. Words and signs are both accepted for
// some operators, such as "xor" and "^", and an unknown or empty operator gives nil.
TEST_F(OperatorBlocks, BinaryOperator) {
    // Shift counts are not wrapped at 32: 1 << 32 is 0, and -16 >> 40 is -1 because the sign fills
    // in. A count of 257 acts as 1, giving 2. The >>> rows shift with the sign and then clear the
    // top bit: -16 >> 2 is -4, which becomes 2147483644, and not the 1073741820 of a plain
    // unsigned shift.
    struct BinaryCase {
        const char* left;
        const char* op;
        const char* right;
        const char* text;
        int kind;
    } cases[] = {
        {"2", "+", "3", "5", D},        {"a", "+", "b", "ab", S},        {"7", "-", "10", "-3", D},
        {"3", "*", "4", "12", D},       {"7", "/", "2", "3.5", D},       {"-7", "%", "3", "-1", I},
        {"7", "mod", "4", "3", I},      {"12", "&", "10", "8", I},       {"12", "|", "3", "15", I},
        {"12", "^", "10", "6", I},      {"12", "xor", "10", "6", I},     {"3", "=", "3.0", "true", B},
        {"3", "==", "4", "false", B},   {"3", "!=", "4", "true", B},     {"nan", "!=", "nan", "true", B},
        {"abc", "<", "abd", "true", B}, {"b", "<=", "b", "true", B},     {"10", "<=", "9", "false", B},
        {"9", ">", "10", "false", B},   {"b", ">=", "a", "true", B},     {"b", ">=", "c", "false", B},
        {"false", "&&", "1", "false", B}, {"1", "and", "x", "true", B}, {"0", "or", "x", "true", B},
        {"false", "||", "", "false", B}, {"1", "<<", "4", "16", I},      {"1", "<<", "31", "-2147483648", I},
        {"1", "<<", "32", "0", I},      {"1", "<<", "257", "2", I},      {"-16", ">>", "2", "-4", I},
        {"-16", ">>", "40", "-1", I},   {"16", ">>", "40", "0", I},      {"-16", ">>>", "2", "2147483644", I},
        {"-1", ">>>", "0", "2147483647", I}, {"1", "**", "2", "null", N}, {"1", "", "2", "null", N},
    };
    for (const BinaryCase& c : cases) {
        // The row is repacked in socket order, so the operator appears as the second argument in
        // failure messages.
        check(eval("valueOpBinary", {c.left, c.op, c.right}), Case{"valueOpBinary", {c.left, c.op, c.right}, c.text, c.kind});
    }
}

// Angles are in degrees unless the function name ends in "rad". Floor, ceiling and int give
// integers, whereas round gives a double. Max and min pass over a nan operand, and sign gives 0
// for nan. A name the block does not know, such as "cube", "hypot" or "tau", gives the number 0,
// unlike an unknown binary operator, which gives nil.
TEST_F(OperatorBlocks, Mathematics) {
    const Case cases[] = {
        {"valueOpMath", {"abs", "-3"}, "3", D},
        {"valueOpMath", {"abs", "-0"}, "0", D},
        {"valueOpMath", {"round", "-2.5"}, "-3", D},
        {"valueOpMath", {"floor", "-1.5"}, "-2", I},
        {"valueOpMath", {"ceiling", "1.2"}, "2", I},
        {"valueOpMath", {"int", "-1.5"}, "-1", I},
        {"valueOpMath", {"sqrt", "16"}, "4", D},
        {"valueOpMath", {"sqrt", "-1"}, "nan", D},
        {"valueOpMath", {"sin", "90"}, "1", D},
        {"valueOpMath", {"sin", "180"}, "0", D},
        {"valueOpMath", {"cos", "60"}, "0.5", D},
        {"valueOpMath", {"tan", "45"}, "1", D},
        {"valueOpMath", {"sinrad", "0"}, "0", D},
        {"valueOpMath", {"cosrad", "0"}, "1", D},
        {"valueOpMath", {"tanrad", "1"}, "1.557408", D},
        {"valueOpMath", {"asin", "1"}, "90", D},
        {"valueOpMath", {"acos", "0"}, "90", D},
        {"valueOpMath", {"atan", "1"}, "45", D},
        {"valueOpMath", {"asinrad", "1"}, "1.570796", D},
        {"valueOpMath", {"acosrad", "1"}, "0", D},
        {"valueOpMath", {"atanrad", "1"}, "0.785398", D},
        {"valueOpMath", {"ln", "1"}, "0", D},
        {"valueOpMath", {"log", "1000"}, "3", D},
        {"valueOpMath", {"e^", "1"}, "2.718282", D},
        {"valueOpMath", {"10^", "3"}, "1000", D},
        {"valueOpMath", {"sign", "-4"}, "-1", D},
        {"valueOpMath", {"sign", "-0"}, "0", D},
        {"valueOpMath", {"sign", "nan"}, "0", D},
        {"valueOpMath", {"sign", "0.1"}, "1", D},
        {"valueOpMath", {"cube", "2"}, "0", D},
        {"valueOpMath2", {"atan2", "1", "1"}, "45", D},
        {"valueOpMath2", {"atan2rad", "1", "0"}, "1.570796", D},
        {"valueOpMath2", {"max", "3", "7"}, "7", D},
        {"valueOpMath2", {"max", "nan", "7"}, "7", D},
        {"valueOpMath2", {"min", "3", "nan"}, "3", D},
        {"valueOpMath2", {"pow", "2", "10"}, "1024", D},
        {"valueOpMath2", {"hypot", "3", "4"}, "0", D},
        {"valueOpConstants", {"pi"}, "3.141593", D},
        {"valueOpConstants", {"e"}, "2.718282", D},
        {"valueOpConstants", {"ln2"}, "0.693147", D},
        {"valueOpConstants", {"ln10"}, "2.302585", D},
        {"valueOpConstants", {"log2e"}, "1.442695", D},
        {"valueOpConstants", {"log10e"}, "0.434294", D},
        {"valueOpConstants", {"sqrt1/2"}, "0.707107", D},
        {"valueOpConstants", {"sqrt2"}, "1.414214", D},
        {"valueOpConstants", {"tau"}, "0", D},
    };
    for (const Case& c : cases) check(eval(c.step, c.args), c);
    // The text form shows six decimals only, so the full precision of the constant is checked on
    // the number.
    EXPECT_EQ(eval("valueOpConstants", {"pi"})->getDouble(), M_PI);
}

// Positions count from 1. A letter position is cut to a whole number, so 1.9 means 1, and one
// outside the text gives empty text. The index blocks take the searched text second and give -1
// when nothing is found or the search text is empty. Replacing changes the first match only.
TEST_F(OperatorBlocks, Text) {
    // A substring runs from the smaller position up to but not including the larger: 2 and 5 take
    // letters 2, 3 and 4 of "hello", "ell". Positions beyond the text are clamped, so 0 to 3 gives
    // "he". The last index steps over whole matches from the left: in "aaa" the match at 1 uses up
    // two letters and leaves no second one, while "aaaa" has another at 3. Changing case leaves
    // the accented letter alone, and an unknown transform returns the text as it was.
    const Case cases[] = {
        {"valueOpJoin", {"hello", "world"}, "helloworld", S},
        {"valueOpJoin", {"a", "1", "2.50", "true"}, "a12.50true", S},
        {"valueOpLetter", {"1", "world"}, "w", S},
        {"valueOpLetter", {"5", "world"}, "d", S},
        {"valueOpLetter", {"0", "world"}, "", S},
        {"valueOpLetter", {"6", "world"}, "", S},
        {"valueOpLetter", {"1.9", "world"}, "w", S},
        {"valueOpLetter", {"-1", "world"}, "", S},
        {"valueOpLetter", {"x", "world"}, "", S},
        {"valueOpLength", {"world"}, "5", D},
        {"valueOpLength", {""}, "0", D},
        {"valueOpLength", {"\xC3\xA9t\xC3\xA9"}, "5", D},  // bytes, not letters
        {"valueOpTextSplit", {"a,b", ","}, "a b", L},
        {"valueOpTextReplace", {"hello", "hello world hello", "hi"}, "hi world hello", S},
        {"valueOpTextReplace", {"", "hello", "hi"}, "hello", S},
        {"valueOpTextReplace", {"z", "hello", "hi"}, "hello", S},
        {"valueOpTextIndex", {"world", "hello world"}, "7", I},
        {"valueOpTextIndex", {"z", "hello"}, "-1", I},
        {"valueOpTextIndex", {"", "hello"}, "-1", I},
        {"valueOpTextIndex", {"h", "hello"}, "1", I},
        {"valueOpTextLastIndex", {"l", "hello"}, "4", I},
        {"valueOpTextLastIndex", {"aa", "aaa"}, "1", I},
        {"valueOpTextLastIndex", {"aa", "aaaa"}, "3", I},
        {"valueOpTextLastIndex", {"z", "hello"}, "-1", I},
        {"valueOpTextLastIndex", {"", "hello"}, "-1", I},
        {"valueOpTextSubstring", {"hello", "2", "5"}, "ell", S},
        {"valueOpTextSubstring", {"hello", "5", "2"}, "ell", S},
        {"valueOpTextSubstring", {"hello", "3", "3"}, "", S},
        {"valueOpTextSubstring", {"hello", "0", "3"}, "he", S},
        {"valueOpTextSubstring", {"hello", "-5", "1"}, "", S},
        {"valueOpTextSubstring", {"hello", "2", "99"}, "ello", S},
        {"valueOpTextSubstring", {"hello", "6", "9"}, "", S},
        {"valueOpTextSubstring", {"hello", "7", "9"}, "", S},
        {"valueOpTextTransform", {"uppercase", "Hello World \xC3\xA9"}, "HELLO WORLD \xC3\xA9", S},
        {"valueOpTextTransform", {"lowercase", "Hello World"}, "hello world", S},
        {"valueOpTextTransform", {"trim", " \t hi there \n"}, "hi there", S},
        {"valueOpTextTransform", {"trim", "   "}, "", S},
        {"valueOpTextTransform", {"parse", "{\"a\":[1,2]}"}, "{\"a\":[1,2]}", BlockValue::TYPE_OBJECT},
        {"valueOpTextTransform", {"parse", "[1,\"x\"]"}, "1 x", L},
        {"valueOpTextTransform", {"parse", "12"}, "12", I},
        {"valueOpTextTransform", {"parse", "{bad"}, "", S},
        {"valueOpTextTransform", {"reverse", "abc"}, "abc", S},
    };
    for (const Case& c : cases) check(eval(c.step, c.args), c);

    // Splits are also compared item by item, because the list's text form joins items with spaces
    // and does not show where one ends. A trailing delimiter yields a last empty item, an empty
    // delimiter leaves the text whole, and empty text gives one empty item.
    struct SplitCase {
        const char* text;
        const char* delimiter;
        std::vector<std::string> items;
    } splits[] = {
        {"a,b,", ",", {"a", "b", ""}},
        {"hello,world", ",", {"hello", "world"}},
        {"abc", "", {"abc"}},
        {"", ",", {""}},
        {"1,2", ",", {"1", "2"}},
    };
    for (const SplitCase& c : splits) {
        BlockValue* list = eval("valueOpTextSplit", {c.text, c.delimiter});
        ASSERT_TRUE(list->isList());
        std::vector<std::string> items;
        for (engine::Ref* item : *list->getList()) {
            // The list stores plain engine references; the cast relies on split putting nothing
            // but BlockValue objects in it.
            auto* value = static_cast<BlockValue*>(item);
            EXPECT_TRUE(value->isString()) << c.text;  // pieces stay text
            items.push_back(value->getStdString());
        }
        EXPECT_EQ(items, c.items) << c.text;
    }
}

TEST_F(OperatorBlocks, ReportersNest) {
    // join (3 + 4) (letter 2 of "abc") gives "7b".
    Label* sum = rep("valueOpAdd", {lit("3"), lit("4")});
    Label* letter = rep("valueOpLetter", {lit("2"), lit("abc")});
    EXPECT_EQ(eval(rep("valueOpJoin", {sum, letter}))->getStdString(), "7b");
    // A joined text that reads as a number adds as one: join 1 2 + 3 is 15.
    Label* joined = rep("valueOpJoin", {lit("1"), lit("2")});
    EXPECT_EQ(eval(rep("valueOpAdd", {joined, lit("3")}))->getStdString(), "15");
    // Arguments are left as they were: the literal still reads 10.
    Label* ten = lit("10");
    // The sum itself is not needed; the evaluation only gives the block a chance to write into the
    // literal's value.
    eval(rep("valueOpAdd", {ten, lit("1")}));
    EXPECT_EQ(script->evaluateExpression(ten)->getStdString(), "10");

    // A nested result may carry the outer result, but nothing anybody else
    // holds changes: variables, a value kept by a reader, literals.
    cat->getVariables()->setObject(BlockValue::createInteger(10), "x");
    cat->getVariables()->setObject(BlockValue::createInteger(9), "i");
    Label* x = rep("valueVar", {}, "x");
    Label* i = rep("valueVar", {}, "i");
    Label* product = rep("valueOpMultiply", {x, lit("1.5")});
    Label* rest = rep("valueOpMod", {i, lit("7")});
    // Evaluates to 3. Retaining it makes this test a second holder, so the later calculations must
    // not reuse it for their own results.
    BlockValue* kept = eval(rep("valueOpSubtract", {lit("4"), lit("1")}));
    kept->retain();
    // With x at 10 and i at 9, the product is 15 and the remainder is 2. Both inner results are
    // temporaries that may be reused, while x and i belong to the variable table.
    BlockValue* result = eval(rep("valueOpDivide", {rep("valueOpAdd", {product, rest}), lit("2")}));
    EXPECT_EQ(result->getStdString(), "8.5");  // (15 + 2) / 2
    // (9 mod 7) * (10 - 4) is 2 * 6. Here both operands are nested results, so either could carry
    // the outcome.
    EXPECT_EQ(eval(rep("valueOpMultiply", {rep("valueOpMod", {i, lit("7")}), rep("valueOpSubtract", {x, lit("4")})}))
                  ->getStdString(), "12");
    // (10 + 10) + (9 + 9). Each variable is both operands of its own sum, so writing the sum into
    // it would spoil the next read.
    EXPECT_EQ(eval(rep("valueOpAdd", {rep("valueOpAdd", {x, x}), rep("valueOpAdd", {i, i})}))->getStdString(), "38");
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("x")->getStdString(), "10");
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("i")->getStdString(), "9");
    EXPECT_EQ(kept->getStdString(), "3");
    EXPECT_EQ(result->getStdString(), "8.5");  // not reused by the later sums
    kept->release();
}

// A variable operand is read where it is held; a second socket that runs a
// procedure changing that variable must not change what the first one read.
TEST_F(OperatorBlocks, AVariableOperandReadsWhatItHeldBeforeTheNextSocketRan) {
    // The procedure returns 1 after setting x to 100, so the second socket both supplies an
    // operand and replaces the value the first one read.
    Block* bump = stack({blk("registerFunction", {}, "bump"), blk("blockVarSet", {lit("x"), lit("100")}),
                         blk("blockControlReturn", {lit("1")})});
    auto x = [] { return rep("valueVar", {}, "x"); };
    auto called = [] { return rep("valueControlCall", {}, "bump"); };
    std::vector<Block*> main = {blk("registerFlagTrigger")};
    // Each operator sees x as 10 and the call as 1, giving 9, 11, 10, 0, false and false. Reading
    // x only after the call would give 99, 101 and 100 for the first three.
    for (const char* op : {"valueOpSubtract", "valueOpAdd", "valueOpMultiply", "valueOpMod", "valueOpLess", "valueOpEqual"}) {
        // A value only the variable holds, freed when the procedure replaces it.
        main.push_back(blk("blockVarSet", {lit("x"), rep("valueOpAdd", {lit("5"), lit("5")})}));
        main.push_back(blk("blockControlPrint", {rep(op, {x(), called()})}));
    }
    // Prints 100, which shows that the procedure really did change x during the earlier blocks.
    main.push_back(blk("blockControlPrint", {x()}));
    Sprite* runner = actor("Runner", {bump, stack(main)});
    // The variable must exist on the actor that runs the script, since setting an undeclared name
    // stores it in the transient table instead.
    runner->getVariables()->setObject(BlockValue::createInteger(0), "x");
    rt->triggerFlag();
    frames(3);
    EXPECT_EQ(printed(), (std::vector<std::string>{"9", "11", "10", "0", "false", "false", "100"}));
}

TEST_F(OperatorBlocks, RandomNumbers) {
    // A fixed seed makes the draws repeatable, so the check that all ten values turn up cannot
    // fail by chance from one run to the next.
    srand48(7);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        BlockValue* r = eval("valueOpRandom", {"1", "10"});
        ASSERT_EQ(r->getType(), BlockValue::TYPE_INTEGER);
        ASSERT_GE(r->getInteger(), 1);
        ASSERT_LE(r->getInteger(), 10);
        seen.insert(r->getInteger());
    }
    // With the range checks above, ten different values mean that each whole number from 1 to 10
    // was drawn, both ends included.
    EXPECT_EQ(seen.size(), 10u);

    for (int i = 0; i < 200; ++i) {
        // One bound with a fraction is enough to switch the draw from integers to doubles.
        BlockValue* r = eval("valueOpRandom", {"1", "10.5"});
        ASSERT_EQ(r->getType(), BlockValue::TYPE_DOUBLE);
        ASSERT_GE(r->getDouble(), 1);
        ASSERT_LE(r->getDouble(), 10.5);
    }

    // Bounds in either order give the same draws.
    std::vector<int> forward, backward;
    srand48(42);
    for (int i = 0; i < 20; ++i) forward.push_back(eval("valueOpRandom", {"1", "10"})->getInteger());
    // Seeding again restarts the same sequence, so any difference between the two lists can only
    // come from the order of the bounds.
    srand48(42);
    for (int i = 0; i < 20; ++i) backward.push_back(eval("valueOpRandom", {"10", "1"})->getInteger());
    EXPECT_EQ(forward, backward);

    // With equal bounds the range holds one value, and that value must come back, also when it is
    // negative.
    EXPECT_EQ(eval("valueOpRandom", {"5", "5"})->getInteger(), 5);
    EXPECT_EQ(eval("valueOpRandom", {"-3", "-3"})->getInteger(), -3);
}

// Arithmetic over literals and variables holding numbers is worked out
// without a value per operator; it must give what the general way gives.
// Script variables are read by a reporter the short way does not take, so
// the same trees over them go the general way.
TEST_F(OperatorBlocks, ArithmeticOverNumbersAgreesWithTheGeneralWay) {
    auto number = [](double d) { return BlockValue::createDouble(d); };
    auto integer = [](int i) { return BlockValue::createInteger(i); };
    auto text = [](const char* s) { return BlockValue::createString(s); };
    // Chosen for the edges: the limits of int, a double just below the smallest int, a double near
    // overflow, nan and infinity. Texts and a boolean are included because variables can hold
    // those too, and the results must agree for them as well.
    const std::vector<BlockValue*> values = {
        integer(7),         integer(-7),    integer(0),          integer(INT_MAX), integer(INT_MIN),
        number(2.5),        number(-0.5),   number(1e308),       number(NAN),      number(INFINITY),
        number(-2147483649.0), text("5"),   text("abc"),         text(""),         BlockValue::getTrue(),
    };
    const char* ops[] = {"valueOpAdd", "valueOpSubtract", "valueOpMultiply", "valueOpDivide", "valueOpMod"};
    // Compares kind and text instead of the numbers, because nan is not equal to itself and would
    // fail even when both ways agree.
    auto same = [](BlockValue* a, BlockValue* b, const std::string& what) {
        EXPECT_EQ(a->getType(), b->getType()) << what;
        EXPECT_EQ(a->getStdString(), b->getStdString()) << what;
    };
    // Both tables are given the very same value objects, so a difference in the results can only
    // come from the way they are calculated.
    engine::Dictionary* scriptVars = script->getScriptVars();
    for (BlockValue* a : values) {
        for (BlockValue* b : values) {
            cat->getVariables()->setObject(a, "a");
            cat->getVariables()->setObject(b, "b");
            scriptVars->setObject(a, "a");
            scriptVars->setObject(b, "b");
            for (const char* op : ops) {
                // Modulo hands an integer to the outer operator and division a double, so the
                // outer one is tried with both. For example, with a at 7 and b at -7 the division
                // gives -1, and adding 3 gives 2.
                for (const char* inner : {"valueOpMod", "valueOpDivide"}) {
                    std::string what = std::string(op) + "(" + inner + "(" + a->getStdString() + ", " +
                                       b->getStdString() + "), 3)";
                    // Builds the same tree for either table; only the reporter that reads a and b
                    // differs.
                    auto tree = [&](const char* reporter) {
                        Label* x = rep(reporter, {}, "a");
                        Label* y = rep(reporter, {}, "b");
                        return rep(op, {rep(inner, {x, y}), lit("3")});
                    };
                    // Script variables first in the look-up: the short way
                    // reads the same values through the variable reporter.
                    same(eval(tree("valueVar")), eval(tree("valueScriptVar")), what);
                    // The same comparison without nesting, so that both operands come straight
                    // from variables.
                    same(eval(rep(op, {rep("valueVar", {}, "a"), rep("valueVar", {}, "b")})),
                         eval(rep(op, {rep("valueScriptVar", {}, "a"), rep("valueScriptVar", {}, "b")})), op);
                }
            }
        }
    }
}

// "set variable to" a number tree stores what evaluating the tree gives,
// writing into the held value only when nothing else holds it.
TEST_F(OperatorBlocks, SetToArithmeticStoresTheNumber) {
    BlockValue* kept = nullptr;
    {
        // Creating the values inside a pool of their own drops the temporary hold on them before
        // the script runs. Without this the pool would still count as a holder of x, and the case
        // of a value held by its table alone would not be tested.
        engine::AutoreleasePool pool;  // when it goes, only the tables (and kept) hold the values
        cat->getVariables()->setObject(BlockValue::createInteger(4), "x");
        kept = BlockValue::createInteger(4);
        // The test's own hold keeps this value alive after the script replaces y, so that it can
        // be inspected at the end.
        kept->retain();
        cat->getVariables()->setObject(kept, "y");
    }
    Label* x = rep("valueVar", {}, "x");
    Label* y = rep("valueVar", {}, "y");
    // The blocks run in order and each reads what the earlier ones stored: x becomes 4 mod 3 = 1,
    // y becomes 4 / 8 = 0.5, and z is then 1 + 0.5 = 1.5.
    Block* top = stack({blk("registerFlagTrigger"), blk("blockVarSet", {lit("x"), rep("valueOpMod", {x, lit("3")})}),
                        blk("blockVarSet", {lit("y"), rep("valueOpDivide", {y, lit("8")})}),
                        blk("blockVarSet", {lit("z"), rep("valueOpAdd", {x, y})})});
    Script* s = Script::create(cat, top);
    s->setRunning(true);
    for (int i = 0; i < 10 && s->getCurrentBlock(); ++i) s->invokeStep();
    auto* vars = cat->getVariables();
    // Modulo gives an integer, and storing it must keep that kind.
    EXPECT_EQ(vars->get<BlockValue>("x")->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(vars->get<BlockValue>("x")->getStdString(), "1");
    EXPECT_EQ(vars->get<BlockValue>("y")->getStdString(), "0.5");
    EXPECT_EQ(kept->getStdString(), "4");  // held elsewhere: replaced, not written into
    // The name z was never declared on the actor, so its value goes to the transient table and
    // must not appear among the keys checked next.
    EXPECT_EQ(cat->getVarTransient()->get<BlockValue>("z")->getStdString(), "1.5");
    EXPECT_EQ(vars->allKeys(), (std::vector<std::string>{"x", "y"}));
    // Balances the retain above, after the last read of the value.
    kept->release();
}
