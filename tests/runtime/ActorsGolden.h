#pragma once
// The frame against tests/runtime/golden/actors/NAME.png: a pixel differs
// when a channel is off by more than 8; at most 0.2 % of the pixels may
// differ. QUIBLY_UPDATE_GOLDEN=1 writes the golden image instead; a mismatch
// leaves the frame in the writable folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/FileUtils.h"
#include "engine/HeadlessHost.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace actors_test {

inline ::testing::AssertionResult matchesGolden(const engine::HeadlessHost& host, const std::string& name) {
    const std::string path = quibly_test::sourceDir() + "/tests/runtime/golden/actors/" + name + ".png";
    const char* update = std::getenv("QUIBLY_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!host.saveScreenshot(path)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    engine::Texture* golden = engine::Texture::createWithFile(path);
    if (!golden) return ::testing::AssertionFailure() << "no golden frame " << path << " (QUIBLY_UPDATE_GOLDEN=1)";
    if (golden->getPixelsWide() != host.getWidth() || golden->getPixelsHigh() != host.getHeight())
        return ::testing::AssertionFailure() << "golden frame " << name << " has another size";
    const auto want = golden->readPixels(0, 0, golden->getPixelsWide(), golden->getPixelsHigh());
    const auto got = host.framePixels();
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < got.size() && i + 3 < want.size(); i += 4) {
        for (int c = 0; c < 4; ++c) {
            if (std::abs(int(got[i + c]) - int(want[i + c])) > 8) {
                ++differing;
                break;
            }
        }
    }
    const double share = double(differing) / double(got.size() / 4);
    if (share <= 0.002) return ::testing::AssertionSuccess();
    const std::string failed = engine::FileUtils::instance().getWritablePath() + "/" + name + "-failed.png";
    host.saveScreenshot(failed);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ; frame in " << failed;
}

}  // namespace actors_test
