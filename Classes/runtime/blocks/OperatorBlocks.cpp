// Block functions of the category "operator": arithmetic, comparison, logic,
// bit operations, mathematical functions and constants, and text operations.
//
// Arguments may be shared values (a literal's cached normal form, a
// variable's value): operators make new results and never change them.
#include "runtime/blocks/OperatorBlocks.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Array.h"
#include "engine/Ref.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Script.h"
#include "runtime/Utils.h"
#include "runtime/blocks/SocketReader.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

namespace {

// Works out operator results from sockets, evaluating those that may run code in a fixed order.
// The arithmetic operators first try to compute the whole tree below them as plain numbers; if a
// part does not qualify they read their operands as values and write the result into an operand
// nothing else holds, or into a new value. Comparisons all go through Utils::compare. The
// mathematical and text functions read their sockets and build a new value. Since a later socket
// may run code, what is needed from an earlier one is usually copied out first.
BlockValue* arg(Script* script, const StepArgs& args, std::size_t i) { return script->evaluateExpression(args[i]); }

// An operand read as _readOperand reads it. Peeked values are never reused.
BlockValue* operand(Script* script, const StepArgs& args, std::size_t i, bool& peeked) {
    return _readOperand(script, args[i], peeked);
}

// The two operands to compute with, and beside them the same pointers again where overwriting is
// allowed. Keeping the pairs apart lets an operator read a peeked value without ever writing into
// it.
struct Operands {
    BlockValue* a;
    BlockValue* b;
    // What a result may be written into (see reusableOperand): none for a
    // peeked operand, which its table holds.
    BlockValue* reuseA;
    BlockValue* reuseB;
};

// Both operands of a binary operator, in order; the first is peeked only
// when the second runs no code.
Operands operands(Script* script, const StepArgs& args) {
    // When the second socket runs code, the first goes through arg and its flag stays false: code
    // run in between could change the table that holds a peeked value while this operator still
    // points to it.
    bool pa = false, pb = false;
    BlockValue* a = _readsWithoutRunning(args[1]) ? operand(script, args, 0, pa) : arg(script, args, 0);
    BlockValue* b = operand(script, args, 1, pb);
    return Operands{a, b, pa ? nullptr : a, pb ? nullptr : b};
}

BlockValue* boolean(bool b) { return BlockValue::createBoolean(b); }

// A result written into an operand that nothing else holds (see
// _reusableOperand), else a new value.
BlockValue* doubleResult(double d, BlockValue* a, BlockValue* b) {
    // The number has been computed by the caller before this point, so overwriting an operand
    // cannot disturb the calculation. A null from _reusableOperand means neither may be written
    // into.
    BlockValue* into = _reusableOperand(a, b);
    return into ? (into->setDouble(d), into) : BlockValue::createDouble(d);
}

BlockValue* integerResult(int i, BlockValue* a, BlockValue* b) {
    BlockValue* into = _reusableOperand(a, b);
    return into ? (into->setInteger(i), into) : BlockValue::createInteger(i);
}

int toInt(double d) { return BlockValue::toInteger(d); }

// reuseA and reuseB: what the sum may be written into (see doubleResult).
BlockValue* add(BlockValue* a, BlockValue* b, BlockValue* reuseA, BlockValue* reuseB) {
    // Numbers need no conversion, so the common case skips valueToNative. The sum is a double even
    // for two integers.
    if (a->isNumber() && b->isNumber()) return doubleResult(a->getDouble() + b->getDouble(), reuseA, reuseB);  // already native
    // Text that spells a number becomes one, so "3" + "4" adds up to 7. The reuse pointers still
    // name the original operands, not the converted values.
    a = Utils::valueToNative(a);
    b = Utils::valueToNative(b);
    // If one side is still text after the conversion, both are joined as text: "a" + 3 gives "a3".
    if (!a->isString() && !b->isString()) return doubleResult(a->getDouble() + b->getDouble(), reuseA, reuseB);
    std::string text = a->getStdString();
    text += b->getStdString();
    return BlockValue::createString(std::move(text));
}

// The remainder with the sign of the dividend; a divisor of 0 gives 0 (as
// does -1, which also keeps INT_MIN % -1 defined).
int remainder(int x, int y) { return y == 0 || y == -1 ? 0 : x % y; }

// Integer remainder as the language defines it, truncating towards zero: -7 mod 3 gives -1 and 7
// mod -3 gives 1.
BlockValue* mod(int x, int y, BlockValue* reuseA, BlockValue* reuseB) {
    return integerResult(remainder(x, y), reuseA, reuseB);
}

// Trees of +, -, *, / and mod over literals, variables and parameters that
// hold numbers are worked out as numbers, without a value per operator:
// each operator's value would be a number and nothing but the next operator
// would read it. Deeper trees take the ordinary way, which tries again at
// each level, so the depth bounds the work a tree that is not pure wastes.
constexpr int PURE_DEPTH = 8;

// A socket that reads without running code, when it holds a number.
inline bool leafNumber(Script* script, Label* socket, PureNumber& out) {
    // The flag is needed for the call but not used afterwards: only the number is copied out, so
    // it makes no difference who holds the value.
    bool peeked = false;
    BlockValue* v = socket->getBlockType() == Block::BLOCK_TYPE_LITERAL ? socket->getNativeValue()
                                                                         : _readOperand(script, socket, peeked);
    // Only the two numeric types qualify. Text that looks like a number fails here and sends the
    // whole tree the ordinary way, where the conversion rules are applied.
    uint32_t kind = v->getType();
    if (kind == BlockValue::TYPE_INTEGER) {
        out = PureNumber::ofInteger(v->getInteger());
        return true;
    }
    if (kind == BlockValue::TYPE_DOUBLE) {
        out = PureNumber::ofDouble(v->getDouble());
        return true;
    }
    return false;
}

// Declared ahead because it and pureOperand call each other, one level deeper each time.
bool pureNumberAt(Script* script, Label* socket, PureNumber& out, int depth);

// Tells leaves from nested operators. The depth is not tested for leaves, so the operands of the
// deepest operator allowed may still be read.
inline bool pureOperand(Script* script, Label* socket, PureNumber& out, int depth) {
    if (!socket) return false;
    return _readsWithoutRunning(socket) ? leafNumber(script, socket, out) : pureNumberAt(script, socket, out, depth);
}

bool pureNumberAt(Script* script, Label* socket, PureNumber& out, int depth) {
    // Operator functions start their operands at depth 1 and _pureNumber starts at 0, so either
    // way at most eight levels of operators are worked out, counting the one that asked.
    if (socket->getBlockType() != Block::BLOCK_TYPE_LABEL || depth >= PURE_DEPTH) return false;
    // The operator is recognised by its function pointer. Another operator that should be computed
    // this way has to be added both to this test and to the calculation below.
    StepFunction f = socket->getScriptFunc();
    if (f != valueOpAdd && f != valueOpSubtract && f != valueOpMultiply && f != valueOpDivide && f != valueOpMod) {
        return false;
    }
    StepArgs args = socket->socketArgs();
    PureNumber a, b;
    // Giving up halfway is harmless, because nothing read so far has run any code: the ordinary
    // way can read the same sockets again without an effect happening twice. After a false return,
    // out must not be used.
    if (!pureOperand(script, args[0], a, depth + 1) || !pureOperand(script, args[1], b, depth + 1)) return false;
    if (f == valueOpMod) {
        // The remainder works on integers and stays one, while the four other operators give
        // doubles. A following operator takes whichever form it needs.
        out = PureNumber::ofInteger(remainder(a.asInteger(), b.asInteger()));
        return true;
    }
    double x = a.asDouble(), y = b.asDouble();
    out = PureNumber::ofDouble(f == valueOpAdd        ? x + y
                               : f == valueOpSubtract ? x - y
                               : f == valueOpMultiply ? x * y
                                                      : x / y);
    return true;
}

// The operator's result when both operands are pure numbers.
bool pureOperands(Script* script, const StepArgs& args, PureNumber& a, PureNumber& b) {
    return pureOperand(script, args[0], a, 1) && pureOperand(script, args[1], b, 1);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double d) { return std::round(d); }

// Factors to multiply by: a result in radians times DEGREES, an argument in degrees times RADIANS.
constexpr double DEGREES = 180.0 / M_PI;
constexpr double RADIANS = M_PI / 180.0;

}  // namespace

