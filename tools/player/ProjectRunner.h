#pragma once
// The headless runner: loads a project folder as the player does, presses
// play and steps frames on the virtual clock.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "RunOptions.h"

namespace player {

// What a run leaves for the state file.
struct RunReport {
    int64_t frames = 0;
    double elapsedMs = 0;  // wall clock, from play to the end of the last frame
    bool idle = false;
    std::vector<std::string> printed;
    std::string displayError;  // a screenshot that could not be written
};

// Loads DIR/index.json into the runtime (deciphering it when needed), with
// DIR/assets among the file search paths. False with a one-line message that
// names the folder or file; the runtime is then left empty.
bool loadProjectFolder(const std::string& dir, std::string& error);

// Presses play and steps frames as the options say.
RunReport runLoadedProject(const RunOptions& options, std::ostream& out);

// The state file's JSON text for the runtime as it is now.
std::string stateToJson(const RunReport& report);

// `quibly-player run ARGS...`: the exit status (0 ran, 1 the state file could
// not be written, 2 bad options or a project that cannot be loaded).
int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace player
