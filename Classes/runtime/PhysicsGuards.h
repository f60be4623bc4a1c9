#pragma once
// What the physics world accepts of the numbers a project supplies, as plain
// functions. Box2D asserts on NaN, negative dampings and densities and on
// degenerate shapes, and a NaN or infinite push spreads to every body it
// touches; so every value is checked here before it reaches the world:
// non-finite values are refused (the call changes nothing), materials and
// dampings are at least 0, sizes below MIN_SIZE count as 1 m, and every
// magnitude is capped.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace runtime {
namespace physics {

// World units are metres: stage pixels / 30.
constexpr double MIN_SIZE = 0.01;      // below this a width or height counts as 1 m
constexpr double MAX_SIZE = 1000;      // 30,000 pixels
constexpr double MAX_POSITION = 1e5;   // metres from the stage's corner, each way
constexpr double MAX_SPEED = 1e4;      // metres (or radians) per second
constexpr double MAX_PUSH = 1e7;       // force, impulse, torque
constexpr double MAX_GRAVITY = 1e4;    // metres per second squared
constexpr double MAX_DENSITY = 1e6;
constexpr double MAX_MATERIAL = 1e3;   // friction, restitution
constexpr double MAX_DAMPING = 1e6;

inline bool finite(double v) { return std::isfinite(v); }

// A finite value clamped into [low, high]; none for NaN or infinity. Kept
// as a double: the world takes floats, but the settings an actor keeps (and
// its project file gets) are the project's own numbers.
inline std::optional<double> accept(double v, double low, double high) {
    if (!finite(v)) return std::nullopt;
    return v < low ? low : v > high ? high : v;
}

inline std::optional<double> position(double metres) { return accept(metres, -MAX_POSITION, MAX_POSITION); }
inline std::optional<double> speed(double v) { return accept(v, -MAX_SPEED, MAX_SPEED); }
inline std::optional<double> push(double v) { return accept(v, -MAX_PUSH, MAX_PUSH); }
inline std::optional<double> gravity(double v) { return accept(v, -MAX_GRAVITY, MAX_GRAVITY); }
inline std::optional<double> density(double v) { return accept(v, 0, MAX_DENSITY); }
inline std::optional<double> material(double v) { return accept(v, 0, MAX_MATERIAL); }
inline std::optional<double> damping(double v) { return accept(v, 0, MAX_DAMPING); }

// A body's width or height in metres: 1 when below MIN_SIZE or not finite.
inline float size(double metres) {
    if (!finite(metres) || metres < MIN_SIZE) return 1.0f;
    return static_cast<float>(metres > MAX_SIZE ? MAX_SIZE : metres);
}

// Degrees to radians, reduced first so that a huge angle keeps its precision.
inline std::optional<float> radians(double degrees) {
    if (!finite(degrees)) return std::nullopt;
    return static_cast<float>(std::fmod(degrees, 360.0) * M_PI / 180.0);
}

// A float of the world as the blocks report it: the shortest decimal that
// is that float, so that a friction set to 0.1 reads 0.1, not 0.100000001.
inline double reported(float v) {
    if (!finite(v)) return v;
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(v));
        if (std::strtof(text, nullptr) == v) return std::strtod(text, nullptr);
    }
    return v;
}

}  // namespace physics
}  // namespace runtime
