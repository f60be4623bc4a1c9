// Every sample project under samples/ plays headless as `./quibly play
// --headless` plays it and ends on its reference screenshot
// (samples/NAME/screenshot.png). A pixel differs when a channel is off by
// more than 8; at most 0.2 % may differ. QUIBLY_UPDATE_GOLDEN=1 rewrites
// the references; look at them before committing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PlayCommand.h"
#include "engine/FileUtils.h"
#include "engine/ResourcePaths.h"
#include "engine/Texture.h"
#include "support/Golden.h"
#include "support/TestSupport.h"

namespace {

class SampleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleTest, PlaysToItsReferenceScreenshot) {
    engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
    const std::string dir = quibly_test::sourceDir() + "/samples/" + GetParam();
    const std::string reference = dir + "/screenshot.png";
    const bool updating = quibly_test::updatingGolden();
    const std::string shot =
        updating ? reference : engine::FileUtils::instance().getWritablePath() + GetParam() + "-played.png";
    std::ostringstream out, err;
    ASSERT_EQ(player::playCommand({dir, "--headless", "--screenshot", shot}, out, err), 0) << err.str();
    if (updating) return;

    engine::Texture* got = engine::Texture::createWithFile(shot);
    ASSERT_NE(got, nullptr);
    const int w = got->getPixelsWide(), h = got->getPixelsHigh();
    EXPECT_TRUE(quibly_test::matchesGoldenFile(reference, GetParam(), w, h, got->readPixels(0, 0, w, h),
                                               [&](const std::string& file) { return got->saveToPNG(file); }))
        << "(after an intended change: QUIBLY_UPDATE_GOLDEN=1 tools_tests, then look at the references)";
    engine::TextureCache::instance().removeAllTextures();
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleTest, ::testing::Values("hello", "catch-the-star", "spiral", "bounce", "dance-party"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
