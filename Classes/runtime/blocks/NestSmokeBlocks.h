#pragma once
// Block functions of the category "hardware-nestsmoke".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* valueNestSmokeBattery(Script* script, const StepArgs& args);
BlockValue* valueNestSmokeCO(Script* script, const StepArgs& args);
BlockValue* valueNestSmokeSmoke(Script* script, const StepArgs& args);

}  // namespace runtime
