#pragma once
// Block functions of the category comments, breakpoints and nop (rows without a category).

#include "runtime/blocks/BlockRows.h"

// The rows of this file (rows without a category), in table order (see BlockRows.h).
#define QUIBLY_COMMENT_ROWS(ROW) \
    ROW(BUILT, blockControlComment, "", COMMAND, SPECIAL) \
    ROW(BUILT, blockComment, "", COMMAND, SPECIAL) \
    ROW(BUILT, blockInlineComment, "", COMMAND, SPECIAL) \
    ROW(BUILT, blockControlDebugBreak, "breakpoint", COMMAND, SPECIAL) \
    ROW(BUILT, blockControlDebugBreakOn, "breakpoint when {boolean}", COMMAND, SPECIAL) \
    ROW(BUILT, nop, "", COMMAND, SPECIAL)

namespace runtime {

QUIBLY_COMMENT_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