// ---- arithmetic ----

bool _pureNumber(Script* script, Label* socket, PureNumber& out) { return pureOperand(script, socket, out, 0); }

BlockValue* valueOpAdd(Script* script, const StepArgs& args) {
    PureNumber x, y;
    // The tree has just been worked out down to two numbers, so one value is created for all of
    // it. Text operands never come this way; joining is left to add.
    if (pureOperands(script, args, x, y)) return BlockValue::createDouble(x.asDouble() + y.asDouble());
    Operands o = operands(script, args);  // the sockets in order
    return add(o.a, o.b, o.reuseA, o.reuseB);
}

namespace {

// Each operand is read at once: the second socket may run code.
template <class Op>
BlockValue* numberOperator(Script* script, const StepArgs& args, Op op) {
    // Tried before any socket is evaluated. When it fails, both sockets are read from the start
    // below.
    PureNumber px, py;
    if (pureOperands(script, args, px, py)) return BlockValue::createDouble(op(px.asDouble(), py.asDouble()));
    bool pa = false, pb = false;
    BlockValue* a = operand(script, args, 0, pa);
    // Copied out before the second socket is read, which is why the first may be peeked here even
    // when the second runs code, unlike in operands().
    double x = a->getDouble();
    BlockValue* b = operand(script, args, 1, pb);
    return doubleResult(op(x, b->getDouble()), pa ? nullptr : a, pb ? nullptr : b);
}

}  // namespace

