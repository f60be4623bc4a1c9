#pragma once
// The command line of `quibly-player run`.

#include <cstdint>
#include <string>
#include <vector>

#include "DisplayRun.h"

namespace player {

struct RunOptions {
    static constexpr int64_t DEFAULT_MAX_FRAMES = 100000;

    std::string projectDir;
    int64_t frames = -1;      // --frames N; -1 when not given
    bool untilIdle = false;   // --until-idle (also the default when --frames is absent)
    int64_t maxFrames = DEFAULT_MAX_FRAMES;
    bool turbo = false;
    bool hasSeed = false;
    long seed = 0;
    std::string stateFile;    // empty: no state file
    bool quiet = false;
    bool help = false;
    DisplayOptions display;   // --window, --screenshot, --screenshot-every
};

// Parses the arguments after "run". False with a one-line reason in `error`
// when they are not usable.
bool parseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error);

// The text of `quibly-player run --help`.
const char* runUsage();

}  // namespace player
