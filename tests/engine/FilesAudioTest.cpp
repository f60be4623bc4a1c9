/*
 * Checks how file names are resolved through ordered search paths, which files FileUtils agrees to
 * read, and when the silent audio backend lets music end. The file tests share one process-wide
 * FileUtils, so the fixture saves its root and search paths, points them at a temporary tree and
 * puts them back afterwards. The audio test builds its own WAV and plays it under virtual time,
 * where the end of the music depends on frames advanced and not on real waiting.
 */
#include <gtest/gtest.h>

#include "engine/Core.h"
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
using namespace quibly_test;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeTempDir();
        mkdir((root + "/hd").c_str(), 0755);
        mkdir((root + "/common").c_str(), 0755);
        // The same name holds a different text in each folder, so the content read back tells
        // which search path answered.
        writeFile(root + "/hd/pic.png", "hd");
        writeFile(root + "/common/pic.png", "common");
        writeFile(root + "/common/only.txt", "only");
        saved = files.getSearchPaths();
        savedRoot = files.getResourceRoot();
        files.setResourceRoot(root);
        files.setSearchPaths({"hd", "common"});
    }
    void TearDown() override {
        // Only the search paths and the root are put back here. A test that changes another
        // setting of the shared FileUtils, such as the popup flag or the confined folder, has to
        // reset it itself.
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
    // "common" is already listed second; with the flag set it is tried first, so its pic.png now
    // hides the one in "hd".
    files.addSearchPath("common", true);
    EXPECT_EQ(files.getStringFromFile("pic.png"), "common");
    files.removeSearchPath("common");
    // The removal leaves no entry for "common", neither the one added above nor the one from
    // SetUp. Only "hd" is searched, and a name that is not found comes back as it was given.
    EXPECT_EQ(files.fullPathForFilename("only.txt"), "only.txt");
}

TEST_F(FileUtilsTest, LookUpRules) {
    EXPECT_EQ(files.fullPathForFilename("only.txt"), root + "/common/only.txt");
    EXPECT_EQ(files.fullPathForFilename("/abs/elsewhere"), "/abs/elsewhere");
    {
        ScopedLogCapture capture;
        EXPECT_EQ(files.fullPathForFilename("missing.png"), "missing.png");
        EXPECT_TRUE(capture.contains("missing.png"));
        // With the flag off a failed lookup logs nothing. The capture is cleared first because the
        // lookup above has already logged the same name.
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

TEST_F(FileUtilsTest, OnlyRegularFilesWithinTheCapAreRead) {
    mkfifo((root + "/fifo").c_str(), 0644);
    // Emptied so that the second case shows a file of length zero being read, not refused.
    ASSERT_EQ(truncate((root + "/common/only.txt").c_str(), 0), 0);
    writeFile(root + "/huge", "");
    // Stretches the file to one byte past the cap, the smallest size that must be refused, without
    // writing the data.
    ASSERT_EQ(truncate((root + "/huge").c_str(), static_cast<off_t>(FileUtils::MAX_FILE_BYTES) + 1), 0);
    // The device behind this link never runs out of bytes, so the check has to look at the link's
    // target before reading.
    symlink("/dev/zero", (root + "/zero").c_str());
    struct Case {
        std::string name;
        const char* why;  // empty: read
    } cases[] = {
        {root + "/hd/pic.png", ""},
        {"only.txt", ""},  // found through the search paths; empty
        {root + "/fifo", "not a regular file"},  // refused, not waited on
        {root + "/zero", "not a regular file"},
        {root + "/common", "not a regular file"},
        {root + "/huge", "larger than 64 MB"},
        {root + "/none", "missing"},
    };
    for (const Case& c : cases) {
        // The marker in data makes it visible if a refused read clears or partly fills the
        // caller's string.
        std::string data = "old", why;
        EXPECT_EQ(files.getFileData(c.name, data, &why), *c.why == 0) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(files.isReadableFile(c.name), *c.why == 0) << c.name;
        if (*c.why) EXPECT_EQ(data, "old") << "left as it was: " << c.name;
    }
    // Without a place for the reason, a refusal is logged (a missing file is not).
    ScopedLogCapture capture;
    std::string data;
    EXPECT_FALSE(files.getFileData(root + "/fifo", data));
    EXPECT_FALSE(files.getFileData(root + "/none", data));
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"file not read, not a regular file: " + root + "/fifo"});
}

