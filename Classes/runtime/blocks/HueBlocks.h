#pragma once
// Block functions of the category "hardware-hue".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-hue", in table order (see BlockRows.h).
#define QUIBLY_HUE_ROWS(ROW) \
    ROW(TODO, blockHueState, "{image:button-hue.png} turn on light {boolean}", COMMAND) \
    ROW(TODO, valueHueState, "{image:button-hue.png} is on?", REPORTER | STACKS) \
    ROW(TODO, blockHueColor, "{image:button-hue.png} set color to {color}", COMMAND) \
    ROW(TODO, blockHueSetHue, "{image:button-hue.png} set hue to {number:50}", COMMAND) \
    ROW(TODO, blockHueChangeHue, "{image:button-hue.png} change hue by {number:10}", COMMAND) \
    ROW(TODO, blockHueBrightness, "{image:button-hue.png} set brightness to {number:100}", COMMAND) \
    ROW(TODO, valueHueBrightness, "{image:button-hue.png} brightness", REPORTER | STACKS)

namespace runtime {

QUIBLY_HUE_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