BlockValue* valueOpSubtract(Script* script, const StepArgs& args) {
    return numberOperator(script, args, [](double x, double y) { return x - y; });
}

BlockValue* valueOpMultiply(Script* script, const StepArgs& args) {
    return numberOperator(script, args, [](double x, double y) { return x * y; });
}

BlockValue* valueOpDivide(Script* script, const StepArgs& args) {
    // A divisor of 0 is not treated specially: floating-point division gives infinity for 1 / 0
    // and NaN for 0 / 0.
    return numberOperator(script, args, [](double x, double y) { return x / y; });
}

BlockValue* valueOpMod(Script* script, const StepArgs& args) {
    PureNumber px, py;
    if (pureOperands(script, args, px, py)) return BlockValue::createInteger(remainder(px.asInteger(), py.asInteger()));
    bool pa = false, pb = false;
    BlockValue* a = operand(script, args, 0, pa);
    // Both operands are taken as integers, the first one before the second socket can run code.
    int x = a->getInteger();
    BlockValue* b = operand(script, args, 1, pb);
    return mod(x, b->getInteger(), pa ? nullptr : a, pb ? nullptr : b);
}

BlockValue* valueOpRound(Script* script, const StepArgs& args) {
    return BlockValue::createDouble(roundHalfAway(arg(script, args, 0)->getDouble()));
}

BlockValue* valueOpBitNot(Script* script, const StepArgs& args) {
    // Flips all bits of the integer, so 5 gives -6.
    return BlockValue::createInteger(~arg(script, args, 0)->getInteger());
}

BlockValue* valueOpRandom(Script* script, const StepArgs& args) {
    double low = arg(script, args, 0)->getDouble();
    double high = arg(script, args, 1)->getDouble();
    // The bounds may come in either order; from here on high - low is not negative.
    if (low > high) std::swap(low, high);
    double r = static_cast<double>(lrand48());
    // Decided by the values and not by their types, so a bound of 3.0 counts as whole. Two whole
    // bounds give an integer with both ends included; one fractional bound is enough for a
    // fractional result.
    if (low == std::floor(low) && high == std::floor(high)) {
        // The factor high - low + 1 gives each whole number an equal share. From 1 to 6 with r =
        // 2^30, the product is just over 3, and adding 1 and rounding down picks 4.
        double pick = std::floor(r * (high - low + 1) / 2147483647.0 + low);
        // r can be 2^31 - 1 itself, which would land one past the top.
        if (pick > high) pick = high;
        return BlockValue::createInteger(toInt(pick));
    }
    // lrand48 runs from 0 to 2^31 - 1, so the quotient covers 0 to 1 and either bound can come
    // out.
    return BlockValue::createDouble(low + r * (high - low) / 2147483647.0);
}