TEST_F(FileUtilsTest, LinksInTheConfinedFolderStayInItOrInTheAppsFiles) {
    // The outside folder is a temporary tree of its own, because a link that leads to the app's
    // own files under root may be read.
    const std::string project = root + "/project", outside = makeTempDir();
    mkdir(project.c_str(), 0755);
    mkdir((project + "/assets").c_str(), 0755);
    writeFile(project + "/real.png", "inside");
    writeFile(outside + "/secret", "secret");
    mkdir((outside + "/lib").c_str(), 0755);
    writeFile(outside + "/lib/evil.json", "{}");
    symlink((project + "/real.png").c_str(), (project + "/assets/inside.png").c_str());
    // A relative link is resolved from the folder that holds it, so this one leads to
    // project/real.png and stays inside.
    symlink("../real.png", (project + "/assets/relative.png").c_str());
    symlink((root + "/hd/pic.png").c_str(), (project + "/assets/resource.png").c_str());
    symlink((outside + "/secret").c_str(), (project + "/assets/secret.png").c_str());
    symlink((outside + "/lib").c_str(), (project + "/lib").c_str());
    // The project's own media folder among the search paths vouches for nothing.
    symlink(outside.c_str(), (project + "/media").c_str());
    files.addSearchPath(project + "/media");
    files.setConfinedFolder(project);
    struct Case {
        std::string name;
        bool read;
    } cases[] = {
        {project + "/real.png", true},
        {project + "/assets/inside.png", true},
        {project + "/assets/relative.png", true},
        {project + "/assets/resource.png", true},  // the app's own files
        {project + "/assets/secret.png", false},
        {project + "//lib/evil.json", false},  // through a linked folder
        {"secret", false},                      // found through the linked search path
        {project + "/assets/../assets/secret.png", false},
        {outside + "/secret", true},  // not named inside the project: not its business
    };
    for (const Case& c : cases) {
        std::string data, why;
        EXPECT_EQ(files.getFileData(c.name, data, &why), c.read) << c.name << ": " << why;
        if (!c.read) EXPECT_EQ(why, "a link out of its folder") << c.name;
    }
    // The link refused above is read after this call, which shows that the confinement refused it
    // and not the file itself.
    files.setConfinedFolder("");
    std::string data;
    EXPECT_TRUE(files.getFileData(project + "/assets/secret.png", data));
    removeTree(outside);
}

namespace {
// A mono 8 kHz 16-bit WAV of `seconds`.
std::string makeWav(double seconds) {
    // One channel of two-byte samples gives 16000 bytes a second, so 0.5 seconds become 8000 bytes
    // of data.
    uint32_t rate = 8000, byteRate = rate * 2, dataSize = static_cast<uint32_t>(seconds * byteRate);
    std::string s = "RIFF";
    // WAV numbers are stored lowest byte first; shifting writes them so whatever the byte order of
    // the machine.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff); };
    auto put16 = [&](uint16_t v) { s += char(v & 0xff); s += char(v >> 8); };
    // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data header, plus the samples. For 8000 bytes of data it is 8036.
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
    // At 60 frames a second the tune lasts 30 frames: after 29 it has played about 0.483 seconds
    // and still runs, and the next frame reaches 0.5.
    for (int i = 0; i < 29; ++i) Clock::instance().advanceFrame();
    EXPECT_TRUE(audio->isMusicPlaying());
    Clock::instance().advanceFrame();
    EXPECT_FALSE(audio->isMusicPlaying());

    unsigned first = audio->playEffect(dir + "/tune.wav", false, 1.0f);
    unsigned second = audio->playEffect(dir + "/tune.wav", true, 1.0f);
    // An id names one playback, not a file, so the same file played twice can be stopped
    // separately.
    EXPECT_NE(first, second);
    audio->stopEffect(second);
    EXPECT_FALSE(audio->isEffectPlaying(second));
    EXPECT_EQ(audio->journal().front(), "playMusic " + dir + "/tune.wav loop=0");
    Clock::instance().useVirtualTime();
    removeTree(dir);
}
