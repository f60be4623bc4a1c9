/*
 * Builds input events by setting the kind and filling only the matching member; the other members
 * keep their defaults, so a reader must check kind before using one.
 */
#include "engine/InputEvents.h"

namespace engine {

InputEvent InputEvent::makeTouch(int id, TouchPhase phase, float x, float y) {
    InputEvent e;
    e.kind = Kind::TOUCH;
    e.touch.id = id;
    e.touch.phase = phase;
    e.touch.x = x;
    e.touch.y = y;
    return e;
}

InputEvent InputEvent::makeTilt(double x, double y, double z) {
    InputEvent e;
    e.kind = Kind::TILT;
    e.tilt = {x, y, z};
    return e;
}

InputEvent InputEvent::makeKey(KeyCode key) {
    InputEvent e;
    e.kind = Kind::KEY;
    e.key.key = key;
    return e;
}

InputEvent InputEvent::makeText(const std::string& text) {
    InputEvent e;
    e.kind = Kind::TEXT;
    e.text.text = text;
    return e;
}

InputEvent InputEvent::makeReturn() {
    InputEvent e;
    e.kind = Kind::TEXT;
    // Shares Kind::TEXT with typed text, so the sink tests isReturn before it looks at the text.
    e.text.isReturn = true;
    return e;
}

}  // namespace engine
