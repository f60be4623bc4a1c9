#pragma once
// Pictures and golden-image comparison for the engine's drawing tests.
//
// expectMatchesGolden(name, host) compares the frame with
// tests/engine/golden/NAME.png: a pixel differs when a channel is off by
// more than `channelTolerance`; at most `maxDifferentShare` of the pixels
// may differ. With QUIBLY_UPDATE_GOLDEN=1 in the environment the golden
// image is (re)written instead. A mismatch writes the frame next to the
// writable folder's "golden-failures/" for inspection.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace engine {
class HeadlessHost;
}  // namespace engine

namespace drawing {

// A w × h picture, each pixel's colour a function of (x, y from the top-left).
template <class F>
engine::Texture* picture(int w, int h, F colourAt) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = colourAt(x, y);
            uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return engine::Texture::createWithRGBA(rgba.data(), w, h);
}

inline engine::Texture* solid(int w, int h, engine::Color4B c) {
    return picture(w, h, [c](int, int) { return c; });
}

}  // namespace drawing

namespace golden {

::testing::AssertionResult matches(const std::string& name, engine::Texture* picture, int channelTolerance = 8,
                                   double maxDifferentShare = 0.002);
::testing::AssertionResult matchesFrame(const std::string& name, const engine::HeadlessHost& host,
                                        int channelTolerance = 8, double maxDifferentShare = 0.002);

}  // namespace golden
