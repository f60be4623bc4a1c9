// Every sample project under samples/ plays headless as `./quibly play
// --headless` plays it and ends on its reference screenshot
// (samples/NAME/screenshot.png). A pixel differs when a channel is off by
// more than 8; at most 0.2 % may differ. QUIBLY_UPDATE_GOLDEN=1 rewrites
// the references; look at them before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "PlayCommand.h"
#include "engine/FileUtils.h"
#include "engine/ResourcePaths.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace {

class SampleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleTest, PlaysToItsReferenceScreenshot) {
    engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
    const std::string dir = quibly_test::sourceDir() + "/samples/" + GetParam();
    const std::string reference = dir + "/screenshot.png";
    const char* update = std::getenv("QUIBLY_UPDATE_GOLDEN");
    const bool updating = update && std::string(update) == "1";
    const std::string shot =
        updating ? reference : engine::FileUtils::instance().getWritablePath() + GetParam() + "-played.png";
    std::ostringstream out, err;
    ASSERT_EQ(player::playCommand({dir, "--headless", "--screenshot", shot}, out, err), 0) << err.str();
    if (updating) return;

    engine::Texture* want = engine::Texture::createWithFile(reference);
    engine::Texture* got = engine::Texture::createWithFile(shot);
    ASSERT_NE(want, nullptr) << "no reference screenshot " << reference;
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->getPixelsWide(), want->getPixelsWide());
    ASSERT_EQ(got->getPixelsHigh(), want->getPixelsHigh());
    const auto a = want->readPixels(0, 0, want->getPixelsWide(), want->getPixelsHigh());
    const auto b = got->readPixels(0, 0, got->getPixelsWide(), got->getPixelsHigh());
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        for (int c = 0; c < 4; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 8) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LE(double(differing) / double(a.size() / 4), 0.002)
        << GetParam() << ": " << differing << " pixels differ; the frame is in " << shot
        << " (after an intended change: QUIBLY_UPDATE_GOLDEN=1 tools_tests, then look at the references)";
    engine::TextureCache::instance().removeAllTextures();
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleTest, ::testing::Values("hello", "catch-the-star", "spiral"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
