#pragma once
// The phases of one engine frame, in the order the director runs them. The
// engine runs its own; the layers above it fill the open slots, one handler
// each, so that every front-end (window, headless host, the command-line
// runner, tests) runs the same frame by calling the director.

#include <cstddef>

namespace engine {

enum class FramePhase {
    INPUT,         // input posted since the last frame, to the input sink
    HANDOVER,      // work other threads handed to the main thread
    REPLY,         // open: the one network reply a frame delivers
    ACTIONS,       // running actions step (not while paused)
    PROGRAM,       // open: the running project's own frame (not while paused)
    UPDATES,       // per-frame updates, then timers (not while paused)
    SCENE_SWITCH,  // a scene asked for since the last frame starts
    DRAW,          // the running scene is drawn
    RELEASE,       // the autorelease pool is drained
};

constexpr std::size_t FRAME_PHASE_COUNT = static_cast<std::size_t>(FramePhase::RELEASE) + 1;

// "input", "handover", "reply", ...: for logs and notes.
const char* framePhaseName(FramePhase phase);

// The slots the layers above fill.
constexpr bool isOpenFramePhase(FramePhase phase) {
    return phase == FramePhase::REPLY || phase == FramePhase::PROGRAM;
}

}  // namespace engine
