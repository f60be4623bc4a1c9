#pragma once
// What one project can make the interpreter do is bounded: projects come
// from anyone, and a script that grows its own stack without end, or a
// reporter chain or a "do until done" that never ends, must not take the
// machine with it or hold its frame. Past a cap the block refuses, cuts or
// stops its script, says so once per run (engine::logRepeated), and the
// project goes on.
//
// The caps are process-wide; tests lower them (ScopedRunLimits) to reach
// them in a few steps.

#include <cstddef>

namespace runtime {

struct RunLimits {
    // Continuations on one script's stack (every command procedure call
    // adds one): past it the script stops.
    std::size_t maxStackDepth = 100000;
    // How long an outermost reporter procedure call may run, the calls it
    // makes included; past it every call of that chain ends after the step
    // it is in, and one cut off so gives nil.
    double reporterCallMs = 1000;
    // How long "do until done" may keep the frame's turns going; past it
    // the body goes on in the next frame. Read on the engine's clock: the
    // wall clock in a window, the virtual clock's guard headless.
    double heldFrameMs = 100;
};

inline RunLimits g_runLimits;
inline RunLimits& runLimits() { return g_runLimits; }

// Puts the caps back as they were when it goes.
class ScopedRunLimits {
public:
    ScopedRunLimits() : m_saved(g_runLimits) {}
    ~ScopedRunLimits() { g_runLimits = m_saved; }
    ScopedRunLimits(const ScopedRunLimits&) = delete;
    ScopedRunLimits& operator=(const ScopedRunLimits&) = delete;

private:
    RunLimits m_saved;
};

}  // namespace runtime
