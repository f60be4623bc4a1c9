#include "engine/Clock.h"

#include <sys/time.h>

namespace engine {

double Clock::nowMs() {
    if (!m_virtual.load(std::memory_order_relaxed)) {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        return static_cast<double>(tv.tv_sec) * 1000.0 + static_cast<double>(tv.tv_usec) / 1000.0;
    }
    // The count of reads needs no read-modify-write: it only decides when the
    // guard starts, and the engine's thread is the one that reads in a loop.
    // Time itself moves with one, so that it never goes back for any reader.
    int reads = m_readsThisFrame.load(std::memory_order_relaxed);
    int64_t ns;
    if (reads >= GUARD_READS) {
        ns = m_nowNs.fetch_add(1000, std::memory_order_relaxed) + 1000;
    } else {
        m_readsThisFrame.store(reads + 1, std::memory_order_relaxed);
        ns = m_nowNs.load(std::memory_order_relaxed);
    }
    // Whole milliseconds and the rest apart: the nanosecond count (about
    // 1.8e18) is past a double's exact integers, and rounding it first would
    // put a frame that ends on a whole millisecond a little before it.
    return static_cast<double>(ns / 1000000) + static_cast<double>(ns % 1000000) / 1e6;
}

void Clock::useRealTime() { m_virtual = false; }

void Clock::useVirtualTime(int64_t startMs) {
    m_startNs = startMs * 1000000LL;
    m_frame = 0;
    m_nowNs = m_startNs.load();
    m_readsThisFrame = 0;
    m_virtual = true;
}

int64_t Clock::frameTimeNs(int64_t frame) const {
    // Computed from the frame number each time, so no rounding accumulates.
    return m_startNs.load() + frame * 1000000000LL / FRAMES_PER_SECOND;
}

void Clock::advanceFrame() {
    int64_t frame = m_frame.fetch_add(1) + 1;
    if (!m_virtual) return;
    int64_t target = frameTimeNs(frame);
    int64_t current = m_nowNs.load();
    // The guard may have pushed time past the frame's start: never go back.
    while (current < target && !m_nowNs.compare_exchange_weak(current, target)) {
    }
    m_readsThisFrame = 0;
}

}  // namespace engine
