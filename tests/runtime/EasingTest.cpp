// The easing curves: every curve of the table starts at b, ends at b + c and
// passes its known value half-way (Penner's equations, reference values
// worked out by hand); names resolve as the project files and the block
// menu spell them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "runtime/Easing.h"

using namespace runtime;

namespace {

struct CurveCase {
    const char* name;
    double half;  // the share of the change made at t = d / 2
};

const CurveCase kCurves[] = {
    {"easeLinear", 0.5},
    {"easeInQuad", 0.25},
    {"easeOutQuad", 0.75},
    {"easeInOutQuad", 0.5},
    {"easeInCubic", 0.125},
    {"easeOutCubic", 0.875},
    {"easeInOutCubic", 0.5},
    {"easeInQuart", 0.0625},
    {"easeOutQuart", 0.9375},
    {"easeInOutQuart", 0.5},
    {"easeInQuint", 0.03125},
    {"easeOutQuint", 0.96875},
    {"easeInOutQuint", 0.5},
    {"easeInSine", 1 - std::sqrt(0.5)},
    {"easeOutSine", std::sqrt(0.5)},
    {"easeInOutSine", 0.5},
    {"easeInExponential", 0.03125},
    {"easeOutExponential", 0.96875},
    {"easeInOutExponential", 0.5},
    {"easeInCirc", 1 - std::sqrt(0.75)},
    {"easeOutCirc", std::sqrt(0.75)},
    {"easeInOutCirc", 0.5},
    {"easeInElastic", -0.015625},  // 2^-5 × sin(π/6) below the start
    {"easeOutElastic", 1.015625},
    {"easeInOutElastic", 0.5},
    {"easeInBack", -0.0876975},    // overshoots backwards with s = 1.70158
    {"easeOutBack", 1.0876975},
    {"easeInOutBack", 0.5},
    {"easeInBounce", 0.234375},
    {"easeOutBounce", 0.765625},
    {"easeInOutBounce", 0.5},
};

TEST(EasingTest, EveryCurveStartsEndsAndPassesItsMiddle) {
    static_assert(sizeof kCurves / sizeof kCurves[0] == NUM_EASINGS, "one case per curve");
    const float b = 10, c = 100, d = 2000;
    for (std::size_t i = 0; i < NUM_EASINGS; ++i) {
        const CurveCase& curve = kCurves[i];
        SCOPED_TRACE(curve.name);
        EXPECT_STREQ(g_easing[i].name, curve.name);  // the table's order
        EaseFunction f = findEase(curve.name);
        ASSERT_EQ(f, g_easing[i].function);
        EXPECT_NEAR(f(0, b, c, d), b, 1e-3);
        EXPECT_NEAR(f(d / 2, b, c, d), b + c * curve.half, 1e-3);
        EXPECT_NEAR(f(d, b, c, d), b + c, 1e-3);
        // A change downwards mirrors the curve.
        EXPECT_NEAR(f(d / 2, b, -c, d), b - c * curve.half, 1e-3);
    }
}

TEST(EasingTest, NamesAreExactAndTheMenuSpellingsNameTheirCurves) {
    const std::pair<const char*, EaseFunction> names[] = {
        {"easeBackIn", easeInBack},
        {"easeBackOut", easeOutBack},
        {"easeBackInOut", easeInOutBack},
        {"easeBounceIn", easeInBounce},
        {"easeBounceOut", easeOutBounce},
        {"easeBounceInOut", easeInOutBounce},
        {"", easeLinear},
        {nullptr, easeLinear},
        {"easeinquad", easeLinear},
        {"easeInQuad ", easeLinear},
        {"bounce", easeLinear},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.first ? n.first : "(none)");
        EXPECT_EQ(findEase(n.first), n.second);
    }
}

}  // namespace
