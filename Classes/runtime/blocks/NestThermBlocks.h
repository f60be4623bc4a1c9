#pragma once
// Block functions of the category "hardware-nesttherm".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockNestThermMode(Script* script, const StepArgs& args);
BlockValue* blockNestThermScale(Script* script, const StepArgs& args);
BlockValue* blockNestThermTemp(Script* script, const StepArgs& args);
BlockValue* blockNestThermTempHi(Script* script, const StepArgs& args);
BlockValue* blockNestThermTempLow(Script* script, const StepArgs& args);
BlockValue* valueNestThermTemp(Script* script, const StepArgs& args);

}  // namespace runtime
