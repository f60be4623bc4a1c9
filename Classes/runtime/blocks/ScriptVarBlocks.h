#pragma once
// Block functions of the category "scriptvar": script-local variables.

#include "runtime/blocks/BlockRows.h"

// The rows of the category "scriptvar", in table order (see BlockRows.h).
#define QUIBLY_SCRIPT_VAR_ROWS(ROW) \
    ROW(BUILT, blockControlScriptVar, "script variables ", COMMAND)

namespace runtime {

QUIBLY_SCRIPT_VAR_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
