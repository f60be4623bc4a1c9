#pragma once
// Block functions of the category "hardware-nestsmoke".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "hardware-nestsmoke", in table order (see BlockRows.h).
#define QUIBLY_NEST_SMOKE_ROWS(ROW) \
    ROW(BUILT, valueNestSmokeBattery, "{image:button-nestsmoke.png} battery level", REPORTER | STACKS, SPECIAL) \
    ROW(BUILT, valueNestSmokeCO, "{image:button-nestsmoke.png} CO level", REPORTER | STACKS, SPECIAL) \
    ROW(BUILT, valueNestSmokeSmoke, "{image:button-nestsmoke.png} smoke level", REPORTER | STACKS, SPECIAL)

namespace runtime {

QUIBLY_NEST_SMOKE_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
