#pragma once
// Golden-image comparison for the engine's drawing tests.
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

namespace engine {
class HeadlessHost;
class Texture;
}  // namespace engine

namespace golden {

::testing::AssertionResult matches(const std::string& name, engine::Texture* picture, int channelTolerance = 8,
                                   double maxDifferentShare = 0.002);
::testing::AssertionResult matchesFrame(const std::string& name, const engine::HeadlessHost& host,
                                        int channelTolerance = 8, double maxDifferentShare = 0.002);

}  // namespace golden
