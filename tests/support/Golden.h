#pragma once
// Golden pictures: a picture under test against a committed PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quibly_test {

// True when QUIBLY_UPDATE_GOLDEN=1 asks the tests to rewrite their golden pictures.
bool updatingGolden();

// `got` (R, G, B, A bytes, w × h, top row first) against the PNG at `path`:
// a pixel differs when a channel is off by more than `tolerance`, and at most
// `maxShare` of the pixels may differ. `save(file)` writes the picture under
// test: it rewrites the golden picture when updating, and keeps a failed
// one in the writable folder as NAME-failed.png.
::testing::AssertionResult matchesGoldenFile(const std::string& path, const std::string& name, int w, int h,
                                             const std::vector<uint8_t>& got,
                                             const std::function<bool(const std::string&)>& save,
                                             int tolerance = 8, double maxShare = 0.002);

}  // namespace quibly_test
