#pragma once
// Touches and their delivery to delegates.
//
// Delegates take touches one at a time (each callback gets one touch; several
// touches may be down at once). They are served by priority, lower value
// first; at equal priority the one registered later comes first. A delegate
// claims a touch by answering true from touchBegan; a swallowing claimer hides
// the touch from the delegates after it. Moved, ended and cancelled go only to
// the delegates that claimed that touch. Registrations, removals and priority
// changes made during a dispatch take effect once it is over.

#include <map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Node;

class Touch : public Ref {
public:
    static Touch* create(int id, float x, float y);
    bool init(int id, float x, float y);

    int getId() const { return m_id; }
    // Window points, y up, origin at the bottom-left.
    const Vec2& getLocation() const { return m_location; }
    const Vec2& getPreviousLocation() const { return m_previous; }
    const Vec2& getStartLocation() const { return m_start; }
    // The current location in a node's content space.
    Vec2 getLocationInNode(const Node* node) const;

    // The front-end moves the touch: the old location becomes the previous one.
    void moveTo(float x, float y);

private:
    int m_id = 0;
    Vec2 m_location, m_previous, m_start;
};

// Whether a node and every ancestor are visible (what may take a touch).
bool isVisibleInTree(const Node* node);

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    // Whether the delegate claims the touch.
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
};

class TouchDispatcher {
public:
    // Priorities of the app's surfaces (lower is served first).
    static constexpr int MASK_PRIORITY = -128;
    static constexpr int DIALOG_MASK_PRIORITY = -138;
    static constexpr int DIALOG_MENU_PRIORITY = -139;
    static constexpr int INFO_DIALOG_PRIORITY = -140;
    static constexpr int ACTORS_PRIORITY = 1;

    static TouchDispatcher& instance();

    // A delegate that is also a Ref is retained while registered.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    // What is registered once pending edits are applied.
    bool isRegistered(TouchDelegate* delegate) const;
    int getPriority(TouchDelegate* delegate) const;

    void setDispatchEvents(bool on) { m_dispatchEvents = on; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    // Each call is one event with one or more touches.
    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

    // Front-end entry points: touches by id, in window points (y up).
    void touchDown(int id, float x, float y);
    void touchMove(int id, float x, float y);
    void touchUp(int id, float x, float y);
    void touchCancel(int id);
    // Cancels every touch that is down (the app going to the background).
    void cancelAllTouches();
    // The touches now down, in the order they began.
    std::vector<Touch*> getActiveTouches() const;

private:
    TouchDispatcher() = default;

    struct Handler {
        TouchDelegate* delegate;
        Ref* retained;  // the delegate as a Ref, or none
        int priority;
        bool swallows;
        unsigned long long order;
        std::vector<Touch*> claimed;  // retained
    };
    struct Edit {
        enum Kind { ADD, REMOVE, REMOVE_ALL, PRIORITY } kind;
        TouchDelegate* delegate;
        Ref* retained;
        int priority;
        bool swallows;
    };
    enum Phase { MOVED, ENDED, CANCELLED };

    void apply(const Edit& edit);
    void applyPending();
    void sortHandlers();
    Handler* find(TouchDelegate* delegate);
    const Handler* find(TouchDelegate* delegate) const;
    void release(Handler& handler);
    void deliver(const std::vector<Touch*>& touches, Phase phase);

    std::vector<Handler> m_handlers;
    std::vector<Edit> m_pending;
    int m_locked = 0;
    bool m_dispatchEvents = true;
    unsigned long long m_nextOrder = 0;
    std::map<int, RefPtr<Touch>> m_active;
    std::vector<int> m_activeOrder;
};

}  // namespace engine
