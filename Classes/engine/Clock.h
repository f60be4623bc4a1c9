#pragma once
// The one time source of the program.
//
// Real mode reads the wall clock. Virtual mode (headless runs and tests) puts
// frame k at start + k/60 s, kept in integer nanoseconds and constant within
// a frame, so runs repeat exactly. Code that waits inside one frame for time
// to pass (turbo budgets, time-bounded loops) still ends: after GUARD_READS
// reads in one frame each further read advances the clock by a microsecond.
// Virtual time never goes back.

#include <atomic>
#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr int FRAMES_PER_SECOND = 60;
    static constexpr double FRAME_INTERVAL = 1.0 / FRAMES_PER_SECOND;  // seconds
    static constexpr int GUARD_READS = 4096;
    // 2026-01-01T00:00:00Z, so virtual dates look like real ones.
    static constexpr int64_t DEFAULT_VIRTUAL_START_MS = 1767225600000LL;

    static Clock& instance() {
        static Clock clock;  // inline: the turbo budget reads the clock every turn
        return clock;
    }

    // Milliseconds: whole seconds × 1000 + microseconds / 1000.
    double nowMs();

    void useRealTime();
    void useVirtualTime(int64_t startMs = DEFAULT_VIRTUAL_START_MS);
    bool isVirtual() const { return m_virtual.load(); }

    // Virtual mode: moves to the next frame. Real mode: only counts frames.
    void advanceFrame();
    int64_t getFrameIndex() const { return m_frame.load(); }

    // The engine's frame interval in seconds (1/60), readable without graphics.
    double getFrameInterval() const { return FRAME_INTERVAL; }

private:
    Clock() = default;
    int64_t frameTimeNs(int64_t frame) const;

    std::atomic<bool> m_virtual{false};
    std::atomic<int64_t> m_startNs{0};
    std::atomic<int64_t> m_nowNs{0};
    std::atomic<int64_t> m_frame{0};
    std::atomic<int> m_readsThisFrame{0};
};

// Shorthand for Clock::instance().nowMs().
inline double nowMs() { return Clock::instance().nowMs(); }

}  // namespace engine
