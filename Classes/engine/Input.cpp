/*
 * Routes one frame's input events to their receivers through singletons. dispatchInput walks the
 * batch in order and switches on the event kind: touches go to the touch dispatcher, while tilt,
 * keys and text go to the dispatchers defined here. Accelerometer and text hold a single receiver
 * pointer without owning it; the keypad keeps a list and retains delegates that are Refs.
 * install() connects this to the director, and reset() clears the receivers and running actions.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/ActionManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Touch.h"

namespace engine {

Accelerometer& Accelerometer::instance() {
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::dispatch(double x, double y, double z) {
    if (!m_delegate) return;
    Acceleration reading;
    reading.x = x;
    reading.y = y;
    reading.z = z;
    // The millisecond clock becomes seconds, so 1500 ms is stamped 1.5.
    reading.timestamp = nowMs() / 1000.0;
    m_delegate->didAccelerate(reading);
}

KeypadDispatcher& KeypadDispatcher::instance() {
    static KeypadDispatcher dispatcher;
    return dispatcher;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate) apply(Edit{true, delegate});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (delegate) apply(Edit{false, delegate});
}

void KeypadDispatcher::removeAllDelegates() {
    std::vector<KeypadDelegate*> all = m_delegates;
    // Iterates over a copy, because removeDelegate erases from m_delegates when no key is being
    // delivered.
    for (KeypadDelegate* d : all) removeDelegate(d);
}

bool KeypadDispatcher::isRegistered(KeypadDelegate* delegate) const {
    bool registered = std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
    // Replays the queued edits over the current list, so the last one for this delegate decides: a
    // registered delegate with a queued removal already reports false.
    for (const auto& e : m_pending)
        if (e.delegate == delegate) registered = e.add;
    return registered;
}

void KeypadDispatcher::apply(const Edit& edit) {
    // While a key is being delivered the list must not change under the loop in dispatchKey, so
    // the edit waits in m_pending.
    if (m_locked) {
        m_pending.push_back(edit);
        return;
    }
    auto it = std::find(m_delegates.begin(), m_delegates.end(), edit.delegate);
    if (edit.add) {
        // A second registration is ignored, which keeps one retain matched by one release.
        if (it != m_delegates.end()) return;
        if (Ref* ref = dynamic_cast<Ref*>(edit.delegate)) ref->retain();
        m_delegates.push_back(edit.delegate);
    } else if (it != m_delegates.end()) {
        // Erased before the release, which may destroy the delegate; the list then never holds a
        // dead pointer.
        m_delegates.erase(it);
        if (Ref* ref = dynamic_cast<Ref*>(edit.delegate)) ref->release();
    }
}

void KeypadDispatcher::dispatchKey(KeyCode key) {
    // A counter, not a flag: a callback may dispatch another key, and only the outermost call
    // applies the queued edits. A delegate removed during delivery can still receive the current
    // key.
    ++m_locked;
    for (size_t i = 0; i < m_delegates.size(); ++i) {
        if (key == KeyCode::BACK) m_delegates[i]->keyBackClicked();
        else m_delegates[i]->keyMenuClicked();
    }
    --m_locked;
    if (m_locked) return;
    std::vector<Edit> pending;
    // Swapped out first, so that applying an edit cannot alter the list being walked.
    pending.swap(m_pending);
    for (const auto& e : pending) apply(e);
}

TextInput& TextInput::instance() {
    static TextInput input;
    return input;
}

void TextInput::attach(TextInputDelegate* delegate) {
    if (delegate == m_focused) return;
    TextInputDelegate* old = m_focused;
    // The focus moves before the old receiver is told, so a detach() call from its callback finds
    // another receiver focused and changes nothing.
    m_focused = delegate;
    if (old) old->didDetachFromTextInput();
}

void TextInput::detach(TextInputDelegate* delegate) {
    // Unlike attach() and detachAll(), this sends no didDetachFromTextInput.
    if (delegate && delegate == m_focused) m_focused = nullptr;
}

void TextInput::detachAll() {
    TextInputDelegate* old = m_focused;
    m_focused = nullptr;
    if (old) old->didDetachFromTextInput();
}

void TextInput::dispatchText(const std::string& text) {
    // Text between backspaces is collected and inserted in one call: "ab\bc" gives
    // insertText("ab"), deleteBackward(), insertText("c"). m_focused is read again before each
    // call, since a callback may change the focus.
    std::string run;
    for (char c : text) {
        if (c != '\b') {
            run += c;
            continue;
        }
        if (!run.empty() && m_focused) m_focused->insertText(run);
        run.clear();
        if (m_focused) m_focused->deleteBackward();
    }
    if (!run.empty() && m_focused) m_focused->insertText(run);
}

void TextInput::dispatchReturn() {
    if (m_focused) m_focused->insertReturn();
}

InputDispatcher& InputDispatcher::instance() {
    static InputDispatcher dispatcher;
    return dispatcher;
}

void InputDispatcher::dispatchInput(const std::vector<InputEvent>& events) {
    TouchDispatcher& touches = TouchDispatcher::instance();
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::TOUCH:
                switch (e.touch.phase) {
                    case TouchPhase::BEGAN: touches.touchDown(e.touch.id, e.touch.x, e.touch.y); break;
                    case TouchPhase::MOVED: touches.touchMove(e.touch.id, e.touch.x, e.touch.y); break;
                    case TouchPhase::ENDED: touches.touchUp(e.touch.id, e.touch.x, e.touch.y); break;
                    case TouchPhase::CANCELLED: touches.touchCancel(e.touch.id); break;
                }
                break;
            case InputEvent::Kind::TILT: Accelerometer::instance().dispatch(e.tilt.x, e.tilt.y, e.tilt.z); break;
            case InputEvent::Kind::KEY: KeypadDispatcher::instance().dispatchKey(e.key.key); break;
            case InputEvent::Kind::TEXT:
                if (e.text.isReturn) TextInput::instance().dispatchReturn();
                else TextInput::instance().dispatchText(e.text.text);
                break;
        }
    }
}

void InputDispatcher::reset() {
    TouchDispatcher::instance().removeAllDelegates();
    TouchDispatcher::instance().cancelAllTouches();
    KeypadDispatcher::instance().removeAllDelegates();
    Accelerometer::instance().setDelegate(nullptr);
    TextInput::instance().detachAll();
    ActionManager::instance().removeAllActions();
}

void InputDispatcher::install() {
    Director::instance().setInputSink(&instance());
    Director::instance().setActionStepper(&ActionManager::instance());
}

}  // namespace engine
