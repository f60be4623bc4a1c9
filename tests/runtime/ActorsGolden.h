#pragma once
// The frame against tests/runtime/golden/FOLDER/NAME.png (FOLDER "actors"
// unless given): a pixel differs when a channel is off by more than 8; at
// most 0.2 % of the pixels may differ. QUIBLY_UPDATE_GOLDEN=1 writes the
// golden image instead; a mismatch leaves the frame in the writable folder.

#include <gtest/gtest.h>

#include <string>

#include "engine/HeadlessHost.h"
#include "support/Golden.h"
#include "support/TestSupport.h"

namespace actors_test {

inline ::testing::AssertionResult matchesGolden(const engine::HeadlessHost& host, const std::string& name,
                                                const std::string& folder = "actors") {
    const std::string path = quibly_test::sourceDir() + "/tests/runtime/golden/" + folder + "/" + name + ".png";
    return quibly_test::matchesGoldenFile(path, name, host.getWidth(), host.getHeight(), host.framePixels(),
                                          [&](const std::string& file) { return host.saveScreenshot(file); });
}

}  // namespace actors_test
