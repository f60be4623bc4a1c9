// Block functions of the category "events": hats that register scripts,
// messages between scripts.
#include "runtime/blocks/EventBlocks.h"

#include <string>

#include "engine/Boxed.h"
#include "engine/Log.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/blocks/SocketReader.h"

namespace runtime {

// ---------------------------------------------------------------- hats

BlockValue* registerFlagTrigger(Script* script, const StepArgs&) {
    // Only hands the script over; its body does not run from this function. Null tells that the
    // step is done, while the waiting blocks further down answer true to be called again.
    Runtime::sharedInstance()->addFlagTrigger(script);
    return nullptr;
}

BlockValue* registerKeyTrigger(Script* script, const StepArgs&) {
    Runtime::sharedInstance()->addKeyTrigger(script);
    return nullptr;
}

BlockValue* registerTrigger(Script* script, const StepArgs&) {
    // The hat's condition is not read here, so the script is registered whatever the condition
    // gives at this moment.
    Runtime::sharedInstance()->addExternalTrigger(script);
    return nullptr;
}

BlockValue* registerSpriteTrigger(Script* script, const StepArgs&) {
    Runtime::sharedInstance()->addSpriteTrigger(script);
    return nullptr;
}

BlockValue* registerBackgroundChange(Script* script, const StepArgs&) {
    // The scene named in the hat is not looked at here either; the whole script is handed over.
    Runtime::sharedInstance()->addSceneChanges(script);
    return nullptr;
}

BlockValue* registerBroadcastTrigger(Script* script, const StepArgs&) {
    // Both senders below walk the runtime's broadcast triggers, so a script has to be registered
    // before a message can start it.
    Runtime::sharedInstance()->addBroadcastTrigger(script);
    return nullptr;
}

// Clone-startup scripts are started by the clone block itself.
BlockValue* registerCloned(Script*, const StepArgs&) { return nullptr; }

// ---------------------------------------------------------------- messages

namespace {

// Whether the script is a message script for this message (its hat's socket
// 0 literal text equals it exactly).
bool receives(Script* script, const std::string& message) {
    Block* top = script->getScriptBlock();
    // The hat is recognized by its function. receiverRunning passes in every running script, so
    // those under other hats must be turned away here.
    if (!top || top->getScriptFunc() != registerBroadcastTrigger) return false;
    Label* label = top->getLabel();
    Label* socket = label ? label->getSocketAt(0) : nullptr;
    // A computed expression in the socket never matches, even if it would give the same text.
    return socket && socket->getBlockType() == Block::BLOCK_TYPE_LITERAL && socket->getValue()->getStdString() == message;
}

// The actor's label is tried before "self" and "stage", so an actor labelled "stage" is reached by
// that word too. "QuiblyRuntime" has no case of its own and matches only an actor with that label.
bool targetMatches(const std::string& target, Script* receiver, Sprite* sender) {
    Sprite* actor = receiver->getSprite();
    if (target == "any") return true;
    if (actor && actor->getLabel() == target) return true;
    // Compares the actors themselves, not their labels; a sender and a receiver that both have no
    // actor match.
    if (target == "self") return actor == sender;
    if (target == "stage") return actor && actor == Runtime::sharedInstance()->getBackground();
    return false;
}

// Any running receiver of the message (for any target when target is none).
bool receiverRunning(const std::string& message, const std::string* target, Sprite* sender) {
    engine::Array* running = Runtime::sharedInstance()->getRunningScripts();
    for (std::size_t i = 0; i < running->count(); ++i) {
        Script* script = running->at<Script>(i);
        // Looks at the message and target, not at who sent it, so a waiting block also waits for
        // receivers that another script's message started.
        if (receives(script, message) && (!target || targetMatches(*target, script, sender))) return true;
    }
    return false;
}

// Sends the message to the target's receivers with a value (steps shared by
// both "send message" blocks).
void postMessage(Script* script, const std::string& message, const std::string& target, const std::string& value) {
    Runtime* runtime = Runtime::sharedInstance();
    // Only the exact text "true" turns turbo on; "TRUE" or an empty value goes back to normal. The
    // message is then still sent like any other.
    if (target == "QuiblyRuntime" && message == "turboMode") {
        runtime->setRunMode(value == "true" ? RUN_MODE_TURBO : RUN_MODE_NORMAL);
    }
    runtime->broadcastRuntimeEvent(Runtime::RT_BROADCAST, message.c_str(), value.c_str());
    Sprite* sender = script->getSprite();
    std::string source = sender ? sender->getLabel() : std::string();
    // The stage's actor is no actor of the list, but its label names it too.
    Sprite* stage = runtime->getBackground();
    // An unknown target is only logged. The reserved words are left out because they need not be
    // the name of an actor.
    if (target != "any" && target != "self" && target != "stage" && target != "QuiblyRuntime" &&
        !(stage && stage->getLabel() == target) && !runtime->getSpriteByName(target.c_str())) {
        engine::log("not found: %s", target.c_str());
    }
    bool received = false;
    engine::Array* triggers = runtime->getBroadcastTriggers();
    for (std::size_t i = 0; i < triggers->count(); ++i) {
        Script* receiver = triggers->at<Script>(i);
        if (!receives(receiver, message) || !targetMatches(target, receiver, sender)) continue;
        // Value and source are set after the scheduling, so nothing it does to the script can
        // overwrite them.
        runtime->scheduleToRun(receiver);
        receiver->setReceivedValue(value);
        receiver->setMessageSource(source);
        received = true;
    }
    // A message to "QuiblyRuntime" is meant for the runtime, so having no receiving script is not
    // worth a log line.
    if (!received && target != "QuiblyRuntime") engine::log("no receiver for message: %s", message.c_str());
}

// Schedules every receiver of the message; running ones restart unless told.
void broadcastMessage(const std::string& message, bool restartRunning) {
    Runtime* runtime = Runtime::sharedInstance();
    runtime->broadcastRuntimeEvent(Runtime::RT_BROADCAST, message.c_str(), nullptr);
    bool received = false;
    engine::Array* triggers = runtime->getBroadcastTriggers();
    for (std::size_t i = 0; i < triggers->count(); ++i) {
        Script* receiver = triggers->at<Script>(i);
        if (!receives(receiver, message)) continue;
        // Set before the running check, so a receiver that is left running still counts and
        // nothing is logged.
        received = true;
        if (!restartRunning && receiver->isRunning()) continue;
        runtime->scheduleToRun(receiver);
    }
    if (!received) engine::log("no receiver for message: %s", message.c_str());
}

// What "send message and wait" waits on.
struct SentMessage : StepData<SentMessage> {
    // Copies, because later passes of the waiting block do not read the sockets again.
    std::string message;
    std::string target;
};

}  // namespace

BlockValue* blockControlBroadcast(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    broadcastMessage(read.text(0), true);
    return nullptr;
}

BlockValue* blockControlBroadcastWait(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    script->setYield(true);
    // The script's data tells the passes apart: without it this is the first pass, which sends;
    // with it the message is out and only the wait remains.
    if (auto* message = script->dataAs<engine::String>()) {
        if (!receiverRunning(message->getString(), nullptr, script->getSprite())) return nullptr;
    } else {
        std::string name = read.text(0);
        // A receiver already running is not restarted, and the wait then lasts until that run
        // ends.
        broadcastMessage(name, false);
        script->makeData<engine::String>(name);
    }
    // The name is kept in the script's data, so the sockets need no new computing on the next
    // pass.
    script->setSkipArgCompute(true);
    return BlockValue::getTrue();
}

BlockValue* blockControlPostMessage(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    std::string message = read.text(0);
    std::string target = read.text(1);
    std::string value = read.text(2);
    postMessage(script, message, target, value);
    return nullptr;
}

BlockValue* blockControlPostMessageAndWait(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    script->setYield(true);
    if (auto* sent = script->dataAs<SentMessage>()) {
        if (!receiverRunning(sent->message, &sent->target, script->getSprite())) return nullptr;
    } else {
        // All three sockets are read before the record is made: a reporter procedure in a socket
        // can set the script's data to null when it starts.
        std::string message = read.text(0);
        std::string target = read.text(1);
        std::string value = read.text(2);
        sent = script->makeData<SentMessage>();
        sent->message = message;
        sent->target = target;
        postMessage(script, message, target, value);
    }
    script->setSkipArgCompute(true);
    return BlockValue::getTrue();
}

BlockValue* valueControlMessageValue(Script* script, const StepArgs&) {
    // postMessage sets this text; broadcastMessage sets neither value nor source.
    return BlockValue::createString(script->getReceivedValue());
}

BlockValue* valueControlMessageSource(Script* script, const StepArgs&) {
    return BlockValue::createString(script->getMessageSource());
}

BlockValue* valueControlIsClone(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    // A script without an actor answers false.
    return BlockValue::createBoolean(actor && actor->isInstantiated());
}

}  // namespace runtime
