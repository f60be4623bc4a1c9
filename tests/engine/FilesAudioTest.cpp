#include <gtest/gtest.h>

#include "engine/Core.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

using namespace engine;
using namespace quibly_test;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeTempDir();
        mkdir((root + "/hd").c_str(), 0755);
        mkdir((root + "/common").c_str(), 0755);
        writeFile(root + "/hd/pic.png", "hd");
        writeFile(root + "/common/pic.png", "common");
        writeFile(root + "/common/only.txt", "only");
        saved = files.getSearchPaths();
        savedRoot = files.getResourceRoot();
        files.setResourceRoot(root);
        files.setSearchPaths({"hd", "common"});
    }
    void TearDown() override {
        files.setSearchPaths(saved);
        files.setResourceRoot(savedRoot);
        removeTree(root);
    }
    FileUtils& files = FileUtils::instance();
    std::string root, savedRoot;
    std::vector<std::string> saved;
};

TEST_F(FileUtilsTest, SearchPathsAreOrdered) {
    EXPECT_EQ(files.getStringFromFile("pic.png"), "hd");
    files.addSearchPath("common", true);
    EXPECT_EQ(files.getStringFromFile("pic.png"), "common");
    files.removeSearchPath("common");
    EXPECT_EQ(files.fullPathForFilename("only.txt"), "only.txt");
}

TEST_F(FileUtilsTest, LookUpRules) {
    EXPECT_EQ(files.fullPathForFilename("only.txt"), root + "/common/only.txt");
    EXPECT_EQ(files.fullPathForFilename("/abs/elsewhere"), "/abs/elsewhere");
    {
        ScopedLogCapture capture;
        EXPECT_EQ(files.fullPathForFilename("missing.png"), "missing.png");
        EXPECT_TRUE(capture.contains("missing.png"));
        files.setPopupNotify(false);
        capture.clear();
        files.fullPathForFilename("missing.png");
        EXPECT_TRUE(capture.lines().empty());
        files.setPopupNotify(true);
    }
    EXPECT_TRUE(files.isFileExist("only.txt"));
    EXPECT_FALSE(files.isFileExist("hd"));
    std::string data;
    EXPECT_FALSE(files.getFileData("nothing", data));
    std::string writable = files.getWritablePath();
    EXPECT_EQ(writable.back(), '/');
    EXPECT_TRUE(files.isDirectoryExist(writable));
}

namespace {
// A mono 8 kHz 16-bit WAV of `seconds`.
std::string makeWav(double seconds) {
    uint32_t rate = 8000, byteRate = rate * 2, dataSize = static_cast<uint32_t>(seconds * byteRate);
    std::string s = "RIFF";
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff); };
    auto put16 = [&](uint16_t v) { s += char(v & 0xff); s += char(v >> 8); };
    put32(36 + dataSize);
    s += "WAVEfmt ";
    put32(16); put16(1); put16(1); put32(rate); put32(byteRate); put16(2); put16(16);
    s += "data";
    put32(dataSize);
    s += std::string(dataSize, '\0');
    return s;
}
}  // namespace

TEST(AudioTest, SilentMusicEndsAfterItsDuration) {
    Clock::instance().useVirtualTime(0);
    std::string dir = makeTempDir();
    writeFile(dir + "/tune.wav", makeWav(0.5));
    EXPECT_NEAR(wavDurationSeconds(dir + "/tune.wav"), 0.5, 1e-9);
    EXPECT_EQ(wavDurationSeconds(dir + "/none.wav"), 0);

    Audio::setBackend(nullptr);
    SilentAudio* audio = Audio::silent();
    ASSERT_NE(audio, nullptr);
    audio->playMusic(dir + "/tune.wav", false);
    for (int i = 0; i < 29; ++i) Clock::instance().advanceFrame();
    EXPECT_TRUE(audio->isMusicPlaying());
    Clock::instance().advanceFrame();
    EXPECT_FALSE(audio->isMusicPlaying());

    unsigned first = audio->playEffect(dir + "/tune.wav", false);
    unsigned second = audio->playEffect(dir + "/tune.wav", true);
    EXPECT_NE(first, second);
    audio->stopEffect(second);
    EXPECT_FALSE(audio->isEffectPlaying(second));
    EXPECT_EQ(audio->journal().front(), "playMusic " + dir + "/tune.wav loop=0");
    Clock::instance().useVirtualTime();
    removeTree(dir);
}
