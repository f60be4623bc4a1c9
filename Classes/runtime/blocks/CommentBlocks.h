#pragma once
// Block functions of the category comments, breakpoints and nop (rows without a category).

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockControlComment(Script* script, const StepArgs& args);
BlockValue* blockComment(Script* script, const StepArgs& args);
BlockValue* blockInlineComment(Script* script, const StepArgs& args);
BlockValue* blockControlDebugBreak(Script* script, const StepArgs& args);
BlockValue* blockControlDebugBreakOn(Script* script, const StepArgs& args);
BlockValue* nop(Script* script, const StepArgs& args);

}  // namespace runtime
