#pragma once
// Device tilt turned into presses of the arrow keys. Each reading past a
// quarter of full tilt on an axis presses that direction's arrow; a gentle
// tilt presses it only on every second reading (a skip counter per
// direction), a steep one on every reading; a reading near level on an axis
// releases both of its arrows. Keys fire only while the project plays; the
// counters run in every state.

namespace runtime {

class TiltKeys {
public:
    // Beyond this much tilt (about −1..1 per axis) an arrow is pressed.
    static constexpr double THRESHOLD = 0.25;

    virtual ~TiltKeys() = default;

    // One accelerometer reading.
    void reading(double x, double y, bool playing);

    int getLeft() const { return m_left; }
    int getRight() const { return m_right; }
    int getUp() const { return m_up; }
    int getDown() const { return m_down; }

protected:
    // Key down, then the key's scripts; key up. The runtime's by default.
    virtual void press(const char* key);
    virtual void release(const char* key);

private:
    // A reading past the threshold in one direction; depth is how far it is
    // from full tilt that way (0 at full tilt, under 0.75 past the threshold).
    void tilted(int& counter, double depth, const char* key, bool playing);
    void axis(double value, int& negative, int& positive, const char* negativeKey, const char* positiveKey,
              bool playing);

    int m_up = 0, m_down = 0, m_left = 0, m_right = 0;
};

}  // namespace runtime
