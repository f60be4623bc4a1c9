/*
 * Keeps the watchers in one array and passes each single addition and removal on to the stage,
 * when there is one. Lookups by actor, reporter and name go through find, which takes a missing
 * actor to mean the background. Values arrive in two ways: update pushes one value into one
 * watcher, while updateAll pulls a value for every watcher that has a source, from a refresher,
 * the timer or a variable. show ties these together, since it makes a missing watcher, places it,
 * adds it and then refreshes all.
 */
#include "runtime/WatcherRegistry.h"

#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/Watcher.h"
#include "runtime/blocks/SensingBlocks.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

// The runtime is held by reference and must outlive the registry; its stage and background are
// asked for at each use, so either may be null or change.
WatcherRegistry::WatcherRegistry(Runtime& runtime) : m_watchers(engine::Array::create()), m_runtime(runtime) {}

void WatcherRegistry::setRefresher(StepFunction reporter, Refresher refresher) {
    for (auto it = m_refreshers.begin(); it != m_refreshers.end(); ++it) {
        if (it->first != reporter) continue;
        // Erasing invalidates the iterator, which is why the loop is left right after.
        if (refresher) it->second = std::move(refresher);
        else m_refreshers.erase(it);
        return;
    }
    if (refresher) m_refreshers.emplace_back(reporter, std::move(refresher));
}

// The pointer leads into the vector, so a later setRefresher may leave it dangling.
const WatcherRegistry::Refresher* WatcherRegistry::findRefresher(StepFunction reporter) const {
    for (const auto& entry : m_refreshers) {
        if (entry.first == reporter) return &entry.second;
    }
    return nullptr;
}

void WatcherRegistry::add(Watcher* watcher) {
    if (!watcher) return;
    m_watchers->addObject(watcher);
    if (Stage* stage = m_runtime.getStage()) stage->addWatcher(watcher);
}

Watcher* WatcherRegistry::at(int i) const {
    return i < 0 ? nullptr : m_watchers->at<Watcher>(static_cast<std::size_t>(i));
}

void WatcherRegistry::removeWatchersOf(Sprite* actor) {
    Stage* stage = m_runtime.getStage();
    // Runs backwards so that a removal shifts only entries already visited.
    for (std::size_t i = m_watchers->count(); i-- > 0;) {
        Watcher* watcher = m_watchers->at<Watcher>(i);
        if (watcher->getSprite() != actor) continue;
        if (stage) stage->removeWatcher(watcher);
        m_watchers->removeObjectAt(i);
    }
}

Watcher* WatcherRegistry::find(Sprite* actor, StepFunction reporter, const char* name, bool matchVarByFunction) const {
    Sprite* background = m_runtime.getBackground();
    Sprite* wanted = actor ? actor : background;
    for (std::size_t i = 0; i < m_watchers->count(); ++i) {
        Watcher* watcher = m_watchers->at<Watcher>(i);
        Sprite* owner = watcher->getSprite() ? watcher->getSprite() : background;
        if (owner != wanted) continue;
        const StepInfo* row = watcher->getFunc();
        // All variable watchers share valueVar, so the function alone cannot tell "score" from
        // "lives"; with matchVarByFunction false only the name decides between them.
        bool byFunction = reporter && row && row->function == reporter &&
                          (matchVarByFunction || row->function != valueVar);
        if (byFunction || (name && watcher->getName() == name)) return watcher;
    }
    return nullptr;
}

bool WatcherRegistry::exists(Sprite* actor, StepFunction reporter, const char* name) const {
    Watcher* watcher = find(actor, reporter, name, true);
    return watcher && watcher->isVisible();
}

void WatcherRegistry::remove(Sprite* actor, StepFunction reporter, const char* name) {
    Watcher* watcher = find(actor, reporter, name, true);
    if (!watcher) return;
    // Holds the watcher until the stage has let go of it too, as the array's reference may be the
    // last.
    engine::RefPtr<Watcher> keep(watcher);
    m_watchers->removeObject(watcher);
    if (Stage* stage = m_runtime.getStage()) stage->removeWatcher(watcher);
}

void WatcherRegistry::update(Sprite* actor, StepFunction reporter, const char* name, BlockValue* value) {
    if (m_watchers->empty()) return;
    if (Watcher* watcher = find(actor, reporter, name, true)) watcher->update(value);
}

void WatcherRegistry::show(Sprite* actor, StepFunction reporter, const char* name, bool visible) {
    // The background's watchers are stored without an actor, the form find treats as equal.
    if (actor && actor == m_runtime.getBackground()) actor = nullptr;
    if (Watcher* watcher = find(actor, reporter, name, false)) {
        watcher->watcherSetVisible(visible);
        return;
    }
    // No watcher yet: make one for what was asked.
    Watcher* watcher = Watcher::create();
    watcher->setSprite(actor);
    if (reporter) watcher->setFunc(findStepByFunc(reporter));
    if (name) {
        watcher->setName(name);
        watcher->setLabel(name);
    }
    watcher->watcherSetVisible(visible);
    watcher->watcherSetPosition(engine::Vec2(STACK_LEFT, m_stackY));
    // With a box 20 high, the first watcher sits at 5 and the next at 5 + 20 + 4 = 29. One created
    // hidden takes up its place as well.
    m_stackY += watcher->getBoxHeight() + STACK_GAP;
    add(watcher);
    // Must follow add, because only watchers in the array are refreshed.
    updateAll();
}

void WatcherRegistry::updateAll() {
    Sprite* background = m_runtime.getBackground();
    for (std::size_t i = 0; i < m_watchers->count(); ++i) {
        Watcher* watcher = m_watchers->at<Watcher>(i);
        const StepInfo* row = watcher->getFunc();
        if (row && row->function != valueVar) {
            const Refresher* refresher = findRefresher(row->function);
            bool handled = refresher && (*refresher)(watcher);
            if (!handled && row->function == valueSensingTimer) {
                // The cast drops the fraction, so 7.9 seconds show as 7.
                watcher->update(BlockValue::createInteger(static_cast<int>(m_runtime.getElapsedTimerSeconds())));
            }
            continue;
        }
        if (watcher->getName().empty()) continue;
        Sprite* owner = watcher->getSprite() ? watcher->getSprite() : background;
        if (!owner) continue;
        // Without such a variable the watcher keeps what it last showed.
        if (auto* value = owner->getVariables()->get<BlockValue>(watcher->getName())) watcher->update(value);
    }
}

}  // namespace runtime
