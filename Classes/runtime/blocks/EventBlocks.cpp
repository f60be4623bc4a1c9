// Block functions of the category "events": hats that register scripts, messages between scripts.
#include "runtime/blocks/EventBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(registerFlagTrigger)
QUIBLY_STEP_NOT_IMPLEMENTED(registerKeyTrigger)
QUIBLY_STEP_NOT_IMPLEMENTED(registerTrigger)
QUIBLY_STEP_NOT_IMPLEMENTED(registerSpriteTrigger)
QUIBLY_STEP_NOT_IMPLEMENTED(registerBackgroundChange)
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlBroadcast)
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlBroadcastWait)
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlPostMessage)
QUIBLY_STEP_NOT_IMPLEMENTED(blockControlPostMessageAndWait)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueControlMessageValue)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueControlMessageSource)
QUIBLY_STEP_NOT_IMPLEMENTED(registerBroadcastTrigger)
QUIBLY_STEP_NOT_IMPLEMENTED(registerCloned)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueControlIsClone)

}  // namespace runtime
