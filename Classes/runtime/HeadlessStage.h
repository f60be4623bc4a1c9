#pragma once
// Frames of the running project without a window: the runtime's stage is
// shown in the running scene (a scene of its own when none runs), and each
// step is one
// whole director frame (input, actions, the runtime's phases, updates and
// timers, drawing, the pool drain), so a headless run goes through the same
// frame as a window. The clock moves on by one frame after each step when
// it is virtual.

#include "engine/Ref.h"

namespace engine {
class Scene;
}

namespace runtime {

class HeadlessStage {
public:
    HeadlessStage();
    ~HeadlessStage();
    HeadlessStage(const HeadlessStage&) = delete;
    HeadlessStage& operator=(const HeadlessStage&) = delete;

    // The running scene (ours when none runs) holds the runtime's stage
    // now (a reset or a level change makes a new one).
    void show();
    // One frame, painted or only visited; the clock moves on after it.
    void step(bool paint);
    // The frame drawn again, painted when painting is on, without running
    // anything (actions, the runtime's phases, updates and timers are skipped).
    void redraw();

    engine::Scene* getScene() const { return m_scene; }

private:
    engine::RefPtr<engine::Scene> m_scene;
};

}  // namespace runtime
