#pragma once
// `quibly-player play DIR`: the project in the player host, in a window when
// there is a display, else headless for a few seconds of virtual time with
// the project started, ending with a screenshot.

#include <ostream>
#include <string>
#include <vector>

namespace player {

struct PlayOptions {
    static constexpr double DEFAULT_HEADLESS_SECONDS = 5;
    static constexpr int WIDTH = 1024, HEIGHT = 768;

    std::string projectDir;
    bool headless = false;        // --headless
    std::string screenshotFile;   // --screenshot FILE (the last frame; headless default: the writable folder)
    int windowFrames = -1;        // --frames N: the window leaves after N frames (-1: when closed)
    double seconds = DEFAULT_HEADLESS_SECONDS;  // --seconds S (headless)
    bool help = false;
};

bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& options, std::string& error);
const char* playUsage();

// Plays headless: the exit status (0 played, 1 the screenshot could not be
// written, 2 the project could not be opened).
int playHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err);
// The whole command: 0, 1 or 2 as above.
int playCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace player
