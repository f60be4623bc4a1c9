// Project folders whose files are not what their names promise: a FIFO, a
// link out of the folder (to a readable file, to /dev/zero), a sparse file of
// 3 GiB, in the place of the project document, a costume picture, a sound, a library
// and a level. Each is run as `quibly-player run` runs it: the document is
// refused with one line, the others are passed over, and nothing hangs,
// fills the memory or runs code from outside the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "ProjectRunner.h"
#include "engine/Core.h"
#include "engine/Texture.h"
#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/Runtime.h"
#include "runtime/Sound.h"
#include "runtime/Sprite.h"
#include "support/TestSupport.h"

using runtime::Runtime;

namespace {

// On flag: print "project", wait a tenth of a second, set level 1. Cat shows
// pic.png and has the sound tune.wav; the library "tools" has a variable naming where it came from, and
// level 1 prints it.
const char* const PROJECT =
    R"({"v":2,"project":{"projectName":"Files","libs":["tools"],)"
    R"("levels":[{"name":"one","screenshotid":""},{"name":"two","screenshotid":""}],)"
    R"("background":{"width":480,"height":360,"scripts":[{"func":"registerFlagTrigger","next":)"
    R"({"func":"blockControlPrint","values":[{"type":"string","value":"project"}],"next":)"
    R"({"func":"blockControlWait","values":[{"type":"number","value":0.1}],"next":)"
    R"({"func":"blockLooksSetLevel","values":[{"type":"number","value":1}]}}}}]},)"
    R"("sprites":[{"label":"Cat","scale":1,"currentCostume":1,)"
    R"("costumes":[{"name":"pic","img":"pic.png","cx":1,"cy":1}],"sounds":[{"name":"tune","sound":"tune.wav"}]}]}})";

std::string library(const std::string& who) {
    return R"({"label":"Tools","variables":{"from":")" + who + R"("}})";
}

std::string level(const std::string& who) {
    return R"({"v":2,"project":{"projectName":"two","background":{"width":480,"height":360,"scripts":[)"
           R"({"func":"registerFlagTrigger","next":{"func":"blockControlPrint","values":[{"type":"string","value":")" +
           who + R"("}]}}]},"sprites":[{"label":"Dog","scale":1}]}})";
}

void writePicture(const std::string& path, int w, int h) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4, 255);
    ASSERT_TRUE(engine::Texture::createWithRGBA(rgba.data(), w, h)->saveToPNG(path));
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        quibly_fuzz::prepareEngine();
        m_dir = quibly_test::makeTempDir();
        m_outside = quibly_test::makeTempDir();
        m_project = m_dir + "/project";
        for (const char* sub : {"", "/assets", "/lib", "/level", "/level/1"}) mkdir((m_project + sub).c_str(), 0755);
        quibly_test::writeFile(m_project + "/index.json", PROJECT);
        writePicture(m_project + "/assets/pic.png", 2, 2);
        quibly_test::writeFile(m_project + "/assets/tune.wav", "RIFF");
        quibly_test::writeFile(m_project + "/lib/tools.json", library("library"));
        quibly_test::writeFile(m_project + "/level/1/index.json", level("level"));
        // What a link out of the folder would reach: all of it usable.
        writePicture(m_outside + "/pic.png", 7, 3);
        quibly_test::writeFile(m_outside + "/tune.wav", "RIFF");
        quibly_test::writeFile(m_outside + "/tools.json", library("outside library"));
        quibly_test::writeFile(m_outside + "/level.json", level("outside level"));
        quibly_test::writeFile(m_outside + "/index.json", PROJECT);
    }
    void TearDown() override {
        Runtime::sharedInstance()->reset();
        engine::FileUtils::instance().setConfinedFolder("");
        quibly_test::removeTree(m_dir);
        quibly_test::removeTree(m_outside);
    }

    struct Result {
        int status = -1;
        std::string err;
        std::string printed;
    };
    // Two frames stop before the level change; twelve run past it.
    Result run(const char* frames = "2") {
        Result r;
        std::ostringstream out, err;
        r.status = player::runCommand({m_project, "--frames", frames}, out, err);
        r.printed = out.str();
        r.err = err.str();
        return r;
    }
    // Cat's costume picture width: 2 its own, 7 the outside one, else blank.png.
    static int pictureWidth() {
        runtime::Sprite* cat = Runtime::sharedInstance()->getSpriteByName("Cat");
        engine::Texture* texture = cat ? cat->getCostume(0)->getTexture() : nullptr;
        return texture ? texture->getPixelsWide() : -1;
    }

    static int blankWidth() {
        engine::Texture* blank = engine::Texture::createWithFile(runtime::Costume::FALLBACK_IMAGE);
        return blank ? blank->getPixelsWide() : -2;
    }

    std::string m_dir, m_outside, m_project;
};

