#pragma once
// Runs the nodes' actions once per frame, before the scheduler.
//
// Each target keeps its actions in the order they were run; an action run
// while the manager steps (from a callback) waits for the next frame. A
// target is retained while it has actions. Removing actions, the target or
// everything during a step is safe: entries are only dropped after the step.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/ActionStepper.h"
#include "engine/Ref.h"

namespace engine {

class ActionManager : public ActionStepper {
public:
    static ActionManager& instance();

    void update(float dt) override;
    void addAction(Action* action, Node* target, bool paused) override;
    void removeAction(Action* action) override;
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsFromTarget(Node* target) override;
    Action* getActionByTag(int tag, Node* target) const override;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;

    void removeAllActions();
    bool isTargetPaused(const Node* target) const;

private:
    ActionManager() = default;

    struct Entry {
        RefPtr<Action> action;
        unsigned long long addedAt;  // the update count when it was run
        bool removed = false;
    };
    struct Element {
        Node* target;  // retained
        std::vector<Entry> actions;
        bool paused = false;
    };

    Element* find(const Node* target) const;
    void drop(Entry& entry);
    void compact();

    std::vector<Element*> m_elements;  // owned, in order of first action
    std::unordered_map<const Node*, Element*> m_index;
    unsigned long long m_updates = 0;
    int m_stepping = 0;
};

}  // namespace engine
