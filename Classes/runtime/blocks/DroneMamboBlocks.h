#pragma once
// Block functions of the category "hardware-drone-mambo".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* valueDroneHasGrabber(Script* script, const StepArgs& args);
BlockValue* blockDroneControlGrabber(Script* script, const StepArgs& args);
BlockValue* valueDroneHasCannon(Script* script, const StepArgs& args);
BlockValue* blockDroneControlCannon(Script* script, const StepArgs& args);

}  // namespace runtime
