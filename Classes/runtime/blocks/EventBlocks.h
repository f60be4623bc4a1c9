#pragma once
// Block functions of the category "events": hats that register scripts, messages between scripts.

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* registerFlagTrigger(Script* script, const StepArgs& args);
BlockValue* registerKeyTrigger(Script* script, const StepArgs& args);
BlockValue* registerTrigger(Script* script, const StepArgs& args);
BlockValue* registerSpriteTrigger(Script* script, const StepArgs& args);
BlockValue* registerBackgroundChange(Script* script, const StepArgs& args);
BlockValue* blockControlBroadcast(Script* script, const StepArgs& args);
BlockValue* blockControlBroadcastWait(Script* script, const StepArgs& args);
BlockValue* blockControlPostMessage(Script* script, const StepArgs& args);
BlockValue* blockControlPostMessageAndWait(Script* script, const StepArgs& args);
BlockValue* valueControlMessageValue(Script* script, const StepArgs& args);
BlockValue* valueControlMessageSource(Script* script, const StepArgs& args);
BlockValue* registerBroadcastTrigger(Script* script, const StepArgs& args);
BlockValue* registerCloned(Script* script, const StepArgs& args);
BlockValue* valueControlIsClone(Script* script, const StepArgs& args);

}  // namespace runtime
