/*
 * Keeps two lists of callbacks, per-frame updates sorted by priority and timers in order of
 * insertion, and runs both once a frame from update(). While update() runs, neither list changes
 * its size: new entries wait in the pending lists and removals only set a flag, so the index loops
 * and references stay valid. compact() then erases flagged entries and merges the pending ones, at
 * the end of the outermost update() or at once when nothing runs. The set of paused targets is
 * shared by updates and timers.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler& Scheduler::instance() {
    static Scheduler scheduler;
    return scheduler;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, SchedulerFunc func) {
    unscheduleUpdate(target);
    // The growing order number breaks ties between equal priorities, so updates that waited in the
    // pending list still land in the order they were scheduled.
    Update u{target, priority, m_nextOrder++, std::move(func)};
    if (m_running) {
        m_pendingUpdates.push_back(std::move(u));
    } else {
        auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), u, [](const Update& a, const Update& b) {
            return a.priority < b.priority || (a.priority == b.priority && a.order < b.order);
        });
        m_updates.insert(pos, std::move(u));
    }
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& u : m_updates)
        if (u.target == target) u.removed = true;
    for (auto& u : m_pendingUpdates)
        if (u.target == target) u.removed = true;
    // Inside a callback the flag alone has to do, since erasing here would shift the entries
    // update() is walking through.
    if (!m_running) compact();
}

bool Scheduler::isUpdateScheduled(Ref* target) const {
    // The pending list counts too, so an update scheduled earlier in the same callback is already
    // reported.
    for (const auto* list : {&m_updates, &m_pendingUpdates})
        for (const auto& u : *list)
            if (u.target == target && !u.removed) return true;
    return false;
}

void Scheduler::schedule(Ref* target, const std::string& key, SchedulerFunc func, double interval, unsigned repeat,
                         double delay) {
    // Flagged timers do not match, so a key unscheduled inside a callback can be scheduled again
    // at once as a new timer, with its own function and delay.
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        for (auto& t : *list) {
            if (t.target == target && t.key == key && !t.removed) {
                t.interval = interval;  // same key: only the interval changes
                return;
            }
        }
    }
    Timer t{target, key, std::move(func), interval, repeat, delay};
    (m_running ? m_pendingTimers : m_timers).push_back(std::move(t));
}

void Scheduler::scheduleOnce(Ref* target, const std::string& key, SchedulerFunc func, double delay) {
    schedule(target, key, std::move(func), 0, 0, delay);
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& t : *list)
            if (t.target == target && t.key == key) t.removed = true;
    if (!m_running) compact();
}

bool Scheduler::isScheduled(Ref* target, const std::string& key) const {
    for (const auto* list : {&m_timers, &m_pendingTimers})
        for (const auto& t : *list)
            if (t.target == target && t.key == key && !t.removed) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    unscheduleUpdate(target);
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& t : *list)
            if (t.target == target) t.removed = true;
    // Dropping the pause as well means that a target scheduled again later starts unpaused.
    m_paused.erase(target);
    if (!m_running) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& u : m_updates) u.removed = true;
    for (auto& u : m_pendingUpdates) u.removed = true;
    for (auto& t : m_timers) t.removed = true;
    for (auto& t : m_pendingTimers) t.removed = true;
    m_paused.clear();
    if (!m_running) compact();
}

void Scheduler::pauseTarget(Ref* target) { m_paused.insert(target); }

void Scheduler::resumeTarget(Ref* target) { m_paused.erase(target); }

// Must not run while m_running is above zero, because it moves the entries of both lists.
void Scheduler::compact() {
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), [](const Update& u) { return u.removed; }),
                    m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const Timer& t) { return t.removed; }),
                   m_timers.end());
    // Each waiting update goes to its sorted place, while timers have no priority and are simply
    // appended.
    for (auto& u : m_pendingUpdates) {
        if (u.removed) continue;
        auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), u, [](const Update& a, const Update& b) {
            return a.priority < b.priority || (a.priority == b.priority && a.order < b.order);
        });
        m_updates.insert(pos, std::move(u));
    }
    m_pendingUpdates.clear();
    for (auto& t : m_pendingTimers)
        if (!t.removed) m_timers.push_back(std::move(t));
    m_pendingTimers.clear();
}

void Scheduler::update(double dt) {
    // Tolerance for sums of 1/60 that fall a hair short of the interval.
    constexpr double EPSILON = 1e-9;
    ++m_running;
    // Index loops: callbacks may append to the pending lists, never to these.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        Update& u = m_updates[i];
        // A paused target's entries are skipped before any time is added, so its timers continue
        // where they stopped.
        if (u.removed || m_paused.count(u.target)) continue;
        SchedulerFunc func = u.func;  // the entry may be removed by its own call
        func(static_cast<float>(dt));
    }
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        if (m_timers[i].removed || m_paused.count(m_timers[i].target)) continue;
        Timer& t = m_timers[i];
        t.elapsed += dt;
        // The first call waits for the delay, later ones for the interval: delay 2 and interval
        // 0.5 give calls at about 2, 2.5 and 3 seconds.
        double due = t.fired ? t.interval : (t.delay > 0 ? t.delay : t.interval);
        if (t.elapsed + EPSILON < due) continue;
        // Saved before the due time is taken off, as the callback receives the whole time
        // gathered, not the remainder.
        double passed = t.elapsed;
        // An every-frame timer starts afresh each call, so its dt is the frame's.
        t.elapsed = due > 0 ? std::max(0.0, t.elapsed - due) : 0;
        if (t.fired) {
            if (t.repeatsLeft != REPEAT_FOREVER) {
                if (t.repeatsLeft == 0) {
                    t.removed = true;
                    continue;
                }
                --t.repeatsLeft;
            }
        }
        t.fired = true;
        // The first call does not use up a repeat, so repeat 2 makes three calls and repeat 0
        // makes one.
        bool last = t.repeatsLeft == 0;
        SchedulerFunc func = t.func;
        // Flagged before the call, so that the callback can schedule the same key again:
        // schedule() passes over the flagged entry and queues a new timer.
        if (last) t.removed = true;
        func(static_cast<float>(passed));
    }
    --m_running;
    // A nested update() leaves the count above zero, so the lists stay put until the outer one
    // ends.
    if (!m_running) compact();
}

}  // namespace engine
