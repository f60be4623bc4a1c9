/*
 * Reads the display options and runs a headless stage through the director, saving the window's
 * picture for chosen frames and once at the end. Parsing fills a DisplayOptions, which the run
 * copies when it is made. Each step then paints just the frames it will save, and finish paints
 * the final state again, so it is called after the last step. The window settings live in the
 * shared director, which the destructor resets.
 */
#include "DisplayRun.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/Scene.h"
#include "runtime/Stage.h"

namespace player {

namespace {

// Not owned. It points at the run made last, until that run is destroyed.
DisplayRun* s_current = nullptr;

// A play-mode window is 768 points high, whatever its pixels.
constexpr float PLAY_DESIGN_HEIGHT = 768;
constexpr int MAX_WINDOW_SIDE = 8192;

// Takes digits alone, so signs, spaces and the empty string fail. The limit of 12 digits keeps
// strtoll far from overflow, and out is left untouched on failure.
bool parseWhole(const std::string& text, int64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) return false;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

bool parseWindow(const std::string& text, int& w, int& h) {
    std::size_t x = text.find('x');
    int64_t a = 0, b = 0;
    // Splits at the first 'x', so "1024x" fails on its empty second half and "1x2x3" because "2x3"
    // is not all digits.
    if (x == std::string::npos || !parseWhole(text.substr(0, x), a) || !parseWhole(text.substr(x + 1), b)) return false;
    // Checked while the values are still 64 bits wide, so the casts to int below cannot cut them.
    // w and h change only when both are good.
    if (a < 1 || b < 1 || a > MAX_WINDOW_SIDE || b > MAX_WINDOW_SIDE) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool saveWindow(const std::string& path) {
    engine::Texture* frame = engine::Renderer::instance().getWindowTexture();
    return frame && frame->saveToPNG(path);
}

bool isPngName(const std::string& path) {
    // The name must be longer than the ending, so a bare ".png" is refused. The comparison is
    // case-sensitive and refuses ".PNG" too.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

}  // namespace

int parseDisplayOption(const std::vector<std::string>& args, std::size_t& i, DisplayOptions& options,
                       std::string& error) {
    const std::string& arg = args[i];
    // Moves i only when a value exists. arg stays bound to the option's own name after i has moved
    // on, so messages still name the option.
    auto value = [&](std::string& out) {
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    std::string text;
    if (arg == "--window") {
        if (!value(text)) return -1;
        if (!parseWindow(text, options.windowWidth, options.windowHeight)) {
            error = "--window needs WIDTHxHEIGHT in pixels (1 to 8192 each), like 1024x768, not '" + text + "'";
            return -1;
        }
        return 1;
    }
    if (arg == "--screenshot") {
        if (!value(text)) return -1;
        if (!isPngName(text)) {
            error = "--screenshot needs a file name ending in .png, not '" + text + "'";
            return -1;
        }
        options.screenshotFile = text;
        return 1;
    }
    if (arg == "--screenshot-every") {
        if (!value(text)) return -1;
        int64_t n = 0;
        if (!parseWhole(text, n) || n < 1) {
            error = "--screenshot-every needs a whole number of frames from 1, not '" + text + "'";
            return -1;
        }
        std::string folder;
        if (!value(folder)) {
            // Replaces the general message from value(), because this option takes two values and
            // the folder is the one absent.
            error = "--screenshot-every needs a number and a folder";
            return -1;
        }
        options.every = n;
        options.everyDir = folder;
        return 1;
    }
    return 0;
}

const char* displayUsage() {
    return "  --window WxH     the player window the stage is shown in, in pixels\n"
           "                   (default 1024x768); the stage is fitted into it\n"
           "  --screenshot FILE.png\n"
           "                   write the last frame as the window shows it\n"
           "  --screenshot-every N DIR\n"
           "                   write every Nth frame into DIR as frame-NNNNNN.png\n"
           "                   (DIR is made when missing)\n";
}

// m_stage is a member and so is already constructed when this body runs; the window size and
// design height reach the director after that.
DisplayRun::DisplayRun(const DisplayOptions& options) : m_options(options) {
    s_current = this;
    engine::Director& director = engine::Director::instance();
    director.setWindowSize(options.windowWidth, options.windowHeight);
    director.setDesignHeight(PLAY_DESIGN_HEIGHT);
}

DisplayRun::~DisplayRun() {
    // An older run that ends late must not clear the pointer to a newer one.
    if (s_current == this) s_current = nullptr;
    // The run's scene goes with it (and painting is on again).
    engine::Director::instance().reset();
}

DisplayRun* DisplayRun::current() { return s_current; }

// With every = 30, frames 30, 60 and so on are saved. When every is 0 the first test fails, which
// also avoids a remainder by zero.
bool DisplayRun::step(int64_t frame, std::string& error) {
    // Only frames that are saved are painted; the last one is painted again
    // at the end.
    bool saved = m_options.every > 0 && frame % m_options.every == 0;
    m_stage.step(saved);
    if (!saved) return true;
    // Tried at each saved frame, so an existing folder is no error. Only the last level is made;
    // its parent must exist.
    if (mkdir(m_options.everyDir.c_str(), 0755) != 0 && errno != EEXIST) {
        error = m_options.everyDir + ": cannot be made (" + std::strerror(errno) + ")";
        return false;
    }
    char name[32];
    // The buffer holds the longest case exactly: 7 characters, up to 20 for a 64-bit number, 4 for
    // the ending and the final null. Frame 30 becomes frame-000030.png.
    std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(frame));
    std::string path = m_options.everyDir + name;
    if (!saveWindow(path)) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

bool DisplayRun::finish(std::string& error) {
    if (m_options.screenshotFile.empty()) return true;
    // Drawn once more without running anything, so that it shows the stage
    // as it is now: one made by the last frame (a level change), or the
    // loaded project when no frame ran.
    engine::Director& director = engine::Director::instance();
    // The last step may have run with painting off, and the redraw needs it on.
    director.setPaintingEnabled(true);
    m_stage.redraw();
    // Written next to the target and then renamed over it, so a failed write leaves an earlier
    // screenshot as it was.
    std::string temporary = m_options.screenshotFile + ".part.png";
    if (!saveWindow(temporary) || std::rename(temporary.c_str(), m_options.screenshotFile.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = m_options.screenshotFile + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace player
