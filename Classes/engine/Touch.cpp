/*
 * Offers new touches to registered delegates in priority order and remembers who claimed them. A
 * delegate that returns true from touchBegan is recorded as a claimant, and later moves, ends and
 * cancels go to claimants alone. While a dispatch runs, m_locked makes changes to the handler list
 * wait in m_pending, and they are applied in order once the outermost dispatch is over. The
 * functions taking a touch id keep the table of active touches and start these dispatches.
 */
#include "engine/Touch.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

Touch* Touch::create(int id, float x, float y) { return make<Touch>(id, x, y); }

bool Touch::init(int id, float x, float y) {
    m_id = id;
    m_location = m_previous = m_start = Vec2(x, y);
    return true;
}

void Touch::moveTo(float x, float y) {
    m_previous = m_location;
    m_location = Vec2(x, y);
}

Vec2 Touch::getLocationInNode(const Node* node) const {
    return node ? node->convertToNodeSpace(m_location) : m_location;
}

// One hidden ancestor is enough to hide the node; a null node counts as visible.
bool isVisibleInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

TouchDispatcher& TouchDispatcher::instance() {
    static TouchDispatcher dispatcher;
    return dispatcher;
}

// The pointer goes into m_handlers, so it holds only until the list is next added to, sorted or
// erased from.
TouchDispatcher::Handler* TouchDispatcher::find(TouchDelegate* delegate) {
    for (auto& h : m_handlers)
        if (h.delegate == delegate) return &h;
    return nullptr;
}

const TouchDispatcher::Handler* TouchDispatcher::find(TouchDelegate* delegate) const {
    for (const auto& h : m_handlers)
        if (h.delegate == delegate) return &h;
    return nullptr;
}

// Gives back one reference per claimed touch and then the delegate's own, if it was retained.
void TouchDispatcher::release(Handler& handler) {
    for (Touch* t : handler.claimed) t->release();
    handler.claimed.clear();
    if (handler.retained) handler.retained->release();
    handler.retained = nullptr;
}

void TouchDispatcher::sortHandlers() {
    // Lower priorities come first. Priorities 0, 0 and -1 registered in that order are served
    // third, second, first. Order numbers differ between handlers, so the result does not depend
    // on std::sort being stable.
    std::sort(m_handlers.begin(), m_handlers.end(), [](const Handler& a, const Handler& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.order > b.order;  // later registration first
    });
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    // A delegate that is no Ref gives null here and is not retained, so its owner must remove it
    // before destroying it.
    Ref* ref = dynamic_cast<Ref*>(delegate);
    if (ref) ref->retain();  // held by the edit until applied
    apply(Edit{Edit::ADD, delegate, ref, priority, swallows});
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (delegate) apply(Edit{Edit::REMOVE, delegate, nullptr, 0, false});
}

void TouchDispatcher::removeAllDelegates() { apply(Edit{Edit::REMOVE_ALL, nullptr, nullptr, 0, false}); }

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (delegate) apply(Edit{Edit::PRIORITY, delegate, nullptr, priority, false});
}

void TouchDispatcher::apply(const Edit& edit) {
    // The dispatch loops index m_handlers and hold references into it, so a change made from a
    // callback has to wait.
    if (m_locked) {
        m_pending.push_back(edit);
        return;
    }
    switch (edit.kind) {
        case Edit::ADD:
            // A second registration keeps the first one's priority and swallowing, and only gives
            // back the reference the edit held.
            if (find(edit.delegate)) {
                if (edit.retained) edit.retained->release();
                return;
            }
            // The edit's reference passes to the handler, so there is no further retain.
            m_handlers.push_back(Handler{edit.delegate, edit.retained, edit.priority, edit.swallows, m_nextOrder++, {}});
            sortHandlers();
            break;
        case Edit::REMOVE:
            for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
                if (it->delegate != edit.delegate) continue;
                Handler gone = std::move(*it);
                m_handlers.erase(it);
                release(gone);  // may destroy the delegate: the list is consistent first
                break;
            }
            break;
        case Edit::REMOVE_ALL: {
            // Emptied before anything is released, so a delegate whose destructor calls back finds
            // a consistent, empty list.
            std::vector<Handler> gone;
            gone.swap(m_handlers);
            for (auto& h : gone) release(h);
            break;
        }
        case Edit::PRIORITY:
            if (Handler* h = find(edit.delegate)) {
                h->priority = edit.priority;
                sortHandlers();
            }
            break;
    }
}

void TouchDispatcher::applyPending() {
    while (!m_pending.empty() && !m_locked) {
        // Copied and taken off the queue first, because applying it may destroy a delegate whose
        // destructor queues or applies more edits.
        Edit edit = m_pending.front();
        m_pending.erase(m_pending.begin());
        apply(edit);
    }
}

// Replays the waiting edits over the current list to give the state after they are applied: a
// delegate removed and added again in one callback counts as registered.
bool TouchDispatcher::isRegistered(TouchDelegate* delegate) const {
    bool registered = find(delegate) != nullptr;
    for (const auto& e : m_pending) {
        if (e.kind == Edit::REMOVE_ALL || (e.kind == Edit::REMOVE && e.delegate == delegate)) registered = false;
        if (e.kind == Edit::ADD && e.delegate == delegate) registered = true;
    }
    return registered;
}

