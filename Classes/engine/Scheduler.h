#pragma once
// Per-frame updates, interval timers and one-shot timers of targets.
//
// Targets are not retained: an object that schedules itself unschedules in
// its clean-up (nodes do it when they leave the scene or die). Scheduling and
// unscheduling from inside a callback is safe: additions run from the next
// update on, removals take effect at once.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float dt)>;

class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    static Scheduler& instance();

    // Called once per frame with every target's per-frame update, lower
    // priority first, then in order of scheduling. One update per target.
    void scheduleUpdate(Ref* target, int priority, SchedulerFunc func);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(Ref* target) const;

    // A timer: first call after `delay` (or after `interval` when delay is 0),
    // then every `interval` seconds (0 = every frame), `repeat` more times.
    // Scheduling the same key again replaces the interval.
    void schedule(Ref* target, const std::string& key, SchedulerFunc func, double interval,
                  unsigned repeat = REPEAT_FOREVER, double delay = 0);
    void scheduleOnce(Ref* target, const std::string& key, SchedulerFunc func, double delay);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(Ref* target, const std::string& key) const;

    // Member-selector forms: the selector itself is the key.
    template <class T>
    void schedule(T* target, void (T::*selector)(float), double interval,
                  unsigned repeat = REPEAT_FOREVER, double delay = 0) {
        schedule(target, selectorKey(selector), [target, selector](float dt) { (target->*selector)(dt); },
                 interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(T* target, void (T::*selector)(float), double delay) {
        scheduleOnce(target, selectorKey(selector), [target, selector](float dt) { (target->*selector)(dt); }, delay);
    }
    template <class T>
    void unschedule(T* target, void (T::*selector)(float)) { unschedule(target, selectorKey(selector)); }
    template <class T>
    bool isScheduled(T* target, void (T::*selector)(float)) const { return isScheduled(target, selectorKey(selector)); }

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const { return m_paused.count(target) != 0; }

    // Runs one frame: updates by priority, then timers.
    void update(double dt);

    template <class S>
    static std::string selectorKey(S selector) {
        char bytes[sizeof(S)];
        std::memcpy(bytes, &selector, sizeof(S));
        return std::string("sel:") + std::string(bytes, sizeof(S));
    }

private:
    Scheduler() = default;

    struct Update {
        Ref* target;
        int priority;
        uint64_t order;
        SchedulerFunc func;
        bool removed = false;
    };
    struct Timer {
        Ref* target;
        std::string key;
        SchedulerFunc func;
        double interval;
        unsigned repeatsLeft;
        double delay;
        double elapsed = 0;
        bool fired = false;
        bool removed = false;
    };

    void compact();

    std::vector<Update> m_updates;
    std::vector<Timer> m_timers;
    std::vector<Update> m_pendingUpdates;
    std::vector<Timer> m_pendingTimers;
    std::unordered_set<Ref*> m_paused;
    uint64_t m_nextOrder = 0;
    int m_running = 0;
};

}  // namespace engine
