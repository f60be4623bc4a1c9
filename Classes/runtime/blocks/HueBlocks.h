#pragma once
// Block functions of the category "hardware-hue".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockHueState(Script* script, const StepArgs& args);
BlockValue* valueHueState(Script* script, const StepArgs& args);
BlockValue* blockHueColor(Script* script, const StepArgs& args);
BlockValue* blockHueSetHue(Script* script, const StepArgs& args);
BlockValue* blockHueChangeHue(Script* script, const StepArgs& args);
BlockValue* blockHueBrightness(Script* script, const StepArgs& args);
BlockValue* valueHueBrightness(Script* script, const StepArgs& args);

}  // namespace runtime
