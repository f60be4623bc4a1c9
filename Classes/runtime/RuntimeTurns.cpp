// The runtime's frame: its own phase entries (the turns, costumes, the
// timer watcher, condition hats, animations, the end of the cycle, the
// purge), the turns of the running scripts and the project timer.
#include "runtime/Runtime.h"

#include <algorithm>
#include <cstdint>

#include "engine/Clock.h"
#include "runtime/BlockValue.h"
#include "runtime/RunLimits.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Utils.h"
#include "runtime/Watcher.h"
#include "runtime/blocks/SensingBlocks.h"

namespace runtime {

namespace {

// Yields of a script kept going by "do until done" between two reads of the
// clock (a power of two).
constexpr unsigned YIELDS_PER_CLOCK_READ = 8;

// Milliseconds of the clock modulo 2^31, as the timer keeps them.
unsigned now31() { return static_cast<unsigned>(static_cast<int64_t>(Utils::now()) & 0x7fffffff); }

}  // namespace

void Runtime::installFramePhases() {
    m_frame.add(Phase::TURNS, "turns", [this] { runTurns(); });
    m_frame.add(Phase::COSTUMES, "costumes", [this] {
        for (std::size_t i = 0; i < m_sprites->count(); ++i) m_sprites->at<Sprite>(i)->updateCostume();
        if (m_background) m_background->updateCostume();
    });
    m_frame.add(Phase::WATCHERS, "timer watcher", [this] {
        if (m_watchers.count() == 0) return;
        if (Watcher* timer = m_watchers.find(nullptr, valueSensingTimer, nullptr, true)) {
            timer->update(BlockValue::createDouble(getElapsedTimerSeconds()));
        }
    });
    m_frame.add(Phase::CONDITION_HATS, "condition hats", [this] { processExternalTriggers(); });
    m_frame.add(Phase::ANIMATIONS, "animations", [this] { processAnimations(); });
    m_frame.add(Phase::END_OF_CYCLE, "end of cycle", [this] { endCycle(); });
    m_frame.add(Phase::PURGE, "purge", [this] { purgeQueued(); });
}

// ---------------------------------------------------------------- turns

void Runtime::removeFromRunning(std::size_t position) {
    Script* script = m_runningScripts->at<Script>(position);
    script->setRunning(false);
    script->setReceivedValue(nullptr);
    m_runningScripts->removeObjectAt(position);
    if (static_cast<int>(position) == m_turnIndex) m_turnIndex = std::max(0, m_turnIndex - 1);
}

void Runtime::giveTurn(Script* script) {
    // The running list may drop the script during its own step.
    engine::RefPtr<Script> keep(script);
    script->setYield(false);
    if (!script->isRunning()) {
        // Stopped from elsewhere (a deleted clone's scripts) but still listed.
        std::size_t position = m_runningScripts->indexOfObject(script);
        if (position != engine::Array::npos) removeFromRunning(position);
        return;
    }
    unsigned heldYields = 0;
    // What a step made and nobody kept goes when the step ends: a turbo frame
    // runs thousands of turns, and holding all their values to the end of the
    // frame costs memory and cache. Anything that must last is retained.
    engine::AutoreleasePool& pool = engine::AutoreleasePool::current();
    const std::size_t mark = pool.mark();
    while ((!script->isYield() || script->isRequestBlocking()) && script->isRunning()) {
        // Kept going by "do until done": for so long per frame, then the
        // body goes on in the next one. The clock is read at every few
        // yields: a loop pass costs about as much as a read.
        if (script->isYield() && (++heldYields & (YIELDS_PER_CLOCK_READ - 1)) == 0 && heldTooLong()) break;
        if (script->getCurrentBlock()) {
            script->invokeStep();
            pool.releaseSince(mark);
        }
        if (!script->getCurrentBlock() || !script->isRunning()) {
            std::size_t position = m_runningScripts->indexOfObject(script);
            if (position != engine::Array::npos) {
                removeFromRunning(position);
            } else {
                script->setRunning(false);
                script->setReceivedValue(nullptr);
            }
        }
    }
}

bool Runtime::heldTooLong() {
    double now = Utils::now();
    if (m_heldFrameEnd == 0) {
        m_heldFrameEnd = now + runLimits().heldFrameMs;
        return false;
    }
    return now >= m_heldFrameEnd;
}

bool Runtime::conditionHatWaiting() const { return m_triggers.count(TriggerKind::EXTERNAL) > 0; }

void Runtime::runTurns() {
    if (m_runningScripts->empty()) {
        // Nothing to run: an idle project's frame ends here, quietly while
        // it waits for a key or a touch before the flag, else with "stopped".
        if (!m_flagTriggered && !hasAnimations()) {
            m_frame.endEarly();
            if (m_triggers.count(TriggerKind::KEY) > 0 || m_triggers.count(TriggerKind::SPRITE) > 0) return;
            broadcastRuntimeEvent(RT_STOPPED, nullptr, nullptr);
        }
        return;
    }
    forEachLifecycle([](RuntimeLifecycle& l) { l.beforeTurns(); });
    m_heldFrameEnd = 0;
    int n = static_cast<int>(m_runningScripts->count());
    while (m_turnIndex < 0) m_turnIndex += n;
    if (m_turnIndex >= n) m_turnIndex %= n;

    auto afterTurn = [this]() {
        if (m_runningScripts->empty()) return false;
        int count = static_cast<int>(m_runningScripts->count());
        if (++m_turnIndex >= count) m_turnIndex %= count;  // divides only when it wraps
        return true;
    };
    if (m_runMode == RUN_MODE_NORMAL) {
        int counter = NORMAL_TURNS_PER_FRAME + 1;
        while (!m_runningScripts->empty() && --counter > 0) {
            giveTurn(m_runningScripts->at<Script>(static_cast<std::size_t>(m_turnIndex)));
            if (!afterTurn()) break;
        }
    } else if (m_runMode == RUN_MODE_TURBO) {
        double deadline = Utils::now() + engine::Clock::instance().getFrameInterval() * 1000;
        while (!m_runningScripts->empty() && Utils::now() < deadline) {
            giveTurn(m_runningScripts->at<Script>(static_cast<std::size_t>(m_turnIndex)));
            if (!afterTurn()) break;
        }
    }
    forEachLifecycle([](RuntimeLifecycle& l) { l.afterTurns(); });
}

void Runtime::endCycle() {
    broadcastRuntimeEvent(RT_ENDOFCYCLE, nullptr, nullptr);
    if (m_runningScripts->empty() && (!m_flagTriggered || !conditionHatWaiting()) && !hasAnimations()) {
        broadcastRuntimeEvent(RT_STOPPED, nullptr, nullptr);
    }
}

void Runtime::purgeQueued() {
    // Purging may queue more; take the list as it stands.
    engine::RefPtr<engine::Array> queued = engine::Array::create();
    queued->addObjectsFromArray(m_purgeList);
    m_purgeList->removeAllObjects();
    for (std::size_t i = 0; i < queued->count(); ++i) queued->at<Sprite>(i)->purgeActor();
}

bool Runtime::hasAnimations() const {
    for (std::size_t i = 0; i < m_sprites->count(); ++i) {
        if (m_sprites->at<Sprite>(i)->getNumAnimations(nullptr) > 0) return true;
    }
    return false;
}

bool Runtime::processAnimations() {
    for (std::size_t i = 0; i < m_sprites->count(); ++i) m_sprites->at<Sprite>(i)->animate();
    return hasAnimations();
}

void Runtime::removeAnimations() {
    for (std::size_t i = 0; i < m_sprites->count(); ++i) m_sprites->at<Sprite>(i)->clearAnimations();
}

void Runtime::resetTimer() { m_timer = now31(); }

double Runtime::getElapsedTimerSeconds() const {
    // Both ends are kept in 31 bits: across the wrap the plain difference
    // would be 2^32 less the time, not the time.
    return ((now31() - m_timer) & 0x7fffffffu) / 1000.0;
}

}  // namespace runtime
