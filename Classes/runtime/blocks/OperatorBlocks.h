#pragma once
// Block functions of the category "operator".

#include "runtime/BlockValue.h"
#include "runtime/blocks/BlockRows.h"

// The rows of the category "operator", in table order (see BlockRows.h).
#define QUIBLY_OPERATOR_ROWS(ROW) \
    ROW(BUILT, valueOpAdd, "{number} + {number}", REPORTER) \
    ROW(BUILT, valueOpSubtract, "{number} - {number}", REPORTER) \
    ROW(BUILT, valueOpMultiply, "{number} * {number}", REPORTER) \
    ROW(BUILT, valueOpDivide, "{number} / {number}", REPORTER) \
    ROW(BUILT, valueOpRandom, "pick random {number:1} to {number:10}", REPORTER) \
    ROW(BUILT, valueOpLess, "{string} < {string}", REPORTER) \
    ROW(BUILT, valueOpEqual, "{string} = {string}", REPORTER) \
    ROW(BUILT, valueOpGreater, "{string} > {string}", REPORTER) \
    ROW(BUILT, valueOpAnd, "{boolean} and {boolean}", REPORTER) \
    ROW(BUILT, valueOpOr, "{boolean} or {boolean}", REPORTER) \
    ROW(BUILT, valueOpNot, "not {boolean}", REPORTER) \
    ROW(BUILT, valueOpJoin, "join {string:hello}{string:world}{varargs}", REPORTER) \
    ROW(BUILT, valueOpLetter, "letter {number:1} of {any:world}", REPORTER) \
    ROW(BUILT, valueOpLength, "length of {string:world}", REPORTER) \
    ROW(BUILT, valueOpMod, "{number} mod {number}", REPORTER) \
    ROW(BUILT, valueOpRound, "round {number}", REPORTER) \
    ROW(BUILT, valueOpMath, "{choice:math} of {number:10}", REPORTER, options("abs,round,floor,ceiling,int,sqrt,sin,sinrad,cos,cosrad,tan,tanrad,asin,asinrad,acos,acosrad,atan,atanrad,ln,log,e^,10^,sign")) \
    ROW(BUILT, valueOpMath2, "{choice:math2} of {number:10} and {number:10}", REPORTER, options("atan2,atan2rad,max,min,pow")) \
    ROW(BUILT, valueOpConstants, "  {choice:constants}", REPORTER, options("pi,e,ln2,ln10,log2e,log10e,sqrt1/2,sqrt2")) \
    ROW(BUILT, valueOpBinary, "  {string} {choice:operator} {string}", REPORTER) \
    ROW(BUILT, valueOpBitNot, "bitwise not {number}", REPORTER) \
    ROW(BUILT, valueOpExpression, "expression {string} {button:edit}", REPORTER, SPECIAL) \
    ROW(BUILT, valueOpTextSplit, "split {string:hello,world} by {string:,}", REPORTER) \
    ROW(BUILT, valueOpTextReplace, "replace {string:hello} in {string:hello world} with {string:hi}", REPORTER) \
    ROW(BUILT, valueOpTextIndex, "index of {string:world} in {string:hello world}", REPORTER) \
    ROW(BUILT, valueOpTextLastIndex, "last index of {string:l} in {string:hello}", REPORTER) \
    ROW(BUILT, valueOpTextSubstring, "substring of {string:hello} from {number:2} to {number:5}", REPORTER) \
    ROW(BUILT, valueOpTextTransform, "perform {choice:texttransform} on {string:Hello World}", REPORTER)

namespace runtime {

// A number as a value would hold it (an integer or a double), worked out
// without making the value.
struct PureNumber {
    bool isInteger;
    int integer;
    double number;
    static PureNumber ofInteger(int i) { return PureNumber{true, i, 0}; }
    static PureNumber ofDouble(double d) { return PureNumber{false, 0, d}; }
    double asDouble() const { return isInteger ? static_cast<double>(integer) : number; }
    int asInteger() const { return isInteger ? integer : BlockValue::toInteger(number); }
};
// The number a socket gives when it is a literal, variable or parameter
// holding a number, or +, -, *, / or mod over such sockets (nothing runs,
// nothing is kept); false otherwise, when the socket must be evaluated.
bool _pureNumber(Script* script, Label* socket, PureNumber& out);

QUIBLY_OPERATOR_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
