#pragma once
// Block functions of the category "hardware-nesttherm".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-nesttherm", in table order (see BlockRows.h).
#define QUIBLY_NEST_THERM_ROWS(ROW) \
    ROW(BUILT, blockNestThermMode, "{image:button-nesttherm.png} heat mode {boolean}", COMMAND, SPECIAL) \
    ROW(BUILT, blockNestThermScale, "{image:button-nesttherm.png} use celcius? {boolean}", COMMAND, SPECIAL) \
    ROW(BUILT, blockNestThermTemp, "{image:button-nesttherm.png} set temperature to {number:72} degrees", COMMAND, SPECIAL) \
    ROW(BUILT, blockNestThermTempHi, "{image:button-nesttherm.png} set high temperature to {number:72} degrees", COMMAND, SPECIAL) \
    ROW(BUILT, blockNestThermTempLow, "{image:button-nesttherm.png} set low temperature to {number:72} degrees", COMMAND, SPECIAL) \
    ROW(BUILT, valueNestThermTemp, "{image:button-nesttherm.png} temperature", REPORTER | STACKS, SPECIAL)

namespace runtime {

QUIBLY_NEST_THERM_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
