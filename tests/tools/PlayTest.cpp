// `quibly-player play`: its options, the headless play with its screenshot,
// the messages for folders it cannot play, and a window under a virtual X
// server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "PlayCommand.h"
#include "engine/ResourcePaths.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

// POSIX leaves the declaration of this variable to the program; posix_spawn below needs it to hand
// the environment on to the child.
extern char** environ;

namespace {

using player::PlayOptions;

std::string sample(const std::string& name) { return quibly_test::sourceDir() + "/samples/" + name; }

TEST(PlayOptionsTest, ReadsTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* errorPart;
    } cases[] = {
        {{"dir"}, true, ""},
        {{"dir", "--headless", "--seconds", "2.5", "--screenshot", "f.png", "--frames", "30"}, true, ""},
        {{}, false, "no project folder"},
        {{"a", "b"}, false, "one project folder only"},
        {{"dir", "--seconds"}, false, "--seconds needs a value"},
        {{"dir", "--seconds", "0"}, false, "--seconds wants"},
        {{"dir", "--seconds", "5x"}, false, "--seconds wants"},
        {{"dir", "--frames", "-3"}, false, "--frames wants"},
        {{"dir", "--window"}, false, "unknown option --window"},
    };
    // For the accepted lines errorPart is empty, and searching for an empty string always
    // succeeds, so the same check serves both kinds of case.
    for (const Case& c : cases) {
        PlayOptions options;
        std::string error;
        EXPECT_EQ(player::parsePlayOptions(c.args, options, error), c.ok) << c.args.size() << " " << error;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    // The table checks only acceptance and messages; this second parse checks that the values
    // reach the right fields.
    PlayOptions options;
    std::string error;
    ASSERT_TRUE(player::parsePlayOptions({"dir", "--headless", "--seconds", "2.5", "--frames", "30"}, options, error));
    EXPECT_EQ(options.projectDir, "dir");
    EXPECT_TRUE(options.headless);
    EXPECT_DOUBLE_EQ(options.seconds, 2.5);
    EXPECT_EQ(options.windowFrames, 30);
}

class PlayCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp = quibly_test::makeTempDir();
        // Sets the paths in this process, because play() calls the command as a function and the
        // tests read the screenshots back through the same engine.
        engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
    }
    void TearDown() override { quibly_test::removeTree(tmp); }

    int play(const std::vector<std::string>& args) {
        // Both streams are emptied first, so that checks after a call see the output of that call
        // alone.
        out.str("");
        err.str("");
        return player::playCommand(args, out, err);
    }

    std::string tmp;
    std::ostringstream out, err;
};

TEST_F(PlayCommandTest, HeadlessPlayStartsTheProjectAndWritesAScreenshot) {
    const std::string shot = tmp + "/hello.png";
    ASSERT_EQ(play({sample("hello"), "--headless", "--seconds", "1", "--screenshot", shot}), 0) << err.str();
    EXPECT_NE(out.str().find("screenshot " + shot), std::string::npos) << out.str();
    engine::Texture* picture = engine::Texture::createWithFile(shot);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixelsWide(), PlayOptions::WIDTH);
    EXPECT_EQ(picture->getPixelsHigh(), PlayOptions::HEIGHT);
}

TEST_F(PlayCommandTest, WithoutADisplayItSaysSoAndPlaysHeadless) {
    const char* saved = std::getenv("DISPLAY");
    // Copied into a string because the pointer from getenv() may no longer be valid once the
    // variable is unset.
    std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(play({sample("hello"), "--seconds", "0.5", "--screenshot", tmp + "/x.png"}), 0) << err.str();
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
    // rfind with position 0 can match only at the very start, so this requires the notice to be
    // the first thing printed.
    EXPECT_EQ(out.str().rfind("quibly-player: no display; playing headless\n", 0), 0u) << out.str();
}