// ---- comparison and logic ----

BlockValue* valueOpLess(Script* script, const StepArgs& args) {
    Operands o = operands(script, args);
    return boolean(Utils::compare(o.a, o.b) == Utils::COMPARE_LESS);
}

BlockValue* valueOpEqual(Script* script, const StepArgs& args) {
    Operands o = operands(script, args);
    return boolean(Utils::compare(o.a, o.b) == Utils::COMPARE_EQUAL);
}

BlockValue* valueOpGreater(Script* script, const StepArgs& args) {
    Operands o = operands(script, args);
    return boolean(Utils::compare(o.a, o.b) == Utils::COMPARE_GREATER);
}

BlockValue* valueOpAnd(Script* script, const StepArgs& args) {
    // Both sockets are evaluated before the two are combined, so code in the second runs even when
    // the first is false.
    bool a = arg(script, args, 0)->getBoolean();
    bool b = arg(script, args, 1)->getBoolean();
    return boolean(a && b);
}

BlockValue* valueOpOr(Script* script, const StepArgs& args) {
    // As with "and", there is no short cut: the second socket is evaluated even when the first is
    // true.
    bool a = arg(script, args, 0)->getBoolean();
    bool b = arg(script, args, 1)->getBoolean();
    return boolean(a || b);
}

BlockValue* valueOpNot(Script* script, const StepArgs& args) { return boolean(!arg(script, args, 0)->getBoolean()); }

BlockValue* valueOpBinary(Script* script, const StepArgs& args) {
    // The operator sits in the middle socket and is evaluated first, then the left and the right
    // operand. It is copied, because the later sockets may run code.
    std::string op = arg(script, args, 1)->getStdString();
    BlockValue* a = arg(script, args, 0);
    BlockValue* b = arg(script, args, 2);
    // The only operator here that also accepts text, through the same rules as valueOpAdd. Both
    // operands came through arg and were not peeked, so both are offered for reuse.
    if (op == "+") return add(a, b, a, b);
    if (op == "-") return BlockValue::createDouble(a->getDouble() - b->getDouble());
    if (op == "*") return BlockValue::createDouble(a->getDouble() * b->getDouble());
    if (op == "/") return BlockValue::createDouble(a->getDouble() / b->getDouble());
    if (op == "%" || op == "mod") return mod(a->getInteger(), b->getInteger(), a, b);
    if (op == "&") return BlockValue::createInteger(a->getInteger() & b->getInteger());
    if (op == "|") return BlockValue::createInteger(a->getInteger() | b->getInteger());
    if (op == "^" || op == "xor") return BlockValue::createInteger(a->getInteger() ^ b->getInteger());
    if (op == "&&" || op == "and") return boolean(a->getBoolean() && b->getBoolean());
    if (op == "||" || op == "or") return boolean(a->getBoolean() || b->getBoolean());
    if (op == "<<" || op == ">>" || op == ">>>") {
        // Unsigned, so that shifting a bit into or past the sign position is defined.
        uint32_t x = static_cast<uint32_t>(a->getInteger());
        // Only the low eight bits count: 256 shifts by 0, and -1 becomes 255, which is handled as
        // 32 or more.
        unsigned amount = static_cast<unsigned>(b->getInteger()) & 0xFF;
        // A shift of 32 or more is undefined in the language for this width, so it is answered
        // with 0 directly.
        if (op == "<<") return BlockValue::createInteger(amount >= 32 ? 0 : static_cast<int>(x << amount));
        // Arithmetic shift, done on the sign by hand to stay defined.
        int shift = amount >= 32 ? 31 : static_cast<int>(amount);
        int32_t v = static_cast<int32_t>(x);
        // A negative number is inverted, shifted as a positive one and inverted back, which fills
        // with sign bits. For -8 >> 1: 7, then 3, then -4. With the shift held at 31, larger
        // amounts give 0 or -1.
        int32_t shifted = v >= 0 ? v >> shift : ~(~v >> shift);
        if (op == ">>>") shifted &= 0x7FFFFFFF;
        return BlockValue::createInteger(shifted);
    }
    // Done only once no arithmetic, bit or logic operator has matched, and once for all six
    // comparisons.
    Utils::Comparison c = Utils::compare(a, b);
    if (op == "=" || op == "==") return boolean(c == Utils::COMPARE_EQUAL);
    if (op == "!=") return boolean(c != Utils::COMPARE_EQUAL);
    if (op == "<") return boolean(c == Utils::COMPARE_LESS);
    if (op == "<=") return boolean(c == Utils::COMPARE_LESS || c == Utils::COMPARE_EQUAL);
    if (op == ">") return boolean(c == Utils::COMPARE_GREATER);
    if (op == ">=") return boolean(c == Utils::COMPARE_GREATER || c == Utils::COMPARE_EQUAL);
    // An unknown operator gives nil, though its operands have been evaluated by then.
    return BlockValue::getNil();
}

