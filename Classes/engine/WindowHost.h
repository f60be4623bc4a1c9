#pragma once
// The window front-end: the renderer's frame shown in an SDL window, paced
// by the real clock at 60 frames a second.
//
// Input: the left mouse button is touch 0; Esc is the back key, F1 the menu
// key, F12 saves a screenshot into the writable folder; typed text, backspace
// and return go to the focused edit box; shift + arrow keys are tilt readings
// (released: level). Losing the focus sends the app to the background (the
// loop stops, music pauses, touches are cancelled); regaining it brings it
// back (the loop starts, music resumes, "paint-resume" is posted).
//
// Nothing here includes SDL: headless runs and tests that never open a
// window do not need a display.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class WindowHost {
public:
    struct Options {
        int width = 1024, height = 768;  // pixels
        float designHeight = 768;
        std::string title = "Quibly";
        bool audio = true;       // install the SDL audio backend when a device opens
        bool realTime = true;    // false: the virtual clock, one frame per step, no pacing
    };

    WindowHost();
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window and installs input and actions; false (with a log
    // line) when there is no display.
    bool open(const Options& options);
    bool open() { return open(Options()); }
    void close();
    bool isOpen() const;

    // One frame: events, the director's frame, the picture shown, pacing.
    // False once the window was closed or the director ended its scenes.
    bool step();
    // Frames until step() answers false, or `maxFrames` (< 0: no limit).
    // Answers the number of frames run.
    int run(int maxFrames = -1);
    void requestQuit();

    // The picture last shown, as R, G, B, A bytes, top row first.
    std::vector<uint8_t> windowPixels() const;
    bool saveScreenshot(const std::string& path) const;
    // The path of the last F12 screenshot, or empty.
    const std::string& getLastScreenshot() const;

    // Called on going to the background (true) and coming back (false),
    // after the default handling.
    void setBackgroundHandler(std::function<void(bool background)> handler);
    bool isInBackground() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
