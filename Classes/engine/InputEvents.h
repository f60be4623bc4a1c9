#pragma once
// Input as the front-ends deliver it: touches, tilt, keys and typed text.
//
// A front-end posts events with Director::postInput (any thread); at the
// start of the next frame the director hands them, in order, to the input
// sink, which dispatches them to touch delegates, the accelerometer and so on.

#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

// One finger; x and y in window points, y up, origin at the bottom-left.
struct TouchEvent {
    int id = 0;
    TouchPhase phase = TouchPhase::BEGAN;
    float x = 0, y = 0;
};

// One accelerometer reading (about -1..1 per axis).
struct TiltEvent {
    double x = 0, y = 0, z = 0;
};

enum class KeyCode { BACK, MENU };

struct KeyEvent {
    KeyCode key = KeyCode::BACK;
};

// Typed text; isReturn marks the return key (text is then empty).
struct TextEvent {
    std::string text;
    bool isReturn = false;
};

struct InputEvent {
    enum class Kind { TOUCH, TILT, KEY, TEXT };
    Kind kind = Kind::TOUCH;
    TouchEvent touch;
    TiltEvent tilt;
    KeyEvent key;
    TextEvent text;

    static InputEvent makeTouch(int id, TouchPhase phase, float x, float y);
    static InputEvent makeTilt(double x, double y, double z = 0);
    static InputEvent makeKey(KeyCode key);
    static InputEvent makeText(const std::string& text);
    static InputEvent makeReturn();
};

// Receives the frame's input at the start of each frame (main thread).
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void dispatchInput(const std::vector<InputEvent>& events) = 0;
};

}  // namespace engine