// A hidden row that computes nothing.
BlockValue* valueOpExpression(Script*, const StepArgs&) { return BlockValue::getNil(); }

// ---- mathematics ----

BlockValue* valueOpMath(Script* script, const StepArgs& args) {
    std::string f = arg(script, args, 0)->getStdString();
    double x = arg(script, args, 1)->getDouble();
    // Remains the result when the function name matches none of the branches.
    double r = 0;
    if (f == "abs") {
        r = std::fabs(x);
    } else if (f == "round") {
        r = roundHalfAway(x);
    } else if (f == "floor") {
        // Floor, ceiling and int give integers, while the other functions, round included, give
        // doubles. They differ below zero: for -2.5, floor gives -3 and ceiling gives -2.
        return BlockValue::createInteger(toInt(std::floor(x)));
    } else if (f == "ceiling") {
        return BlockValue::createInteger(toInt(std::ceil(x)));
    } else if (f == "int") {
        return BlockValue::createInteger(toInt(x));
    } else if (f == "sqrt") {
        // Arguments outside a function's domain are not caught: the root of a negative number is
        // NaN, as is the arcsine of 2.
        r = std::sqrt(x);
    } else if (f == "sin") {
        // The plain names work in degrees and those ending in "rad" in radians, so "sin" of 30
        // gives 0.5. The inverse functions follow the same split for their results.
        r = std::sin(x * RADIANS);
    } else if (f == "sinrad") {
        r = std::sin(x);
    } else if (f == "cos") {
        r = std::cos(x * RADIANS);
    } else if (f == "cosrad") {
        r = std::cos(x);
    } else if (f == "tan") {
        r = std::tan(x * RADIANS);
    } else if (f == "tanrad") {
        r = std::tan(x);
    } else if (f == "asin") {
        r = std::asin(x) * DEGREES;
    } else if (f == "asinrad") {
        r = std::asin(x);
    } else if (f == "acos") {
        r = std::acos(x) * DEGREES;
    } else if (f == "acosrad") {
        r = std::acos(x);
    } else if (f == "atan") {
        r = std::atan(x) * DEGREES;
    } else if (f == "atanrad") {
        r = std::atan(x);
    } else if (f == "ln") {
        r = std::log(x);
    } else if (f == "log") {
        r = std::log10(x);
    } else if (f == "e^") {
        r = std::exp(x);
    } else if (f == "10^") {
        r = std::pow(10.0, x);
    } else if (f == "sign") {
        // NaN fails both tests and gives 0.
        r = x > 0 ? 1 : x < 0 ? -1 : 0;
    }
    return BlockValue::createDouble(r);
}

BlockValue* valueOpMath2(Script* script, const StepArgs& args) {
    std::string f = arg(script, args, 0)->getStdString();
    double a = arg(script, args, 1)->getDouble();
    double b = arg(script, args, 2)->getDouble();
    double r = 0;
    if (f == "atan2") {
        // The first operand is y and the second x: atan2 of 1 and 0 gives 90. The result lies
        // between -180 and 180 and keeps the quadrant, which a plain arctangent of the quotient
        // would lose.
        r = std::atan2(a, b) * DEGREES;
    } else if (f == "atan2rad") {
        r = std::atan2(a, b);
    } else if (f == "max") {
        r = std::fmax(a, b);  // a NaN operand is ignored
    } else if (f == "min") {
        r = std::fmin(a, b);
    } else if (f == "pow") {
        r = std::pow(a, b);
    }
    return BlockValue::createDouble(r);
}