TEST_F(PlayCommandTest, FoldersItCannotPlayGiveOneLineAndStatusTwo) {
    mkdir((tmp + "/broken").c_str(), 0755);
    // The text breaks off after the colon, so the file is found and read but cannot be parsed.
    quibly_test::writeFile(tmp + "/broken/index.json", "{\"project\": ");
    struct Case {
        std::string dir;
        const char* message;
    } cases[] = {
        {tmp + "/none", "no project folder"},
        {tmp + "/broken", "broken/index.json: not JSON"},
        {tmp, "no project document"},
    };
    // The last case is the temporary folder itself: it exists, but its only content is the
    // "broken" folder, so it holds no project document of its own.
    for (const Case& c : cases) {
        EXPECT_EQ(play({c.dir, "--headless"}), 2) << c.dir;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    EXPECT_EQ(play({"--help"}), 0);
    EXPECT_NE(out.str().find("--headless"), std::string::npos);
}

// A virtual X server on a display it picks itself.
class Xvfb {
public:
    // Starts the server and waits until it reports its display number through a pipe. Returns
    // false if the binary is absent, the spawn fails or no number arrives; the caller then skips
    // its test.
    bool start() {
        const char* binary = "/usr/bin/Xvfb";
        struct stat st;
        int fds[2];
        if (stat(binary, &st) != 0 || pipe(fds) != 0) return false;
        std::vector<std::string> args = {binary, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                         "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // These pointers refer to the strings in args, so args must be complete before this loop
        // and stay unchanged until the spawn. The list ends with a null pointer, as posix_spawn
        // requires.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&m_pid, binary, &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        // The parent must give up its own write end. Otherwise, if the server quit early, the pipe
        // would never report its end and the loop would sit out the timeout.
        close(fds[1]);
        std::string number;
        struct pollfd p = {fds[0], POLLIN, 0};
        // Reads one character at a time up to the newline, waiting at most 10 seconds for each. A
        // read that returns no byte means the server closed its end.
        while (rc == 0 && poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        // After a failed spawn the pid holds nothing usable, so it goes back to the value the
        // destructor skips. When only the number is missing, the pid is kept and the destructor
        // still stops the server.
        if (rc != 0) m_pid = -1;
        if (number.empty()) return false;
        m_display = ":" + number;
        return true;
    }
    ~Xvfb() {
        // This guard matters: kill() with -1 would signal every process the user may signal, and
        // with 0 the test's own process group.
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status;
        // Collects the ended server, so that no zombie process remains while the other tests run.
        waitpid(m_pid, &status, 0);
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

TEST_F(PlayCommandTest, TheHelloSampleOpensInAWindow) {
    Xvfb xvfb;
    if (!xvfb.start()) GTEST_SKIP() << "no virtual X server";
    const std::string shot = tmp + "/window.png";
    // The real command, as ./quibly play runs it: two seconds of frames, then it leaves.
    std::string command = "DISPLAY=" + xvfb.display() + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
                          QUIBLY_PLAYER_BIN + " play " + sample("hello") + " --frames 120 --screenshot " + shot +
                          " >" + tmp + "/out 2>" + tmp + "/err";
    int status = std::system(command.c_str());
    // The exit code below means something only if the process ended normally rather than by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << quibly_test::readFile(tmp + "/err");
    const std::string printed = quibly_test::readFile(tmp + "/out");
    EXPECT_NE(printed.find("quibly-player: playing " + sample("hello")), std::string::npos) << printed;
    // The command falls back to headless play when it has no display and says so. The word's
    // absence shows that this run really used the window.
    EXPECT_EQ(printed.find("headless"), std::string::npos) << printed;
    engine::Texture* picture = engine::Texture::createWithFile(shot);
    ASSERT_NE(picture, nullptr) << printed;
    EXPECT_EQ(picture->getPixelsWide(), PlayOptions::WIDTH);
    EXPECT_EQ(picture->getPixelsHigh(), PlayOptions::HEIGHT);
}

}  // namespace
