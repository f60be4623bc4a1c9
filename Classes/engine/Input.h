#pragma once
// Tilt, keys and typed text, and the sink that hands a frame's input events
// to them and to the touch dispatcher.
//
// The accelerometer has one receiver (the last to ask). The back and menu
// keys go to every keypad delegate in registration order; registrations and
// removals made while a key is delivered take effect after it. Typed text
// goes to the one focused text receiver (an edit box that is editing).

#include <string>
#include <vector>

#include "engine/InputEvents.h"
#include "engine/Ref.h"

namespace engine {

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;  // engine clock, seconds
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& reading) = 0;
};

class Accelerometer {
public:
    static Accelerometer& instance();
    // The one receiver; none stops delivery.
    void setDelegate(AccelerometerDelegate* delegate) { m_delegate = delegate; }
    AccelerometerDelegate* getDelegate() const { return m_delegate; }
    void dispatch(double x, double y, double z);

private:
    Accelerometer() = default;
    AccelerometerDelegate* m_delegate = nullptr;
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    static KeypadDispatcher& instance();
    // A delegate that is also a Ref is retained while registered.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(KeypadDelegate* delegate) const;
    void dispatchKey(KeyCode key);

private:
    KeypadDispatcher() = default;
    struct Edit {
        bool add;
        KeypadDelegate* delegate;
    };
    void apply(const Edit& edit);
    std::vector<KeypadDelegate*> m_delegates;
    std::vector<Edit> m_pending;
    int m_locked = 0;
};

class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() {}
    virtual void insertReturn() {}
    // Focus was taken away (another receiver attached, or detachAll).
    virtual void didDetachFromTextInput() {}
};

class TextInput {
public:
    static TextInput& instance();
    // Focuses the receiver; the previous one is told it lost the focus.
    void attach(TextInputDelegate* delegate);
    void detach(TextInputDelegate* delegate);  // only when it has the focus
    void detachAll();
    TextInputDelegate* getFocused() const { return m_focused; }
    // Typed text; each backspace character ("\b") deletes backwards.
    void dispatchText(const std::string& text);
    void dispatchReturn();

private:
    TextInput() = default;
    TextInputDelegate* m_focused = nullptr;
};

// The director's input sink: touches to the touch dispatcher, tilt to the
// accelerometer, keys to the keypad delegates, text to the focused receiver.
class InputDispatcher : public InputSink {
public:
    static InputDispatcher& instance();
    void dispatchInput(const std::vector<InputEvent>& events) override;
    // Gives the director this sink and the action manager (front-ends and
    // tests call it after Director::reset).
    static void install();
    // Forgets every touch, key, tilt and text receiver, every touch that is
    // down and every running action (tests start from a clean slate).
    static void reset();

private:
    InputDispatcher() = default;
};

}  // namespace engine
