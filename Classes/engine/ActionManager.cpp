/*
 * Steps the actions of every target once per update and keeps the lists valid while callbacks add,
 * remove or pause actions. Removal has two phases: drop marks an entry and stops its action, and
 * compact erases marked entries once no step is running. An element exists only while its target
 * has entries, and it holds the reference that keeps the target alive. The vector gives the
 * stepping order and the map finds a target's element directly, so both must change together.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

ActionManager& ActionManager::instance() {
    static ActionManager manager;
    return manager;
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

// The paused argument counts only when the target gets a new element; an existing one keeps its
// own state. An action already live on this target is ignored, but one whose entry is marked
// removed may be added again.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        e = new Element{target, {}, paused};
        target->retain();
        m_elements.push_back(e);
        m_index[target] = e;
    }
    for (const auto& entry : e->actions)
        if (entry.action.get() == action && !entry.removed) return;  // running already
    // The stamp makes an action added during a step wait. Added in update 7, it gets 7 and is
    // skipped while now is 7; in update 8 the test 7 >= 8 fails and it runs.
    e->actions.push_back(Entry{action, m_updates});
    action->startWithTarget(target);
}

// Marks an entry removed and stops its action, so that a sequence stepping
// right now ends instead of running its later members.
void ActionManager::drop(Entry& entry) {
    if (entry.removed) return;
    // The flag is set before stop, so a call that comes back here for the same entry returns at
    // once. The local reference keeps the action alive, and the entry is not touched after stop
    // because its vector may have moved.
    entry.removed = true;
    RefPtr<Action> action = entry.action;
    action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (size_t i = 0; i < m_elements.size(); ++i)
        for (size_t k = 0; k < m_elements[i]->actions.size(); ++k)
            if (m_elements[i]->actions[k].action.get() == action) drop(m_elements[i]->actions[k]);
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Element* e = find(target)) {
        for (size_t k = 0; k < e->actions.size(); ++k) {
            if (!e->actions[k].removed && e->actions[k].action->getTag() == tag) {
                drop(e->actions[k]);
                break;  // the first with that tag
            }
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* e = find(target))
        for (size_t k = 0; k < e->actions.size(); ++k) drop(e->actions[k]);
    // This can release the manager's reference to the target, so a caller without one of its own
    // must not use the target afterwards.
    compact();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < m_elements.size(); ++i)
        for (size_t k = 0; k < m_elements[i]->actions.size(); ++k) drop(m_elements[i]->actions[k]);
    compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (const Element* e = find(target))
        for (const auto& entry : e->actions)
            if (!entry.removed && entry.action->getTag() == tag) return entry.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](const Entry& x) { return !x.removed; });
}

// Only a target that has actions can be paused. For others nothing is remembered, and addAction is
// told the state instead.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    unsigned long long now = ++m_updates;
    ++m_stepping;
    // Elements and their actions may grow during the step: index, don't iterate.
    for (size_t i = 0; i < m_elements.size(); ++i) {
        // Elements are allocated one by one, so this pointer stays good when the vector grows, and
        // compact deletes none of them during a step.
        Element* e = m_elements[i];
        if (e->paused) continue;
        RefPtr<Node> keepTarget(e->target);
        for (size_t k = 0; k < e->actions.size(); ++k) {
            if (e->actions[k].removed || e->actions[k].addedAt >= now) continue;
            // Stepping may add actions and move the entries in memory, so the action is held here
            // and its entry is looked up by index again afterwards.
            RefPtr<Action> action = e->actions[k].action;
            action->step(dt);
            if (e->actions[k].removed) continue;  // removed by its own step
            if (action->isDone()) {
                action->stop();
                e->actions[k].removed = true;
            }
            if (e->paused) break;  // paused by a callback
        }
    }
    --m_stepping;
    compact();
}

void ActionManager::compact() {
    // During a step the loops in update still rely on their indexes, so marked entries wait for
    // the call at its end.
    if (m_stepping) return;
    std::vector<Node*> released;
    for (size_t i = 0; i < m_elements.size();) {
        Element* e = m_elements[i];
        e->actions.erase(std::remove_if(e->actions.begin(), e->actions.end(), [](const Entry& x) { return x.removed; }),
                         e->actions.end());
        if (e->actions.empty()) {
            m_index.erase(e->target);
            m_elements.erase(m_elements.begin() + i);
            released.push_back(e->target);
            delete e;
        } else {
            ++i;
        }
    }
    // Last: releasing a target may destroy it, which may call back here.
    for (Node* n : released) n->release();
}

}  // namespace engine
