#pragma once
// Block functions of the category "hardware-drone-swing".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockDroneSetFlyingMode(Script* script, const StepArgs& args);
BlockValue* blockDroneSetPlaneSpeed(Script* script, const StepArgs& args);

}  // namespace runtime
