/*
 * Lists the event blocks in one macro table and makes their declarations from it. The hats hand
 * their script to the runtime, the commands send messages, and the reporters read what a message
 * left on the script. The BUILT rows have their functions in EventBlocks.cpp; the NOP row has none
 * there.
 */
#pragma once
// Block functions of the category "events": hats that register scripts, messages between scripts.

#include "runtime/blocks/BlockRows.h"

// The rows of the category "events", in table order (see BlockRows.h).
#define QUIBLY_EVENT_ROWS(ROW) \
    ROW(BUILT, registerFlagTrigger, "{image:button-play.png} on start", HAT, shortLabel("on start")) \
    ROW(BUILT, registerKeyTrigger, "when {choice:keys} pressed", HAT) \
    ROW(BUILT, registerTrigger, "when {boolean} occurs", HAT) \
    ROW(BUILT, registerSpriteTrigger, "", HAT) \
    ROW(BUILT, registerBackgroundChange, "when scene switches to {scenes:select scene}", HAT) \
    ROW(NOP, registerExternalTrigger, "[UNAVAILABLE] when{choice:events} > {number}", HAT, SPECIAL) \
    ROW(BUILT, blockControlBroadcast, "broadcast {events}", COMMAND) \
    ROW(BUILT, blockControlBroadcastWait, "broadcast {events} and wait", COMMAND) \
    ROW(BUILT, blockControlPostMessage, "send message {events} to {actor:select actor} with {string}", COMMAND) \
    ROW(BUILT, blockControlPostMessageAndWait, "send message {events} to {actor:select actor} with {string} and wait", COMMAND) \
    ROW(BUILT, valueControlMessageValue, "received value", REPORTER) \
    ROW(BUILT, valueControlMessageSource, "received source", REPORTER) \
    ROW(BUILT, registerBroadcastTrigger, "when I receive {events}", HAT, shortLabel("when i receive")) \
    ROW(BUILT, registerCloned, "clone startup", HAT) \
    ROW(BUILT, valueControlIsClone, "is clone?", REPORTER)

namespace runtime {

// Rows pass four or five arguments, the fifth being a short label or SPECIAL, so a macro used here
// must accept both forms.
QUIBLY_EVENT_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
