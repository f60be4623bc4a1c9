// The runner's display options: parsing, the screenshot of the last frame as
// a player window shows it (against a golden image), other window sizes,
// screenshots every N frames, and the state file's actor fields.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "DisplayRun.h"
#include "ProjectRunner.h"
#include "RunOptions.h"
#include "engine/FileUtils.h"
#include "engine/ResourcePaths.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace {

// The one project that the picture tests below play; they index its actors by position, so
// reordering them in the project changes what those checks mean.
std::string sceneDir() { return quibly_test::sourceDir() + "/tests/runtime/projects/stage-scene"; }

// Calls the runner in this process with the arguments a command line would carry and returns its
// exit status. Normal output is dropped; the error text is copied out only when `err` is given, so
// a caller that expects a failure passes it.
int runPlayer(std::vector<std::string> args, std::string* err = nullptr) {
    std::ostringstream out, errors;
    int status = player::runCommand(args, out, errors);
    if (err) *err = errors.str();
    return status;
}

// A picture against tests/runtime/golden/NAME.png: a pixel differs when a
// channel is off by more than 8; at most 0.2 % may differ. With
// QUIBLY_UPDATE_GOLDEN=1 the golden image is written instead.
::testing::AssertionResult matchesGolden(const std::string& name, const std::string& picturePath) {
    std::string goldenPath = quibly_test::sourceDir() + "/tests/runtime/golden/" + name + ".png";
    // Loaded before the update check, so a run that produced no picture fails even while golden
    // images are being rewritten.
    engine::Texture* got = engine::Texture::createWithFile(picturePath);
    if (!got) return ::testing::AssertionFailure() << "no picture at " << picturePath;
    const char* update = std::getenv("QUIBLY_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites. The picture then becomes the reference and success is
    // returned without any comparison.
    if (update && std::string(update) == "1") {
        if (!got->saveToPNG(goldenPath)) return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        return ::testing::AssertionSuccess();
    }
    engine::Texture* want = engine::Texture::createWithFile(goldenPath);
    if (!want) return ::testing::AssertionFailure() << "no golden image " << goldenPath;
    // The loop below uses one index for both pixel buffers, so the sizes have to be equal before
    // it starts.
    if (want->getPixelsWide() != got->getPixelsWide() || want->getPixelsHigh() != got->getPixelsHigh()) {
        return ::testing::AssertionFailure() << "size differs from " << goldenPath;
    }
    int w = want->getPixelsWide(), h = want->getPixelsHigh();
    std::vector<uint8_t> a = want->readPixels(0, 0, w, h), b = got->readPixels(0, 0, w, h);
    std::size_t differing = 0;
    // Four bytes make one pixel. The break after the first channel that is off counts a pixel
    // once, however many of its channels differ: 100 against 108 still passes, 100 against 109
    // counts.
    for (std::size_t i = 0; i < a.size(); i += 4) {
        for (int c = 0; c < 4; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 8) {
                ++differing;
                break;
            }
        }
    }
    // For an 800x600 picture the limit is 480000 * 0.002 = 960, so 960 differing pixels pass and
    // 961 fail.
    if (differing > std::size_t(w) * h * 0.002) {
        return ::testing::AssertionFailure() << differing << " pixels differ from " << goldenPath << " (see "
                                             << picturePath << ")";
    }
    return ::testing::AssertionSuccess();
}

// With the app's pictures on the search paths, as the player command has them.
class Screenshots : public ::testing::Test {
protected:
    // The resource root and search paths belong to the shared FileUtils instance, so they are
    // saved before setupPlayerSearchPaths replaces them and put back in TearDown. Without that,
    // later tests in the same process would look up files on the player's paths.
    void SetUp() override {
        auto& files = engine::FileUtils::instance();
        m_root = files.getResourceRoot();
        m_paths = files.getSearchPaths();
        engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
        out = quibly_test::makeTempDir();
    }
    void TearDown() override {
        quibly_test::removeTree(out);
        auto& files = engine::FileUtils::instance();
        files.setResourceRoot(m_root);
        files.setSearchPaths(m_paths);
    }
    std::string out;

private:
    std::string m_root;
    std::vector<std::string> m_paths;
};

}  // namespace

