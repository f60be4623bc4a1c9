// Registration of hat scripts and the triggers that schedule them, the key
// state, and the immediate run of drawing scripts.
#include "runtime/Runtime.h"

#include <string>

#include "engine/Boxed.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"

namespace runtime {

namespace {

// The literal text of socket i of a hat, or none when it is not a literal.
const std::string* hatLiteralText(Script* script, int i) {
    Block* top = script->getScriptBlock();
    Label* label = top ? top->getLabel() : nullptr;
    // A hat without a block, a label or a socket at i drops through the null checks to none, so
    // callers can treat "no text" as one case.
    Label* socket = label ? label->getSocketAt(i) : nullptr;
    if (!socket || socket->getBlockType() != Block::BLOCK_TYPE_LITERAL) return nullptr;
    // Points into the string held by the socket's value: compare it at once, do not keep it.
    return &socket->getValue()->getStdString();
}

}  // namespace

// ---------------------------------------------------------------- registration

void Runtime::registerScripts(Sprite* actor) {
    if (!actor) return;
    engine::Array* scripts = actor->getScripts();
    for (std::size_t i = 0; i < scripts->count(); ++i) {
        Block* top = scripts->at<Block>(i);
        if (!top->isHat()) continue;
        // A new Script starts at the hat itself, so this single step runs the hat's own step
        // function and none of the blocks below it.
        Script::create(actor, top)->invokeStep();
    }
}

void Runtime::unregisterBlock(Sprite* actor, Block* top) {
    auto matches = [&](Script* s) { return s->getSprite() == actor && s->getScriptBlock() == top; };
    m_triggers.removeScriptsOf(actor, top);
    // Walked from the end, because a removal shifts only the entries behind it: with three scripts
    // the positions are 2, 1, 0, and an empty list is not entered.
    for (std::size_t i = m_runningScripts->count(); i-- > 0;) {
        Script* script = m_runningScripts->at<Script>(i);
        if (!matches(script)) continue;
        engine::RefPtr<Script> keep(script);
        // Cleared before the removal, so that a script unregistered during its own step leaves the
        // loop in giveTurn or runScript when the step returns.
        script->setRunning(false);
        m_runningScripts->removeObjectAt(i);
        --m_turnIndex;
    }
}

void Runtime::unregisterScripts(Sprite* actor) {
    if (!actor) return;
    engine::Array* scripts = actor->getScripts();
    // Passes every top block, hat or not, since a script that starts at a plain block can be in
    // the running list too.
    for (std::size_t i = 0; i < scripts->count(); ++i) unregisterBlock(actor, scripts->at<Block>(i));
}

// ---------------------------------------------------------------- triggers

void Runtime::scheduleToRun(Script* script) {
    if (!script) return;
    // A listed script starts over at its place in the list and is not added twice. If it triggered
    // itself from inside its own step, reset marks that step as cut short and invokeStep puts the
    // script back at its start.
    if (m_runningScripts->containsObject(script)) {
        script->reset();
        script->setRunning(true);
        return;
    }
    script->reset();
    // Must follow reset, which clears the running flag.
    script->setRunning(true);
    if (!script->getScriptBlock()) {
        script->setRunning(false);
        return;
    }
    m_runningScripts->addObject(script);
    // Sent only when the list goes from empty to one: three flag hats started together on an idle
    // project send it once.
    if (m_runningScripts->count() == 1) broadcastRuntimeEvent(RT_STARTED, nullptr, nullptr);
}

void Runtime::triggerFlag() {
    engine::Array* list = m_triggers.get(TriggerKind::FLAG);
    for (std::size_t i = 0; i < list->count(); ++i) scheduleToRun(list->at<Script>(i));
    // Set even when no flag hat exists. It keeps runTurns from ending an idle frame early, so the
    // condition hats are still checked, and lets endCycle hold back "stopped" while such hats
    // wait.
    m_flagTriggered = true;
}

void Runtime::triggerKey(const char* key) {
    if (!key) return;
    engine::Array* list = m_triggers.get(TriggerKind::KEY);
    for (std::size_t i = 0; i < list->count(); ++i) {
        Script* script = list->at<Script>(i);
        const std::string* text = hatLiteralText(script, 0);
        if (text && *text == key) scheduleToRun(script);
    }
}

void Runtime::spriteClicked(Sprite* actor) {
    engine::Array* list = m_triggers.get(TriggerKind::SPRITE);
    for (std::size_t i = 0; i < list->count(); ++i) {
        Script* script = list->at<Script>(i);
        if (script->getSprite() == actor) scheduleToRun(script);
    }
    broadcastRuntimeEvent(RT_SPRITECLICKED, actor ? actor->getLabel().c_str() : nullptr, nullptr);
}

void Runtime::backgroundClicked() {
    engine::Array* list = m_triggers.get(TriggerKind::SPRITE);
    for (std::size_t i = 0; i < list->count(); ++i) {
        Script* script = list->at<Script>(i);
        // Without the check for a background, a script that has no sprite would match a missing
        // one.
        if (m_background && script->getSprite() == m_background) scheduleToRun(script);
    }
    broadcastRuntimeEvent(RT_SPRITECLICKED, nullptr, nullptr);
}

void Runtime::broadcastEvent(const char* message) {
    if (!message) return;
    engine::Array* list = m_triggers.get(TriggerKind::BROADCAST);
    for (std::size_t i = 0; i < list->count(); ++i) {
        Script* script = list->at<Script>(i);
        const std::string* text = hatLiteralText(script, 0);
        // The match is exact. A receiver still running from an earlier message is restarted, not
        // queued for a second run.
        if (text && *text == message) scheduleToRun(script);
    }
}

void Runtime::triggerAnimationDone(const char* name, Sprite* actor) {
    if (!name) return;
    engine::Array* list = m_triggers.get(TriggerKind::ANIMATION);
    for (std::size_t i = 0; i < list->count(); ++i) {
        Script* script = list->at<Script>(i);
        // With no actor given, the hats of all actors are considered.
        if (actor && script->getSprite() != actor) continue;
        const std::string* text = hatLiteralText(script, 0);
        if (text && (*text == name || *text == "any")) scheduleToRun(script);
    }
}

void Runtime::onHardwareEvent() {
    engine::Array* list = m_triggers.get(TriggerKind::HARDWARE);
    for (std::size_t i = 0; i < list->count(); ++i) scheduleToRun(list->at<Script>(i));
}

void Runtime::processExternalTriggers() {
    engine::Array* list = m_triggers.get(TriggerKind::EXTERNAL);
    for (std::size_t i = 0; i < list->count(); ++i) {
        // Evaluating the condition can run blocks, which may drop the script from the trigger
        // list.
        engine::RefPtr<Script> script(list->at<Script>(i));
        if (script->isRunning()) continue;
        Block* top = script->getScriptBlock();
        Label* label = top ? top->getLabel() : nullptr;
        Label* condition = label ? label->getSocketAt(0) : nullptr;
        if (!condition) continue;
        if (condition->getBlockType() == Block::BLOCK_TYPE_LABEL) {
            // Starts on the change from false to true: read as false, true, true, false, true, the
            // condition starts the script at the second and the fifth reading. A running script is
            // skipped above, so a false that comes and goes during its run is not noticed and does
            // not arm it again.
            if (script->evaluateExpression(condition)->getBoolean()) {
                if (!script->isTriggered()) {
                    script->setTriggered(true);
                    scheduleToRun(script);
                }
            } else {
                script->setTriggered(false);
            }
            continue;
        }
        Label* limit = label->getSocketAt(1);
        if (!limit || limit->getBlockType() != Block::BLOCK_TYPE_LITERAL) continue;
        const std::string& measure = condition->getValue()->getStdString();
        double n = limit->getNativeValue()->getDouble();
        if (measure == "loudness" || measure == "video motion") {
            if (0 > n) scheduleToRun(script);
        } else if (measure == "timer") {
            // Unlike a condition block, this has no memory: with a limit of 5, the script starts
            // once more than 5 seconds have passed, and again in each later frame that finds it
            // idle, until the timer falls back.
            if (getElapsedTimerSeconds() > n) scheduleToRun(script);
        }
    }
}

void Runtime::runScript(Script* script) {
    if (!script) return;
    engine::RefPtr<Script> keep(script);
    double deadline = Utils::now() + 1000;
    script->setRunning(true);
    Block* top = script->getScriptBlock();
    // Begins below the hat and runs to the end within this call, without entering the running list
    // or waiting for turns.
    script->setCurrentBlock(top ? top->getNext() : nullptr);
    script->setYield(true);
    while (script->isRunning() && Utils::now() < deadline) {
        // The clock is read once per 100 steps, so a run can pass its one-second deadline by the
        // rest of a batch.
        for (int i = 0; i < 100 && script->isRunning(); ++i) {
            // Catches a hat with nothing below it; after a last block, invokeStep has already
            // cleared the running flag.
            if (!script->getCurrentBlock()) {
                script->setRunning(false);
                script->setReceivedValue(nullptr);
                break;
            }
            script->invokeStep();
        }
    }
    // A script that met the deadline stops where it stands.
    script->setRunning(false);
}

void Runtime::redrawSprite(Sprite* actor) {
    (void)actor;
    if (!m_stage) return;
    // Draw scripts run for actors that have a display object to draw into;
    // actors get one with the display layer, so until then none runs here.
}

void Runtime::triggerKeyDown(const char* key) {
    if (key) m_keysPressed->setObject(BlockValue::getTrue(), key);
}

void Runtime::triggerKeyUp(const char* key) {
    // A released key stays in the table as false.
    if (key) m_keysPressed->setObject(BlockValue::getFalse(), key);
}

bool Runtime::isKeyPressed(const char* key) const {
    // Compares with the shared true value by identity; a key not in the table counts as not
    // pressed.
    return key && m_keysPressed->objectForKey(key) == BlockValue::getTrue();
}

void Runtime::addKeyUsed(const char* key) {
    if (key) m_keysUsed->addObject(engine::String::create(key));
}

const char* Runtime::getKeyUsedAt(int i) const {
    // A negative index is caught before the cast, which would turn it into a huge position.
    auto* key = i < 0 ? nullptr : m_keysUsed->at<engine::String>(static_cast<std::size_t>(i));
    return key ? key->getCString() : nullptr;
}

}  // namespace runtime
