#pragma once
// Block functions of the category "hardware-hue".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-hue", in table order (see BlockRows.h).
#define QUIBLY_HUE_ROWS(ROW) \
    ROW(BUILT, blockHueState, "{image:button-hue.png} turn on light {boolean}", COMMAND) \
    ROW(BUILT, valueHueState, "{image:button-hue.png} is on?", REPORTER | STACKS) \
    ROW(BUILT, blockHueColor, "{image:button-hue.png} set color to {color}", COMMAND) \
    ROW(BUILT, blockHueSetHue, "{image:button-hue.png} set hue to {number:50}", COMMAND) \
    ROW(BUILT, blockHueChangeHue, "{image:button-hue.png} change hue by {number:10}", COMMAND) \
    ROW(BUILT, blockHueBrightness, "{image:button-hue.png} set brightness to {number:100}", COMMAND) \
    ROW(BUILT, valueHueBrightness, "{image:button-hue.png} brightness", REPORTER | STACKS)

namespace runtime {

QUIBLY_HUE_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
