/*
 * Plays one project folder, in a window when a display is available and otherwise headless on
 * virtual time. The command parses its options, checks the folder and makes its path absolute,
 * then tries the window and falls back to headless play only when none can be opened. Both ways
 * open the project through the shared studio, run a host, save the screenshot while the scene
 * still exists, and then tear down the shared state. That teardown also has to follow a failed
 * opening.
 */
#include "PlayCommand.h"

#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "data/CppUtil.h"
#include "designer/PlayerNavigation.h"
#include "designer/PlayerProjectPlayer.h"
#include "designer/Studio.h"
#include "designer/ViewerLayer.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Texture.h"
#include "engine/WindowHost.h"

// The window's X client libraries and D-Bus keep caches for the life of the
// process, which the checked build's leak checker would report at exit.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name, hence the C linkage. Each line drops reports
    // whose stack passes through a library matching the pattern.
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libXcursor.so\nleak:libXi.so\n";
}

namespace player {

namespace {

using player_editor::PlayerProjectPlayer;

// stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
// examined counts as none.
bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    // With a null buffer getcwd allocates the result, which must be freed. If it fails, "." is
    // used instead and free(nullptr) does nothing.
    char* cwd = ::getcwd(nullptr, 0);
    std::string base = cwd ? cwd : ".";
    std::free(cwd);
    // Only joined, not tidied: in /work, "./one" becomes "/work/./one".
    return base + "/" + path;
}

// Taken by value because the trailing slashes are trimmed in place: "/games/one/" gives "one". A
// lone "/" gives an empty name.
std::string baseName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens the project in the studio and shows it; none (with the reason on
// err) when the project cannot be read.
PlayerProjectPlayer* openPlayer(const PlayOptions& options, bool showDescription, bool autostart,
                                std::ostream& err) {
    data::CppUtil::logEvent("projectplay", {{"path", options.projectDir}});
    editor::Studio* studio = editor::Studio::sharedInstance();
    PlayerProjectPlayer* player = PlayerProjectPlayer::create(options.projectDir, showDescription);
    if (!studio || !player) {
        err << "quibly-player: cannot make the player\n";
        return nullptr;
    }
    // The player is placed in the studio before it starts. A load error is read only after start,
    // and the player is then taken out again.
    studio->setProjectEditor(player);
    player->start(autostart);
    if (!player->getLoadError().empty()) {
        err << "quibly-player: " << player->getLoadError() << "\n";
        studio->setProjectEditor(nullptr);
        return nullptr;
    }
    // Reached only with a loaded project, so a failed one never becomes the running scene.
    engine::Director::instance().runWithScene(studio);
    return player;
}

// Undoes openPlayer and is also called when that returned none. The order matters: the director
// drops its running scene, which is the studio, before the studio itself is purged.
void closePlayer() {
    engine::endRepeatedLogs();  // the run ends here
    // The handler set by playInWindow refers to that function's local window, so it must not
    // outlive it.
    player_editor::setLeaveHandler(nullptr);
    engine::Director::instance().reset();
    editor::Studio::purgeSharedInstance();
    editor::ViewerLayer::purgeSharedInstance();
    engine::AutoreleasePool::current().clear();
    engine::TextureCache::instance().removeAllTextures();
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display. A true result is only a hint, as
    // opening the window can still fail.
    return (x && *x) || (wayland && *wayland);
}

// 0 when the window ran and was closed, -1 when no window could be opened.
int playInWindow(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    engine::WindowHost window;
    engine::WindowHost::Options wo;
    wo.width = PlayOptions::WIDTH;
    wo.height = PlayOptions::HEIGHT;
    wo.designHeight = PlayOptions::HEIGHT;
    wo.title = "Quibly - " + baseName(options.projectDir);
    // In-process runs on the virtual clock (tests) step one frame at a time.
    wo.realTime = !engine::Clock::instance().isVirtual();
    // Nothing of the project has been opened at this point, so playCommand can go on to headless
    // play.
    if (!window.open(wo)) return -1;
    // Leaving the player only asks the window to quit; the teardown waits until run has returned.
    player_editor::setLeaveHandler([&window](const std::string&) { window.requestQuit(); });
    // Shows the description and waits for the user to press play, unlike the headless way.
    if (!openPlayer(options, true, false, err)) {
        closePlayer();
        return 2;
    }
    out << "quibly-player: playing " << options.projectDir
        << " (play to start, Esc to leave, F12 for a screenshot)\n";
    window.run(options.windowFrames);
    int rc = 0;
    if (!options.screenshotFile.empty()) {
        // Must come before closePlayer, which takes down the scene the picture shows. A failed
        // save sets the exit code to 1 but still goes through the normal teardown.
        if (window.saveScreenshot(options.screenshotFile)) {
            out << "quibly-player: screenshot " << options.screenshotFile << "\n";
        } else {
            err << "quibly-player: cannot write the screenshot " << options.screenshotFile << "\n";
            rc = 1;
        }
    }
    if (!window.getLastScreenshot().empty()) out << "quibly-player: last screenshot " << window.getLastScreenshot() << "\n";
    // The player's textures are removed while the window is still open.
    closePlayer();
    window.close();
    return rc;
}

}  // namespace

const char* playUsage() {
    return "Usage: quibly-player play DIR [--headless] [--seconds S] [--frames N] [--screenshot FILE]\n"
           "  plays the project folder DIR in a window when a display is available: its\n"
           "  description, then play/stop at the bottom right; Esc leaves.\n"
           "  Without a display (or with --headless) the project is started at once and\n"
           "  played for S seconds of virtual time (default 5); the last frame is written\n"
           "  to FILE (default: play-NAME.png in the writable folder).\n"
           "  In a window, --frames N leaves after N frames and --screenshot FILE saves\n"
           "  the last one.\n";
}

// Writes into options as it reads, so after a failure they may be partly filled. A later bad
// argument is still an error after --help.
bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--screenshot" || a == "--seconds" || a == "--frames") {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // The next argument is taken as it is, even when it starts with '-': "--screenshot
            // --headless" names a file "--headless".
            const std::string& v = args[++i];
            if (a == "--screenshot") {
                options.screenshotFile = v;
                continue;
            }
            char* end = nullptr;
            if (a == "--frames") {
                long n = std::strtol(v.c_str(), &end, 10);
                // *end is not null when text follows the number, as in "12x". A number too large
                // for long comes back as LONG_MAX and fails the upper limit.
                if (v.empty() || *end || n < 1 || n > 1000000) {
                    error = "--frames wants a whole number from 1 to 1000000, not '" + v + "'";
                    return false;
                }
                options.windowFrames = int(n);
                continue;
            }
            double s = std::strtod(v.c_str(), &end);
            // Written as !(s > 0) so that "nan", which strtod accepts, is refused as well; "inf"
            // fails the upper limit.
            if (v.empty() || *end || !(s > 0) || s > 3600) {
                error = "--seconds wants a number of seconds above 0 and at most 3600, not '" + v + "'";
                return false;
            }
            options.seconds = s;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (options.projectDir.empty()) {
            options.projectDir = a;
        } else {
            error = "one project folder only (got '" + options.projectDir + "' and '" + a + "')";
            return false;
        }
    }
    // Help needs no project folder, so this comes before that check.
    if (options.help) return true;
    if (options.projectDir.empty()) {
        error = "no project folder given";
        return false;
    }
    return true;
}

int playHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    // The clock is switched before the host and the player exist, so that play does not wait for
    // real time.
    engine::Clock::instance().useVirtualTime();
    // Starts from a fresh director, whatever an earlier run in this process left in it.
    engine::Director::instance().reset();
    engine::InputDispatcher::install();
    engine::HeadlessHost host(PlayOptions::WIDTH, PlayOptions::HEIGHT, float(PlayOptions::HEIGHT));
    // Started at once, without the description, so the frames show the play.
    if (!openPlayer(options, false, true, err)) {
        closePlayer();
        return 2;
    }
    host.run(options.seconds);
    std::string path = options.screenshotFile;
    if (path.empty())
        path = engine::FileUtils::instance().getWritablePath() + "play-" + baseName(options.projectDir) + ".png";
    // The result is kept so that the teardown runs before either outcome is reported.
    const bool saved = host.saveScreenshot(path);
    closePlayer();
    if (!saved) {
        err << "quibly-player: cannot write the screenshot " << path << "\n";
        return 1;
    }
    out << "quibly-player: played " << options.seconds << " s; screenshot " << path << "\n";
    return 0;
}

// Returns 0 on success or help, 1 when the screenshot cannot be written, and 2 for bad options, an
// absent folder or a project that does not open.
int playCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PlayOptions options;
    std::string error;
    if (!parsePlayOptions(args, options, error)) {
        err << "quibly-player play: " << error << "\n" << playUsage();
        return 2;
    }
    if (options.help) {
        out << playUsage();
        return 0;
    }
    if (!isDirectory(options.projectDir)) {
        err << "quibly-player play: no project folder " << options.projectDir << "\n";
        return 2;
    }
    options.projectDir = absolute(options.projectDir);
    if (!options.headless) {
        if (hasDisplay()) {
            int rc = playInWindow(options, out, err);
            // Only a negative code falls through to headless play; a project that failed to open
            // in the window is not tried again.
            if (rc >= 0) return rc;
            out << "quibly-player: cannot open a window on this display; playing headless\n";
        } else {
            out << "quibly-player: no display; playing headless\n";
        }
    }
    return playHeadless(options, out, err);
}

}  // namespace player
