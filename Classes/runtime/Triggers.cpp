/*
 * Keeps one array per trigger kind, plus a set that spares add most searches; removeScriptsOf
 * leaves that set alone and only clear empties it.
 */
#include "runtime/Triggers.h"

#include "runtime/Script.h"

namespace runtime {

TriggerLists::TriggerLists() {
    for (auto& list : m_lists) list = engine::Array::create();
}

void TriggerLists::add(TriggerKind kind, Script* script) {
    if (!script) return;
    engine::Array* list = get(kind);
    // A script already in the set may be in another kind's list or removed since, so only then is
    // this list searched.
    if (m_listed.insert(script).second || !list->containsObject(script)) list->addObject(script);
}

Script* TriggerLists::at(TriggerKind kind, int i) const {
    return i < 0 ? nullptr : get(kind)->at<Script>(static_cast<std::size_t>(i));
}

void TriggerLists::removeScriptsOf(Sprite* actor, Block* top) {
    for (auto& list : m_lists) {
        // Backwards, so a removal shifts only entries already checked.
        for (std::size_t i = list->count(); i-- > 0;) {
            Script* script = list->at<Script>(i);
            if (script->getSprite() == actor && script->getScriptBlock() == top) list->removeObjectAt(i);
        }
    }
}

void TriggerLists::clear() {
    for (auto& list : m_lists) list->removeAllObjects();
    m_listed.clear();
}

}  // namespace runtime
