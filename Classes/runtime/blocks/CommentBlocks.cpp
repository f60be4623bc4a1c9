// Block functions of the category comments, breakpoints and nop (rows without a category).
#include "runtime/blocks/CommentBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlComment)
QUIBLY_STEP_NOT_IMPLEMENTED(blockComment)
QUIBLY_STEP_NOT_IMPLEMENTED(blockInlineComment)
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlDebugBreak)
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlDebugBreakOn)
QUIBLY_STEP_NOT_IMPLEMENTED(nop)

}  // namespace runtime
