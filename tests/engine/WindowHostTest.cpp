// The window front-end under a virtual X server: a few frames, a screenshot
// compared with the headless frame of the same scene, and SDL's events turned
// into the engine's input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/ActionManager.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/InputLayer.h"
#include "engine/Scene.h"
#include "engine/WindowHost.h"

extern char** environ;

using namespace engine;

// The X client libraries and D-Bus keep caches for the life of the process,
// which the leak checker reports; SDL unloads the X libraries at its end, so
// they are pinned here to keep those reports attributable and suppressed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libXcursor.so\nleak:libXi.so\n";
}

namespace {

void pinXLibraries() {
    for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2",
                            "libXss.so.1", "libXfixes.so.3", "libxkbcommon.so.0", "libXinerama.so.1"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Starts Xvfb on a display it picks itself (-displayfd: no race with other
// servers starting at the same time) and stops it at the end.
class Xvfb {
public:
    bool start(std::string& why) {
        const char* binary = "/usr/bin/Xvfb";
        if (!exists(binary)) {
            why = "Xvfb is not installed (Debian package xvfb)";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {binary, "-displayfd", fd, "-screen", "0", "640x480x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&m_pid, binary, &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            m_pid = -1;
            why = "cannot start Xvfb";
            return false;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        struct pollfd p = {fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            why = "Xvfb did not come up";
            return false;
        }
        m_display = ":" + number;
        return true;
    }
    void stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    ~Xvfb() { stop(); }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Claims touches and records what reaches it.
struct Recorder : InputLayer {
    bool init() override {
        if (!InputLayer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        setAccelerometerEnabled(true);
        return true;
    }
    bool touchBegan(Touch* t) override {
        journal.push_back("began " + std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
        return true;
    }
    void touchEnded(Touch*) override { journal.push_back("ended"); }
    void keyBackClicked() override { journal.push_back("back"); }
    void keyMenuClicked() override { journal.push_back("menu"); }
    void didAccelerate(const Acceleration& a) override {
        journal.push_back("tilt " + std::to_string(int(a.x * 10)) + "," + std::to_string(int(a.y * 10)));
    }
    std::vector<std::string> journal;
};

// A few colour layers, one turned, so that the frame is not trivial.
Scene* makeScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)));
    LayerColor* box = LayerColor::create(Color4B(220, 180, 40, 255), 120, 80);
    box->setPosition(60, 40);
    scene->addChild(box);
    LayerColor* turned = LayerColor::create(Color4B(200, 40, 90, 255), 60, 60);
    turned->setPosition(220, 120);
    turned->setRotation(30);
    scene->addChild(turned);
    return scene;
}

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!xvfb.start(why)) GTEST_SKIP() << "no virtual X server: " << why;
        setenv("DISPLAY", xvfb.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        pinXLibraries();
        Director::instance().reset();
    }
    void TearDown() override {
        window.reset();
        Director::instance().reset();
        InputDispatcher::reset();
        AutoreleasePool::current().clear();
        Scheduler::instance().unscheduleAll();
        xvfb.stop();
    }
    bool openWindow() {
        WindowHost::Options options;
        options.width = 320;
        options.height = 240;
        options.designHeight = 240;
        options.audio = false;
        options.realTime = false;  // the test program's virtual clock
        window = std::make_unique<WindowHost>();
        return window->open(options);
    }
    Xvfb xvfb;
    std::unique_ptr<WindowHost> window;
};

void push(SDL_Event e) { SDL_PushEvent(&e); }

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    }
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

}  // namespace

TEST_F(WindowHostTest, ShowsTheSameFrameAsTheHeadlessHost) {
    ASSERT_TRUE(openWindow());
    RefPtr<Scene> scene = makeScene();
    Director::instance().runWithScene(scene);
    EXPECT_EQ(window->run(5), 5);
    std::vector<uint8_t> shown = window->windowPixels();
    std::string shot = FileUtils::instance().getWritablePath() + "window.png";
    ASSERT_TRUE(window->saveScreenshot(shot));
    EXPECT_TRUE(exists(shot));
    window->close();

    Director::instance().reset();
    HeadlessHost headless(320, 240, 240);
    Director::instance().runWithScene(makeScene());
    headless.step(5);
    std::vector<uint8_t> expected = headless.framePixels();
    ASSERT_EQ(shown.size(), expected.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        if (std::abs(int(shown[i]) - int(expected[i])) > 2) ++differing;
    EXPECT_EQ(differing, 0u);
    // Not a blank picture: the box's colour is there.
    auto at = [&](int x, int y) { return &shown[(size_t(y) * 320 + x) * 4]; };
    EXPECT_EQ(at(100, 160)[0], 220);  // inside the box (y 40..120 from the bottom)
    EXPECT_EQ(at(10, 10)[2], 90);     // the background
}

TEST_F(WindowHostTest, TurnsWindowEventsIntoInput) {
    ASSERT_TRUE(openWindow());
    Scene* scene = Scene::create();
    Recorder* recorder = make<Recorder>();
    scene->addChild(recorder);
    Director::instance().runWithScene(scene);
    window->step();

    push(mouse(SDL_MOUSEBUTTONDOWN, 40, 200));  // pixels from the top-left: point (40, 40)
    push(mouse(SDL_MOUSEBUTTONUP, 40, 200));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_F1));
    push(key(SDL_KEYDOWN, SDLK_LEFT, KMOD_LSHIFT));
    push(key(SDL_KEYUP, SDLK_LEFT, KMOD_LSHIFT));
    push(key(SDL_KEYDOWN, SDLK_LEFT));  // without shift: not a tilt
    window->step();
    window->step();
    EXPECT_EQ(recorder->journal, (std::vector<std::string>{"began 40,40", "ended", "back", "menu", "tilt -8,0", "tilt 0,0"}));

    // Losing the focus is going to the background; regaining it comes back.
    int resumes = 0;
    RefPtr<Ref> observer = String::create("observer");
    NotificationCenter::instance().addObserver(observer, "paint-resume", [&](Ref*) { ++resumes; });
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    window->step();
    EXPECT_TRUE(window->isInBackground());
    EXPECT_FALSE(Director::instance().isAnimating());
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    window->step();
    EXPECT_FALSE(window->isInBackground());
    EXPECT_TRUE(Director::instance().isAnimating());
    EXPECT_EQ(resumes, 1);
    NotificationCenter::instance().removeObserver(observer, "paint-resume");

    // F12 writes a screenshot into the writable folder.
    push(key(SDL_KEYDOWN, SDLK_F12));
    window->step();
    ASSERT_FALSE(window->getLastScreenshot().empty());
    EXPECT_TRUE(exists(window->getLastScreenshot()));

    // Closing the window ends the loop.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(window->step());
}
