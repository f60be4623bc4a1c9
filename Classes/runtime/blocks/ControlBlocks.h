#pragma once
// Block functions of the category "flow": waits, loops, branches, stops, clones and utility blocks.

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockControlWait(Script* script, const StepArgs& args);
BlockValue* blockControlForever(Script* script, const StepArgs& args);
BlockValue* blockControlRepeat(Script* script, const StepArgs& args);
// At most MAX_CLONES clones live at once: past it the block makes none and
// logs it, so a clone that clones itself ends instead of filling memory and
// holding the frame.
constexpr int MAX_CLONES = 300;
BlockValue* blockControlCloneActor(Script* script, const StepArgs& args);
BlockValue* valueControlLastClonedActor(Script* script, const StepArgs& args);
BlockValue* valueControlCloneName(Script* script, const StepArgs& args);
BlockValue* blockControlDeleteActor(Script* script, const StepArgs& args);
BlockValue* blockControlForeverIf(Script* script, const StepArgs& args);
BlockValue* blockControlIf(Script* script, const StepArgs& args);
BlockValue* blockControlIfElse(Script* script, const StepArgs& args);
BlockValue* valueControlIfElse(Script* script, const StepArgs& args);
BlockValue* blockControlWaitUntil(Script* script, const StepArgs& args);
BlockValue* blockControlWhile(Script* script, const StepArgs& args);
BlockValue* blockControlRepeatUntil(Script* script, const StepArgs& args);
BlockValue* blockControlStop(Script* script, const StepArgs& args);
BlockValue* blockControlStopScript(Script* script, const StepArgs& args);
BlockValue* blockControlStopAll(Script* script, const StepArgs& args);
BlockValue* blockControlFor(Script* script, const StepArgs& args);
BlockValue* blockControlForEach(Script* script, const StepArgs& args);
BlockValue* blockControlBreak(Script* script, const StepArgs& args);
BlockValue* blockControlContinue(Script* script, const StepArgs& args);
BlockValue* blockControlRequestBlocking(Script* script, const StepArgs& args);
BlockValue* blockControlPrint(Script* script, const StepArgs& args);
BlockValue* valueControlLanguageWithDefault(Script* script, const StepArgs& args);

}  // namespace runtime
