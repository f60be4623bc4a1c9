#pragma once
// The seam between the scene graph and the action manager.
//
// The director calls update(dt) once per frame, after input and before the
// scheduler. Nodes forward their action calls here and pause and resume
// their actions as they leave and enter the running scene, so a node's
// actions run only while it is on screen. Without a stepper, actions are
// ignored.

#include <cstddef>

namespace engine {

class Action;  // defined by the action manager
class Node;

class ActionStepper {
public:
    virtual ~ActionStepper() = default;
    // Advances every running action by dt seconds.
    virtual void update(float dt) = 0;
    // Starts an action on a target (paused while the target is off screen).
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual Action* getActionByTag(int tag, Node* target) const = 0;
    virtual std::size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

}  // namespace engine