TEST_F(HostileFiles, EachFileOfAProjectIsReadOnlyWhenItIsARegularFileInsideIt) {
    struct Hostile {
        const char* name;
        std::function<void(const std::string& at, const std::string& outsideFile)> make;
        const char* why;
        bool regular;  // a regular file once links are followed
    };
    const Hostile hostiles[] = {
        {"fifo", [](const std::string& at, const std::string&) { mkfifo(at.c_str(), 0644); }, "not a regular file", false},
        {"link out", [](const std::string& at, const std::string& file) { symlink(file.c_str(), at.c_str()); },
         "a link out of its folder", true},
        {"link to /dev/zero", [](const std::string& at, const std::string&) { symlink("/dev/zero", at.c_str()); },
         "a link out of its folder", false},
        {"sparse 3 GiB",
         [](const std::string& at, const std::string&) {
             quibly_test::writeFile(at, "");
             ASSERT_EQ(truncate(at.c_str(), off_t(3) << 30), 0);
         },
         "larger than 64 MB", true},
    };
    struct Place {
        const char* file;
        const char* outsideFile;
    };
    const Place places[] = {
        {"index.json", "index.json"}, {"assets/pic.png", "pic.png"}, {"assets/tune.wav", "tune.wav"},
        {"lib/tools.json", "tools.json"}, {"level/1/index.json", "level.json"}};
    for (const Place& place : places) {
        for (const Hostile& hostile : hostiles) {
            SCOPED_TRACE(std::string(place.file) + " as " + hostile.name);
            TearDown();  // a fresh folder for each
            SetUp();
            const std::string at = m_project + "/" + place.file;
            ::unlink(at.c_str());
            hostile.make(at, m_outside + "/" + place.outsideFile);
            engine::ScopedLogCapture log;
            const std::string file = std::string(place.file);
            Result r = run(file == "level/1/index.json" ? "12" : "2");
            if (file == "index.json") {
                EXPECT_EQ(r.status, 2);
                EXPECT_EQ(r.err, "quibly-player run: " + at + ": " + hostile.why + "\n");
                EXPECT_EQ(r.printed, "");
                continue;
            }
            ASSERT_EQ(r.status, 0) << r.err;
            if (file == "assets/pic.png") {
                EXPECT_EQ(pictureWidth(), blankWidth());
            } else if (file == "assets/tune.wav") {
                // Never handed to the sound player.
                runtime::Sprite* cat = Runtime::sharedInstance()->getSpriteByName("Cat");
                ASSERT_NE(cat, nullptr);
                EXPECT_EQ(cat->getSound(0)->getPath().find("assets/tune.wav"), std::string::npos);
            } else if (file == "lib/tools.json") {
                EXPECT_EQ(Runtime::sharedInstance()->getLibraryCount(), 0);
            } else {
                // The level change keeps what was loaded, and starts it again.
                EXPECT_EQ(r.printed, "project\nproject\n");
                EXPECT_NE(Runtime::sharedInstance()->getSpriteByName("Cat"), nullptr);
            }
            // Something other than a file in the media folder is no picture
            // there: the look-up goes on to the "commit" folder, where nothing is.
            if (file.rfind("assets/", 0) != 0 || hostile.regular) {
                EXPECT_TRUE(log.contains(hostile.why)) << "the refusal says why";
                EXPECT_TRUE(log.contains(place.file)) << "and names the file";
            }
        }
    }
}

TEST_F(HostileFiles, LinksInsideTheProjectOrIntoTheAppsFilesAreFollowed) {
    mkdir((m_project + "/pictures").c_str(), 0755);
    writePicture(m_project + "/pictures/wide.png", 5, 1);
    ::unlink((m_project + "/assets/pic.png").c_str());
    ASSERT_EQ(symlink("../pictures/wide.png", (m_project + "/assets/pic.png").c_str()), 0);
    Result r = run();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pictureWidth(), 5);
    ASSERT_EQ(Runtime::sharedInstance()->getLibraryCount(), 1);
    runtime::BlockValue* from = Runtime::sharedInstance()->getLibrary(0)->getVariables()->get<runtime::BlockValue>("from");
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->getStdString(), "library");
    EXPECT_EQ(run("12").printed, "project\nlevel\n");

    // The app's own blank picture, linked from the project, is the app's.
    const std::string blank = engine::FileUtils::instance().realPathForFilename(runtime::Costume::FALLBACK_IMAGE);
    ASSERT_FALSE(blank.empty());
    ::unlink((m_project + "/assets/pic.png").c_str());
    ASSERT_EQ(symlink(blank.c_str(), (m_project + "/assets/pic.png").c_str()), 0);
    engine::ScopedLogCapture log;
    ASSERT_EQ(run().status, 0);
    EXPECT_FALSE(log.contains("not readable")) << "read as the project's picture";
}

}  // namespace