BlockValue* valueOpConstants(Script* script, const StepArgs& args) {
    const std::string& name = arg(script, args, 0)->getStdString();
    // An unknown name gives 0.
    double r = 0;
    if (name == "pi") {
        r = M_PI;
    } else if (name == "e") {
        r = M_E;
    } else if (name == "ln2") {
        r = M_LN2;
    } else if (name == "ln10") {
        r = M_LN10;
    } else if (name == "log2e") {
        r = M_LOG2E;
    } else if (name == "log10e") {
        r = M_LOG10E;
    } else if (name == "sqrt1/2") {
        r = M_SQRT1_2;
    } else if (name == "sqrt2") {
        r = M_SQRT2;
    }
    return BlockValue::createDouble(r);
}

// ---- text (bytes, positions from 1) ----

BlockValue* valueOpJoin(Script* script, const StepArgs& args) {
    if (args.empty()) return BlockValue::createString("");
    BlockValue* first = arg(script, args, 0);
    // Makes a text even from a single number or list, so a join never returns another type.
    if (args.size() == 1) return BlockValue::createString(first->getStdString());
    if (!first->isString()) {
        // A list's text form follows its items, which the other sockets may
        // change: read it before they are evaluated.
        std::string text = first->getStdString();
        // The sockets are evaluated from left to right, each one's text added before the next can
        // run code.
        for (std::size_t i = 1; i < args.size(); ++i) text += arg(script, args, i)->getStdString();
        return BlockValue::createString(std::move(text));
    }
    // A string never changes: joined onto after the other sockets, so that
    // "set s to join s and ..." in a loop appends to s's characters.
    engine::RefPtr<BlockValue> kept(first);
    // kept holds a reference while the second socket runs, so first is still alive when the text
    // is joined, even if that code replaces the variable it came from.
    if (args.size() == 2) return BlockValue::createJoined(first, arg(script, args, 1)->getStdString());
    // The remaining pieces are collected on their own first, so that first is joined onto once and
    // not once per socket.
    std::string tail = arg(script, args, 1)->getStdString();
    for (std::size_t i = 2; i < args.size(); ++i) tail += arg(script, args, i)->getStdString();
    return BlockValue::createJoined(first, tail);
}

BlockValue* valueOpLetter(Script* script, const StepArgs& args) {
    // The fraction is dropped, so 2.9 asks for letter 2.
    double index = std::trunc(arg(script, args, 0)->getDouble());
    BlockValue* value = arg(script, args, 1);
    // A string is read in place: a joined text is not copied out for one letter.
    std::string_view text = value->isString() ? value->peekText() : std::string_view(value->getStdString());
    // The negated test also catches NaN. The upper bound is compared as a double before the
    // conversion, since casting a huge value to size_t would be undefined. With "cat", 3 gives "t"
    // and 4 gives the empty text.
    if (!(index >= 1) || index > static_cast<double>(text.size())) return BlockValue::createString("");
    char letter = text[static_cast<std::size_t>(index) - 1];
    // One byte, so a character that takes several bytes in UTF-8 is not returned whole.
    return BlockValue::createString(std::string(1, letter));
}

BlockValue* valueOpLength(Script* script, const StepArgs& args) {
    BlockValue* value = arg(script, args, 0);
    // A string's length needs no copy of a joined text.
    std::size_t length = value->isString() ? value->peekText().size() : value->getStdString().size();
    return BlockValue::createDouble(static_cast<double>(length));
}

BlockValue* valueOpTextSplit(Script* script, const StepArgs& args) {
    // Copied before the delimiter's socket is evaluated, which may run code.
    std::string text = arg(script, args, 0)->getStdString();
    const std::string& delimiter = arg(script, args, 1)->getStdString();
    std::vector<std::string> pieces;
    Utils::split(text, pieces, delimiter);
    auto* list = engine::Array::createWithCapacity(pieces.size());
    // Each piece is moved into its value, so the vector holds nothing useful after this loop.
    for (std::string& piece : pieces) list->addObject(BlockValue::createString(std::move(piece)));
    return BlockValue::createList(list);
}