int TouchDispatcher::getPriority(TouchDelegate* delegate) const {
    const Handler* h = find(delegate);
    int priority = h ? h->priority : 0;
    for (const auto& e : m_pending)
        if ((e.kind == Edit::ADD || e.kind == Edit::PRIORITY) && e.delegate == delegate) priority = e.priority;
    return priority;
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    if (!m_dispatchEvents) return;
    // A counter and not a flag, since a callback may start another dispatch; only the outermost
    // one brings it back to 0.
    ++m_locked;
    for (Touch* touch : touches) {
        // Indexing, not iterators: callbacks may append claimed touches but the
        // handler list itself only changes once the dispatch is over.
        for (size_t i = 0; i < m_handlers.size(); ++i) {
            TouchDelegate* delegate = m_handlers[i].delegate;
            if (!delegate->touchBegan(touch)) continue;
            Handler& h = m_handlers[i];
            // Keeps one claim, and one reference, per handler and touch, even if the same touch
            // begins twice.
            if (std::find(h.claimed.begin(), h.claimed.end(), touch) == h.claimed.end()) {
                touch->retain();
                h.claimed.push_back(touch);
            }
            // Reached only after a claim, so a swallowing handler that declined the touch does not
            // block those behind it.
            if (h.swallows) break;
        }
    }
    --m_locked;
    applyPending();
}

void TouchDispatcher::deliver(const std::vector<Touch*>& touches, Phase phase) {
    if (!m_dispatchEvents) return;
    ++m_locked;
    for (Touch* touch : touches) {
        // Dropping the claim below may release the last other reference, and the touch must
        // outlive the callback.
        RefPtr<Touch> keep(touch);
        for (size_t i = 0; i < m_handlers.size(); ++i) {
            auto& claimed = m_handlers[i].claimed;
            auto it = std::find(claimed.begin(), claimed.end(), touch);
            if (it == claimed.end()) continue;
            // An ended or cancelled touch loses its claim before the callback, so a dispatch
            // started from there cannot finish it a second time for this handler.
            if (phase != MOVED) {
                claimed.erase(it);
                touch->release();
            }
            TouchDelegate* delegate = m_handlers[i].delegate;
            bool swallows = m_handlers[i].swallows;
            if (phase == MOVED) delegate->touchMoved(touch);
            else if (phase == ENDED) delegate->touchEnded(touch);
            else delegate->touchCancelled(touch);
            if (swallows) break;
        }
    }
    --m_locked;
    applyPending();
}

void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) { deliver(touches, MOVED); }
void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) { deliver(touches, ENDED); }
void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) { deliver(touches, CANCELLED); }

void TouchDispatcher::touchDown(int id, float x, float y) {
    if (m_active.count(id)) {
        log("touch %d is down already", id);
        return;
    }
    RefPtr<Touch> touch = Touch::create(id, x, y);
    m_active[id] = touch;
    // Keeps the order of presses, which cancelAllTouches and getActiveTouches follow.
    m_activeOrder.push_back(id);
    touchesBegan({touch.get()});
}

void TouchDispatcher::touchMove(int id, float x, float y) {
    auto it = m_active.find(id);
    if (it == m_active.end()) return;
    // Holds the touch through the dispatch, as a callback may lift or cancel it and so remove it
    // from m_active.
    RefPtr<Touch> touch = it->second;
    touch->moveTo(x, y);
    touchesMoved({touch.get()});
}

void TouchDispatcher::touchUp(int id, float x, float y) {
    auto it = m_active.find(id);
    if (it == m_active.end()) return;
    RefPtr<Touch> touch = it->second;
    // Taken out of both tables before the dispatch, so callbacks see the touch as gone and the id
    // may be pressed again.
    m_active.erase(it);
    m_activeOrder.erase(std::remove(m_activeOrder.begin(), m_activeOrder.end(), id), m_activeOrder.end());
    touch->moveTo(x, y);
    touchesEnded({touch.get()});
}

void TouchDispatcher::touchCancel(int id) {
    auto it = m_active.find(id);
    if (it == m_active.end()) return;
    RefPtr<Touch> touch = it->second;
    m_active.erase(it);
    m_activeOrder.erase(std::remove(m_activeOrder.begin(), m_activeOrder.end(), id), m_activeOrder.end());
    touchesCancelled({touch.get()});
}

void TouchDispatcher::cancelAllTouches() {
    // These references keep the touches alive after the tables are cleared, while the raw pointers
    // are dispatched.
    std::vector<RefPtr<Touch>> touches;
    for (int id : m_activeOrder) touches.push_back(m_active[id]);
    m_active.clear();
    m_activeOrder.clear();
    std::vector<Touch*> raw;
    for (auto& t : touches) raw.push_back(t.get());
    if (!raw.empty()) touchesCancelled(raw);
}

std::vector<Touch*> TouchDispatcher::getActiveTouches() const {
    std::vector<Touch*> out;
    // The pointers are borrowed from m_active. at() throws for an unknown id, so both tables must
    // change together.
    for (int id : m_activeOrder) out.push_back(m_active.at(id).get());
    return out;
}

}  // namespace engine
