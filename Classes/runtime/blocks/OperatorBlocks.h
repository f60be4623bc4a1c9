#pragma once
// Block functions of the category "operator".

#include "runtime/BlockValue.h"
#include "runtime/StepTable.h"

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

BlockValue* valueOpAdd(Script* script, const StepArgs& args);
BlockValue* valueOpSubtract(Script* script, const StepArgs& args);
BlockValue* valueOpMultiply(Script* script, const StepArgs& args);
BlockValue* valueOpDivide(Script* script, const StepArgs& args);
BlockValue* valueOpRandom(Script* script, const StepArgs& args);
BlockValue* valueOpLess(Script* script, const StepArgs& args);
BlockValue* valueOpEqual(Script* script, const StepArgs& args);
BlockValue* valueOpGreater(Script* script, const StepArgs& args);
BlockValue* valueOpAnd(Script* script, const StepArgs& args);
BlockValue* valueOpOr(Script* script, const StepArgs& args);
BlockValue* valueOpNot(Script* script, const StepArgs& args);
BlockValue* valueOpJoin(Script* script, const StepArgs& args);
BlockValue* valueOpLetter(Script* script, const StepArgs& args);
BlockValue* valueOpLength(Script* script, const StepArgs& args);
BlockValue* valueOpMod(Script* script, const StepArgs& args);
BlockValue* valueOpRound(Script* script, const StepArgs& args);
BlockValue* valueOpMath(Script* script, const StepArgs& args);
BlockValue* valueOpMath2(Script* script, const StepArgs& args);
BlockValue* valueOpConstants(Script* script, const StepArgs& args);
BlockValue* valueOpBinary(Script* script, const StepArgs& args);
BlockValue* valueOpBitNot(Script* script, const StepArgs& args);
BlockValue* valueOpExpression(Script* script, const StepArgs& args);
BlockValue* valueOpTextSplit(Script* script, const StepArgs& args);
BlockValue* valueOpTextReplace(Script* script, const StepArgs& args);
BlockValue* valueOpTextIndex(Script* script, const StepArgs& args);
BlockValue* valueOpTextLastIndex(Script* script, const StepArgs& args);
BlockValue* valueOpTextSubstring(Script* script, const StepArgs& args);
BlockValue* valueOpTextTransform(Script* script, const StepArgs& args);

}  // namespace runtime