BlockValue* valueOpTextReplace(Script* script, const StepArgs& args) {
    std::string find = arg(script, args, 0)->getStdString();
    std::string text = arg(script, args, 1)->getStdString();
    const std::string& replacement = arg(script, args, 2)->getStdString();
    // An empty search text counts as not found and leaves the text unchanged. Only the first
    // occurrence is replaced: "a" by "o" turns "banana" into "bonana".
    std::size_t at = find.empty() ? std::string::npos : text.find(find);
    if (at != std::string::npos) text.replace(at, find.size(), replacement);
    return BlockValue::createString(std::move(text));
}

BlockValue* valueOpTextIndex(Script* script, const StepArgs& args) {
    std::string find = arg(script, args, 0)->getStdString();
    const std::string& text = arg(script, args, 1)->getStdString();
    std::size_t at = find.empty() ? std::string::npos : text.find(find);
    // Positions start at 1 and a miss is -1, not 0: "na" in "banana" gives 3, and an empty search
    // text gives -1.
    return BlockValue::createInteger(at == std::string::npos ? -1 : static_cast<int>(at) + 1);
}

BlockValue* valueOpTextLastIndex(Script* script, const StepArgs& args) {
    std::string find = arg(script, args, 0)->getStdString();
    const std::string& text = arg(script, args, 1)->getStdString();
    int last = -1;
    // An empty search text must not enter the loop: it would match everywhere and advance by
    // nothing, so the loop would never end.
    if (!find.empty()) {
        // Left to right without overlap: "aa" in "aaa" is at 1, not 2.
        for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + find.size())) {
            last = static_cast<int>(at) + 1;
        }
    }
    return BlockValue::createInteger(last);
}

BlockValue* valueOpTextSubstring(Script* script, const StepArgs& args) {
    std::string text = arg(script, args, 0)->getStdString();
    // Positions below 1 are raised to 1, which also keeps the conversion to an unsigned type from
    // wrapping round.
    int from = std::max(1, arg(script, args, 1)->getInteger());
    int to = std::max(1, arg(script, args, 2)->getInteger());
    // The ends may come in either order. The lower position is included and the higher is not:
    // "hello" from 2 to 4 gives "el".
    std::size_t low = static_cast<std::size_t>(std::min(from, to));
    std::size_t high = static_cast<std::size_t>(std::max(from, to));
    // substr throws when its start lies past the end of the text, so such a start is answered
    // here. A start just after the last byte is allowed and gives the empty text, and substr
    // shortens a range that runs past the end.
    if (low == high || low > text.size() + 1) return BlockValue::createString("");
    return BlockValue::createString(text.substr(low - 1, high - low));
}

BlockValue* valueOpTextTransform(Script* script, const StepArgs& args) {
    std::string op = arg(script, args, 0)->getStdString();
    std::string text = arg(script, args, 1)->getStdString();
    // Only the letters a to z and A to Z change case. Other bytes pass through, so characters of
    // several bytes in UTF-8 stay intact.
    if (op == "uppercase") {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    } else if (op == "lowercase") {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    } else if (op == "trim") {
        const char* space = " \t\n\v\f\r";
        std::size_t first = text.find_first_not_of(space);
        // Text made only of white space has no first character to keep; the position would be
        // npos, which substr cannot take as a start.
        if (first == std::string::npos) {
            text.clear();
        } else {
            text = text.substr(first, text.find_last_not_of(space) - first + 1);
        }
    } else if (op == "parse") {
        BlockValue* parsed = BlockValue::fromJson(text);
        // Gives back whatever the JSON holds, which may be a number or a list and not a text. JSON
        // that cannot be read gives the empty text, where valueNetworkParse gives nil.
        return parsed ? parsed : BlockValue::createString("");
    }
    // Reached by the case and trim operations, and by an unknown operation, which returns the text
    // as it came.
    return BlockValue::createString(std::move(text));
}

}  // namespace runtime
