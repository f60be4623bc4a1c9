#pragma once
// What a subsystem plugged into the runtime hears of its life. Each
// subsystem registers one object at start-up (runtime/Subsystems.cpp) and
// overrides what it needs; the runtime calls them in registration order.
// What a subsystem answers or provides goes through a seam of its own
// instead (DisplayPhysics, StageViewer, DeviceSeam, the watcher refreshers,
// the frame's phases).

namespace runtime {

class RuntimeLifecycle {
public:
    virtual ~RuntimeLifecycle() = default;
    // The runtime empties for the next project (before "stopped" is sent).
    virtual void onReset() {}
    // A stop left no script running: sounds and the world stop.
    virtual void onStop() {}
    // A full stop's clean-up begins: the project goes back to how it was.
    virtual void onCleanup() {}
    // Around the script turns of a frame (not called in an idle frame).
    virtual void beforeTurns() {}
    virtual void afterTurns() {}
};

}  // namespace runtime
