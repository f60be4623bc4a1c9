#include "runtime/TiltKeys.h"

#include "runtime/Runtime.h"

namespace runtime {

namespace {
// Readings per second of the platform's accelerometer, and the share of
// them a gentle tilt may skip: 60 × 0.0625 = 3.75, so a counter only ever
// starts at 0, 1 or 2.
constexpr double READINGS_PER_SECOND = 60;
constexpr double SKIP_SHARE = 0.0625;
}  // namespace

void TiltKeys::press(const char* key) {
    Runtime* rt = Runtime::sharedInstance();
    rt->triggerKeyDown(key);
    rt->triggerKey(key);
}

void TiltKeys::release(const char* key) { Runtime::sharedInstance()->triggerKeyUp(key); }

void TiltKeys::tilted(int& counter, double depth, const char* key, bool playing) {
    if (counter > 0) {
        counter = 0;
        return;
    }
    counter = static_cast<int>(depth * READINGS_PER_SECOND * SKIP_SHARE);
    if (playing) press(key);
}

void TiltKeys::axis(double value, int& negative, int& positive, const char* negativeKey, const char* positiveKey,
                    bool playing) {
    if (value < -THRESHOLD) {
        tilted(negative, value + 1, negativeKey, playing);
    } else if (value > THRESHOLD) {
        tilted(positive, 1 - value, positiveKey, playing);
    } else if (playing) {
        release(negativeKey);
        release(positiveKey);
    }
}

void TiltKeys::reading(double x, double y, bool playing) {
    axis(x, m_left, m_right, "left arrow", "right arrow", playing);
    // Level on y releases "up arrow" first, so up is the axis's first key.
    axis(-y, m_up, m_down, "up arrow", "down arrow", playing);
}

}  // namespace runtime
