#pragma once
// Block functions of the category "hardware-nesttherm".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-nesttherm", in table order (see BlockRows.h).
#define QUIBLY_NEST_THERM_ROWS(ROW) \
    ROW(TODO, blockNestThermMode, "{image:button-nesttherm.png} heat mode {boolean}", COMMAND, SPECIAL) \
    ROW(TODO, blockNestThermScale, "{image:button-nesttherm.png} use celcius? {boolean}", COMMAND, SPECIAL) \
    ROW(TODO, blockNestThermTemp, "{image:button-nesttherm.png} set temperature to {number:72} degrees", COMMAND, SPECIAL) \
    ROW(TODO, blockNestThermTempHi, "{image:button-nesttherm.png} set high temperature to {number:72} degrees", COMMAND, SPECIAL) \
    ROW(TODO, blockNestThermTempLow, "{image:button-nesttherm.png} set low temperature to {number:72} degrees", COMMAND, SPECIAL) \
    ROW(TODO, valueNestThermTemp, "{image:button-nesttherm.png} temperature", REPORTER | STACKS, SPECIAL)

namespace runtime {

QUIBLY_NEST_THERM_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
