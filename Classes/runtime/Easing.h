#pragma once
// The easing curves of the timed animations: f(t, b, c, d) is the value at
// time t of a change from b by c over the duration d (Penner's equations, in
// single precision with the trigonometric and power functions in double).
// Every curve gives b at t = 0 and b + c at t = d.

#include <cstddef>

namespace runtime {

using EaseFunction = float (*)(float t, float b, float c, float d);

float easeLinear(float t, float b, float c, float d);
float easeInQuad(float t, float b, float c, float d);
float easeOutQuad(float t, float b, float c, float d);
float easeInOutQuad(float t, float b, float c, float d);
float easeInCubic(float t, float b, float c, float d);
float easeOutCubic(float t, float b, float c, float d);
float easeInOutCubic(float t, float b, float c, float d);
float easeInQuart(float t, float b, float c, float d);
float easeOutQuart(float t, float b, float c, float d);
float easeInOutQuart(float t, float b, float c, float d);
float easeInQuint(float t, float b, float c, float d);
float easeOutQuint(float t, float b, float c, float d);
float easeInOutQuint(float t, float b, float c, float d);
float easeInSine(float t, float b, float c, float d);
float easeOutSine(float t, float b, float c, float d);
float easeInOutSine(float t, float b, float c, float d);
float easeInExponential(float t, float b, float c, float d);
float easeOutExponential(float t, float b, float c, float d);
float easeInOutExponential(float t, float b, float c, float d);
float easeInCirc(float t, float b, float c, float d);
float easeOutCirc(float t, float b, float c, float d);
float easeInOutCirc(float t, float b, float c, float d);
float easeInElastic(float t, float b, float c, float d);
float easeOutElastic(float t, float b, float c, float d);
float easeInOutElastic(float t, float b, float c, float d);
float easeInBack(float t, float b, float c, float d);
float easeOutBack(float t, float b, float c, float d);
float easeInOutBack(float t, float b, float c, float d);
float easeInBounce(float t, float b, float c, float d);
float easeOutBounce(float t, float b, float c, float d);
float easeInOutBounce(float t, float b, float c, float d);

// The curves by name, each named as its function ("easeLinear", ...).
struct EaseEntry {
    const char* name;
    EaseFunction function;
};
constexpr std::size_t NUM_EASINGS = 31;
extern const EaseEntry g_easing[NUM_EASINGS];

// The curve of that name. The block menu spells the back and bounce curves
// "easeBackIn", "easeBounceOut", ...: those name the same curves. Any other
// text, none and the empty text included, gives easeLinear.
EaseFunction findEase(const char* name);

}  // namespace runtime
