/*
 * Computes each easing curve from elapsed time t, start b, change c and duration d, and finds a
 * curve by its name. Most curves first divide t by d, so d must not be zero. The in-out forms
 * divide by d / 2 instead, or double t, and join two half-height curves at the middle. The
 * functions share no changing state; findEase searches g_easing first, then a small table of other
 * spellings.
 */
#include "runtime/Easing.h"

#include <cmath>
#include <cstring>

namespace runtime {

namespace {

constexpr double PI = 3.14159265358979323846;
// Sets how far the back curves overshoot: with this value easeInBack dips about 10% of c below b
// before rising.
constexpr float BACK = 1.70158f;
// The in-out form has only c / 2 for each half, so the larger factor keeps its dip near 10% of the
// whole c.
constexpr float BACK_IN_OUT = BACK * 1.525f;

// The elastic curves: a sine of the period with amplitude c and phase
// period / 4, damped by 2^(growth × 10t).
float elasticSwing(float t, float c, float d, float period, double growth) {
    // The quarter-period shift makes the sine -1 at t = 0, so the swing there is exactly -c, which
    // the callers rely on to meet b or b + c.
    float s = period / 4;
    return static_cast<float>(c * std::pow(2.0, growth * 10.0 * t) * std::sin((t * d - s) * (2 * PI) / period));
}

}  // namespace

float easeLinear(float t, float b, float c, float d) { return c * t / d + b; }

float easeInQuad(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}

float easeOutQuad(float t, float b, float c, float d) {
    t /= d;
    return -c * t * (t - 2) + b;
}

float easeInOutQuad(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    // The second half restarts at 0 here and runs to 1, whereas the higher powers subtract 2 and
    // run from -1 to 0. Both give c / 2 + b at the join.
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}

float easeInCubic(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}

float easeOutCubic(float t, float b, float c, float d) {
    // Shifted to run from -1 to 0, the cube rises from -1 to 0, and adding 1 makes it the reversed
    // ease-in. At half time this gives 0.875 of c.
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}

float easeInOutCubic(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}

float easeInQuart(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}

float easeOutQuart(float t, float b, float c, float d) {
    t = t / d - 1;
    // An even power loses the sign of the shifted t, so the curve is negated here, unlike the
    // cubic and quintic forms.
    return -c * (t * t * t * t - 1) + b;
}

float easeInOutQuart(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}

float easeInQuint(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}

float easeOutQuint(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}

float easeInOutQuint(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}

float easeInSine(float t, float b, float c, float d) {
    return static_cast<float>(-c * std::cos(t / d * (PI / 2)) + c + b);
}

float easeOutSine(float t, float b, float c, float d) {
    return static_cast<float>(c * std::sin(t / d * (PI / 2)) + b);
}

float easeInOutSine(float t, float b, float c, float d) {
    return static_cast<float>(-c / 2 * (std::cos(PI * t / d) - 1) + b);
}

float easeInExponential(float t, float b, float c, float d) {
    // The power never reaches zero: at t = 0 it would still add c / 1024, so the exact start is
    // returned instead. easeOutExponential does the same for its end.
    if (t == 0) return b;
    return static_cast<float>(c * std::pow(2.0, 10.0 * (t / d - 1)) + b);
}

float easeOutExponential(float t, float b, float c, float d) {
    if (t == d) return b + c;
    return static_cast<float>(c * (-std::pow(2.0, -10.0 * t / d) + 1) + b);
}

float easeInOutExponential(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return static_cast<float>(c / 2 * std::pow(2.0, 10.0 * (t - 1)) + b);
    t -= 1;
    return static_cast<float>(c / 2 * (-std::pow(2.0, -10.0 * t) + 2) + b);
}

float easeInCirc(float t, float b, float c, float d) {
    t /= d;
    // Needs t between 0 and d: past the end the root's argument turns negative and the result is
    // NaN. This holds for the other circular curves too.
    return static_cast<float>(-c * (std::sqrt(1.0 - t * t) - 1) + b);
}

float easeOutCirc(float t, float b, float c, float d) {
    t = t / d - 1;
    return static_cast<float>(c * std::sqrt(1.0 - t * t) + b);
}

float easeInOutCirc(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return static_cast<float>(-c / 2 * (std::sqrt(1.0 - t * t) - 1) + b);
    t -= 2;
    return static_cast<float>(c / 2 * (std::sqrt(1.0 - t * t) + 1) + b);
}

float easeInElastic(float t, float b, float c, float d) {
    // Damping leaves a small remainder at the far end of the swing, so both ends are returned
    // exactly.
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    return -elasticSwing(t - 1, c, d, d * 0.3f, 1) + b;
}

float easeOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    return elasticSwing(t, c, d, d * 0.3f, -1) + c + b;
}

float easeInOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d / 2;
    if (t == 2) return b + c;
    float period = d * (0.3f * 1.5f);
    // With t running from 0 to 2, t - 1 is zero at the middle. Both branches give b + c / 2 there,
    // so the growing and the fading swing meet.
    if (t < 1) return -0.5f * elasticSwing(t - 1, c, d, period, 1) + b;
    return elasticSwing(t - 1, c, d, period, -1) * 0.5f + c + b;
}

float easeInBack(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * ((BACK + 1) * t - BACK) + b;
}

float easeOutBack(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * ((BACK + 1) * t + BACK) + 1) + b;
}

float easeInOutBack(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((BACK_IN_OUT + 1) * t - BACK_IN_OUT)) + b;
    t -= 2;
    return c / 2 * (t * t * ((BACK_IN_OUT + 1) * t + BACK_IN_OUT) + 2) + b;
}

// Four parabolas, each touching b + c where the next begins. At half time t is 0.5, the second
// applies, t becomes about -0.045, and the result is 0.765625 of c.
float easeOutBounce(float t, float b, float c, float d) {
    t /= d;
    if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}

// Plays easeOutBounce backwards in time and upside down; b is passed as 0 and added once at the
// end.
float easeInBounce(float t, float b, float c, float d) { return c - easeOutBounce(d - t, 0, c, d) + b; }

float easeInOutBounce(float t, float b, float c, float d) {
    // Each half runs at double speed and half height: at t = d / 4 the inner curve gives 0.234375
    // of c, so the result is about 0.117 of c.
    if (t < d / 2) return easeInBounce(t * 2, 0, c, d) * 0.5f + b;
    return easeOutBounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

// The number of rows must match NUM_EASINGS: too few would leave entries with a null name, which
// findEase would hand to strcmp.
const EaseEntry g_easing[NUM_EASINGS] = {
    {"easeLinear", easeLinear},
    {"easeInQuad", easeInQuad},
    {"easeOutQuad", easeOutQuad},
    {"easeInOutQuad", easeInOutQuad},
    {"easeInCubic", easeInCubic},
    {"easeOutCubic", easeOutCubic},
    {"easeInOutCubic", easeInOutCubic},
    {"easeInQuart", easeInQuart},
    {"easeOutQuart", easeOutQuart},
    {"easeInOutQuart", easeInOutQuart},
    {"easeInQuint", easeInQuint},
    {"easeOutQuint", easeOutQuint},
    {"easeInOutQuint", easeInOutQuint},
    {"easeInSine", easeInSine},
    {"easeOutSine", easeOutSine},
    {"easeInOutSine", easeInOutSine},
    {"easeInExponential", easeInExponential},
    {"easeOutExponential", easeOutExponential},
    {"easeInOutExponential", easeInOutExponential},
    {"easeInCirc", easeInCirc},
    {"easeOutCirc", easeOutCirc},
    {"easeInOutCirc", easeInOutCirc},
    {"easeInElastic", easeInElastic},
    {"easeOutElastic", easeOutElastic},
    {"easeInOutElastic", easeInOutElastic},
    {"easeInBack", easeInBack},
    {"easeOutBack", easeOutBack},
    {"easeInOutBack", easeInOutBack},
    {"easeInBounce", easeInBounce},
    {"easeOutBounce", easeOutBounce},
    {"easeInOutBounce", easeInOutBounce},
};

// Never returns null, so the result can be called directly. The comparison is case-sensitive, and
// a name that matches neither table falls back to the straight line.
EaseFunction findEase(const char* name) {
    if (!name) return easeLinear;
    for (const EaseEntry& entry : g_easing) {
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    }
    // The block menu's own spellings: a project made from the menu means the
    // curve it shows, not a straight line.
    static const EaseEntry kMenuSpellings[] = {
        {"easeBackIn", easeInBack},     {"easeBackOut", easeOutBack},     {"easeBackInOut", easeInOutBack},
        {"easeBounceIn", easeInBounce}, {"easeBounceOut", easeOutBounce}, {"easeBounceInOut", easeInOutBounce},
    };
    for (const EaseEntry& entry : kMenuSpellings) {
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    }
    return easeLinear;
}

}  // namespace runtime
