// Block functions of the category "hardware-hue". No light is ever
// connected: the commands finish at once without reading their sockets, and
// the reporters answer as for a light that is off.
#include "runtime/blocks/HueBlocks.h"

#include "runtime/BlockValue.h"

namespace runtime {

BlockValue* blockHueState(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockHueColor(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockHueSetHue(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockHueChangeHue(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockHueBrightness(Script*, const StepArgs&) { return nullptr; }

BlockValue* valueHueState(Script*, const StepArgs&) { return BlockValue::getFalse(); }
BlockValue* valueHueBrightness(Script*, const StepArgs&) { return BlockValue::createInteger(0); }

}  // namespace runtime
