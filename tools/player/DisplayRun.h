#pragma once
// The runner's display options: the player window the stage is shown in and
// the screenshots taken of it.
//
//   --window WxH              the window's size in pixels (default 1024x768)
//   --screenshot FILE.png     the last frame as the window shows it
//   --screenshot-every N DIR  every Nth frame into DIR/frame-NNNNNN.png
//
// Every frame runs through the engine's director, whose program slot drives
// the interpreter; frames that are not saved are visited but not painted.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/HeadlessStage.h"

namespace player {

struct DisplayOptions {
    static constexpr int DEFAULT_WIDTH = 1024;
    static constexpr int DEFAULT_HEIGHT = 768;

    int windowWidth = DEFAULT_WIDTH;
    int windowHeight = DEFAULT_HEIGHT;
    std::string screenshotFile;
    int64_t every = 0;
    std::string everyDir;

    bool drawsFrames() const { return !screenshotFile.empty() || every > 0; }
};

// Reads the display option at args[i], moving i past its values. 1 when it
// took one, 0 when args[i] is none of them, -1 with `error` set when its
// values are wrong.
int parseDisplayOption(const std::vector<std::string>& args, std::size_t& i, DisplayOptions& options,
                       std::string& error);
// The lines of the display options for the runner's help.
const char* displayUsage();

// The player window for one run. Made before the project loads: the stage
// takes the window's size as its viewport (and an expanded canvas its shape).
class DisplayRun {
public:
    explicit DisplayRun(const DisplayOptions& options);
    ~DisplayRun();
    DisplayRun(const DisplayRun&) = delete;
    DisplayRun& operator=(const DisplayRun&) = delete;

    // The run being made now, or none.
    static DisplayRun* current();

    bool drawsFrames() const { return m_options.drawsFrames(); }
    // Runs frame number `frame` (from 1) through the director and saves it
    // when it is one of every Nth; false with `error` when that fails.
    bool step(int64_t frame, std::string& error);
    // Writes the last frame, drawn again without running scripts; false with
    // `error` when it cannot be written.
    bool finish(std::string& error);

private:
    DisplayOptions m_options;
    runtime::HeadlessStage m_stage;
};

}  // namespace player
