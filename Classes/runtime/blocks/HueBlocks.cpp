// Block functions of the category "hardware-hue".
#include "runtime/blocks/HueBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(blockHueState)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueHueState)
QUIBLY_STEP_NOT_IMPLEMENTED(blockHueColor)
QUIBLY_STEP_NOT_IMPLEMENTED(blockHueSetHue)
QUIBLY_STEP_NOT_IMPLEMENTED(blockHueChangeHue)
QUIBLY_STEP_NOT_IMPLEMENTED(blockHueBrightness)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueHueBrightness)

}  // namespace runtime