TEST(DisplayOptions, Parsing) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* errorPart;
    } cases[] = {
        {{"p", "--window", "800x600"}, true, ""},
        {{"p", "--window", "0x600"}, false, "--window needs"},
        {{"p", "--window", "800"}, false, "--window needs"},
        {{"p", "--window"}, false, "--window needs a value"},
        {{"p", "--screenshot", "shot.png"}, true, ""},
        {{"p", "--screenshot", "shot.jpg"}, false, "ending in .png"},
        {{"p", "--screenshot-every", "5", "dir"}, true, ""},
        {{"p", "--screenshot-every", "0", "dir"}, false, "from 1"},
        {{"p", "--screenshot-every", "5"}, false, "a number and a folder"},
    };
    for (const Case& c : cases) {
        player::RunOptions options;
        std::string error;
        EXPECT_EQ(player::parseRunOptions(c.args, options, error), c.ok) << c.args[1];
        // Only a part of the message is compared, so the wording around it may change without
        // touching this table.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    player::RunOptions options;
    std::string error;
    // Both options in one call: `--window` takes one argument and `--screenshot-every` two, here 3
    // and `d`, and neither may swallow the other's.
    ASSERT_TRUE(player::parseRunOptions({"p", "--window", "800x600", "--screenshot-every", "3", "d"}, options, error));
    EXPECT_EQ(options.display.windowWidth, 800);
    EXPECT_EQ(options.display.windowHeight, 600);
    EXPECT_EQ(options.display.every, 3);
    EXPECT_EQ(options.display.everyDir, "d");
    EXPECT_NE(std::string(player::runUsage()).find("--screenshot FILE.png"), std::string::npos);
}

TEST_F(Screenshots, LastFrameAsThePlayerWindowShowsIt) {
    std::string shot = out + "/scene.png";
    std::string state = out + "/state.json";
    // One run writes both files, so the picture and the state describe the same last frame.
    ASSERT_EQ(runPlayer({sceneDir(), "--frames", "3", "--screenshot", shot, "--state", state}), 0);
    EXPECT_TRUE(matchesGolden("stage-scene", shot));

    // The state file's actor fields come from the display objects.
    rapidjson::Document doc;
    doc.Parse(quibly_test::readFile(state).c_str());
    // Stops here if the state did not parse, because RapidJSON asserts when a value that is not an
    // object is indexed by name.
    ASSERT_TRUE(doc.IsObject());
    const rapidjson::Value& actors = doc["actors"];
    ASSERT_TRUE(actors.IsArray());
    const rapidjson::Value& cat = actors[0];
    EXPECT_STREQ(cat["name"].GetString(), "Cat");
    EXPECT_DOUBLE_EQ(cat["x"].GetDouble(), -150);
    EXPECT_DOUBLE_EQ(cat["y"].GetDouble(), -85);
    EXPECT_EQ(cat["costume"].GetInt(), 2);
    EXPECT_STREQ(cat["costumeName"].GetString(), "right");
    EXPECT_EQ(cat["layer"].GetInt(), 1);
    const rapidjson::Value& arrow = actors[3];
    EXPECT_DOUBLE_EQ(arrow["direction"].GetDouble(), 135);
    EXPECT_DOUBLE_EQ(arrow["size"].GetDouble(), 150);
    EXPECT_FALSE(actors[5]["visible"].GetBool());
}

TEST_F(Screenshots, OtherWindowsAndEveryNthFrame) {
    std::string shot = out + "/small.png";
    std::string frames = out + "/frames";
    ASSERT_EQ(runPlayer({sceneDir(), "--frames", "5", "--window", "800x600", "--screenshot", shot,
                         "--screenshot-every", "2", frames}),
              0);
    engine::Texture* small = engine::Texture::createWithFile(shot);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getPixelsWide(), 800);
    EXPECT_EQ(small->getPixelsHigh(), 600);
    // With 5 frames and a step of 2 the pictures are those of frames 2 and 4, named by frame
    // number padded to six digits. Frame 3 must have left no file.
    EXPECT_NE(engine::Texture::createWithFile(frames + "/frame-000002.png"), nullptr);
    EXPECT_NE(engine::Texture::createWithFile(frames + "/frame-000004.png"), nullptr);
    EXPECT_EQ(engine::Texture::createWithFile(frames + "/frame-000003.png"), nullptr);

    // No frame at all still shows the loaded project.
    std::string still = out + "/still.png";
    // This is compared with the same golden image as the three-frame run above, so the scene has
    // to look alike before its first frame and after its third.
    ASSERT_EQ(runPlayer({sceneDir(), "--frames", "0", "--screenshot", still}), 0);
    EXPECT_TRUE(matchesGolden("stage-scene", still));

    std::string err;
    // The name ends in .png, so parsing accepts it and the failure comes from writing: the runner
    // does not create the missing folders, reports the picture and returns 1.
    EXPECT_EQ(runPlayer({sceneDir(), "--frames", "1", "--screenshot", out + "/no/such/folder/x.png"}, &err), 1);
    EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
}
