// Comments, breakpoints and nop (rows without a category).
#include "runtime/blocks/CommentBlocks.h"

#include "runtime/BlockValue.h"
#include "runtime/Script.h"

namespace runtime {

// A script that reaches these stays there for good.
BlockValue* nop(Script* script, const StepArgs&) {
    script->setYield(true);
    return BlockValue::getTrue();
}

BlockValue* blockControlComment(Script* script, const StepArgs& args) { return nop(script, args); }
BlockValue* blockComment(Script* script, const StepArgs& args) { return nop(script, args); }

BlockValue* blockInlineComment(Script*, const StepArgs&) { return nullptr; }
BlockValue* blockControlDebugBreak(Script*, const StepArgs&) { return nullptr; }

BlockValue* blockControlDebugBreakOn(Script* script, const StepArgs& args) {
    script->evaluateExpression(args[0]);
    return nullptr;
}

}  // namespace runtime
