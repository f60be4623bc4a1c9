/*
 * Runs named callbacks phase by phase and holds back requests that must wait until the frame is
 * over. Entries are kept in one list per phase, and add keeps a name unique across all of them.
 * run sets m_running while the lists are walked; defer reads that flag to choose between queueing
 * and calling at once. The queue is emptied after the last phase, even when the frame ended early.
 */
#include "runtime/Frame.h"

#include "engine/Log.h"

namespace runtime {

const char* phaseName(Phase phase) {
    switch (phase) {
        case Phase::PHYSICS: return "physics";
        case Phase::COLLISIONS: return "collisions";
        case Phase::TURNS: return "turns";
        case Phase::COSTUMES: return "costumes";
        case Phase::WATCHERS: return "watchers";
        case Phase::CONDITION_HATS: return "condition hats";
        case Phase::ANIMATIONS: return "animations";
        case Phase::PEN: return "pen";
        case Phase::END_OF_CYCLE: return "end of cycle";
        case Phase::PURGE: return "purge";
        case Phase::DEFERRED: return "deferred";
    }
    return "?";
}

void Frame::add(Phase phase, const std::string& name, Entry entry) {
    // An empty function is ignored too, and an existing entry of that name stays.
    if (phase == Phase::DEFERRED || !entry) return;
    for (auto& list : m_phases) {
        for (Named& named : list) {
            if (named.name != name) continue;
            if (&list == &m_phases[static_cast<std::size_t>(phase)]) {
                named.entry = std::move(entry);
                return;
            }
        }
    }
    // Reached when the name is new or stands in another phase; in the second case the entry moves
    // to the end of the new phase.
    remove(name);
    m_phases[static_cast<std::size_t>(phase)].push_back({name, std::move(entry)});
}

bool Frame::remove(const std::string& name) {
    for (auto& list : m_phases) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->name != name) continue;
            list.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Frame::describe() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < PHASE_COUNT; ++i) {
        std::string line = phaseName(static_cast<Phase>(i));
        line += ':';
        for (const Named& named : m_phases[i]) line += ' ' + named.name;
        lines.push_back(line);
    }
    return lines;
}

void Frame::run() {
    if (m_running) {
        engine::log("runtime: a frame was asked for inside a frame");
        return;
    }
    m_running = true;
    m_endEarly = false;
    // Stops one short of PHASE_COUNT, as DEFERRED has no entries of its own. endEarly also skips
    // the remaining entries of the current phase, since the inner loop tests the flag too.
    for (std::size_t i = 0; i + 1 < PHASE_COUNT && !m_endEarly; ++i) {
        m_phase = static_cast<Phase>(i);
        // An entry may add or remove entries: index, do not iterate.
        const auto& list = m_phases[i];
        for (std::size_t k = 0; k < list.size() && !m_endEarly; ++k) {
            Entry entry = list[k].entry;  // the entry may replace itself
            entry();
        }
    }
    m_phase = Phase::DEFERRED;
    // Must be cleared before runDeferred, or requests made by the deferred functions would queue
    // up instead of running at once.
    m_running = false;
    runDeferred();
}

void Frame::defer(std::function<void()> fn) {
    if (!fn) return;
    if (m_running) {
        m_deferred.push_back(std::move(fn));
        return;
    }
    fn();
}

void Frame::runDeferred() {
    // What runs here may ask for more (a level load starts its scripts);
    // it runs at once, the frame being over.
    std::vector<std::function<void()>> queued;
    // Emptying the member first means a deferred function that runs another frame does not start
    // these a second time.
    queued.swap(m_deferred);
    for (auto& fn : queued) fn();
}

}  // namespace runtime
