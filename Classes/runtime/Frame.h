#pragma once
// The interpreter's frame: the phases Runtime::runner() goes through, in
// order, each a list of named entries that subsystems add at start-up (see
// runtime/Subsystems.cpp). The engine runs the whole of it in its frame's
// program slot, while the runtime's stage is in the running scene.
//
// Requests that would pull the project from under a running step (a reset,
// a level load, a full stop's clean-up) are deferred when they are made
// while the frame runs: they wait for the DEFERRED phase, in the order asked.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace runtime {

enum class Phase : uint8_t {
    PHYSICS,         // the world steps; contacts are buffered, not acted on
    COLLISIONS,      // the collision hats of the buffered contacts are scheduled
    TURNS,           // the running scripts' turns; an idle project's frame ends here
    COSTUMES,        // changed costumes and effects are applied
    WATCHERS,        // the timer watcher and the other per-frame refreshes
    CONDITION_HATS,  // condition hats are tested
    ANIMATIONS,      // timed animations advance
    PEN,             // the pen surface
    END_OF_CYCLE,    // "endOfCycle", then "stopped" when nothing is left to run
    PURGE,           // deleted clones are purged
    DEFERRED,        // what was asked for during the frame runs now
};

constexpr std::size_t PHASE_COUNT = static_cast<std::size_t>(Phase::DEFERRED) + 1;

// "physics", "collisions", "turns", ...
const char* phaseName(Phase phase);

class Frame {
public:
    using Entry = std::function<void()>;

    // Adds an entry at the end of a phase (DEFERRED takes none: it runs what
    // was deferred). An entry of the same name is replaced where it stands.
    void add(Phase phase, const std::string& name, Entry entry);
    // False when no entry has that name.
    bool remove(const std::string& name);
    // "phase: entry" lines in running order (phases without entries too).
    std::vector<std::string> describe() const;

    // Runs every phase once. A frame asked for while one runs is refused.
    void run();
    // Called by an entry: the phases after the running one are skipped this
    // frame, but for DEFERRED.
    void endEarly() { m_endEarly = true; }

    bool isRunning() const { return m_running; }
    Phase getCurrentPhase() const { return m_phase; }

    // While the frame runs, fn waits for the DEFERRED phase; otherwise (and
    // within DEFERRED itself) it runs at once.
    void defer(std::function<void()> fn);
    bool hasDeferred() const { return !m_deferred.empty(); }
    // Forgets what was deferred (a reset outside any frame).
    void dropDeferred() { m_deferred.clear(); }

private:
    struct Named {
        std::string name;
        Entry entry;
    };
    void runDeferred();

    std::vector<Named> m_phases[PHASE_COUNT];
    std::vector<std::function<void()>> m_deferred;
    Phase m_phase = Phase::DEFERRED;
    bool m_running = false;
    bool m_endEarly = false;
};

}  // namespace runtime
