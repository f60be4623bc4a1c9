#pragma once
// The director: window and design size, the scene stack and the frame.
//
// One frame runs the phases of engine/Frame.h in order: the input posted
// since the last frame (handed to the input sink), the work other threads
// handed over (runOnMainThread), the reply slot, the actions, the program
// slot, the scheduler's updates and timers, the scene switch, the drawing,
// then the autorelease pool drain. A paused director skips the actions, the
// program and the updates.
//
// Fitting is "show all" by height: one scale = window pixel height / design
// height, and the design width follows the window's shape (no letterbox).

#include <functional>
#include <mutex>
#include <vector>

#include "engine/Frame.h"
#include "engine/Geometry.h"
#include "engine/InputEvents.h"

namespace engine {

class ActionStepper;
class Scene;

class Director {
public:
    static Director& instance();

    // --- window and design size -----------------------------------------
    // The window's size in pixels; makes the framebuffer.
    void setWindowSize(int widthPx, int heightPx);
    Size getWindowSizeInPixels() const { return Size(float(m_widthPx), float(m_heightPx)); }
    // The design height in points (640 for the app's screens, 768 in play mode).
    void setDesignHeight(float height);
    float getDesignHeight() const { return m_designHeight; }
    // Runs the fitting again (after a design or window change).
    void reapplyDesignResolution();
    // The window in design points (the width follows the window's shape).
    Size getWinSize() const { return m_winSize; }
    Size getVisibleSize() const { return m_winSize; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Window pixels per design point.
    float getContentScale() const { return m_scale; }

    // --- scenes ---------------------------------------------------------
    void runWithScene(Scene* scene);       // the first scene
    void replaceScene(Scene* scene);       // the running one is cleaned up
    void pushScene(Scene* scene);          // the running one waits below
    void popScene();                       // back to the one below; ends with none left
    void popToRootScene();
    Scene* getRunningScene() const { return m_runningScene; }
    std::size_t getSceneCount() const { return m_scenes.size(); }
    // Leaves every scene at the next frame and stops the loop.
    void end();
    // A stopped loop runs no frame (mainLoop returns at once).
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // A paused director draws but runs no actions, updates or timers.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }

    // --- the frame ------------------------------------------------------
    // Runs one frame; dt is measured on the engine clock (1/60 s virtual).
    void mainLoop();
    // Runs one frame with a given dt.
    void drawFrame(float dt);
    float getDeltaTime() const { return m_dt; }
    unsigned long getTotalFrames() const { return m_frames; }
    void setClearColor(const Color4F& color) { m_clearColor = color; }
    // Draws every frame but, when off, paints no pixel of the window.
    void setPaintingEnabled(bool on);
    bool isPaintingEnabled() const;

    // Runs fn on the main thread in the next frame's handover phase (any
    // thread). The one way for other threads to reach engine objects: fn
    // carries plain data and runs on the main thread.
    void runOnMainThread(std::function<void()> fn);

    // Fills an open slot of the frame (REPLY, PROGRAM) with its handler; an
    // empty function empties it. Slots are wiring: reset() keeps them.
    void setFrameSlot(FramePhase slot, std::function<void(float dt)> handler);
    bool hasFrameSlot(FramePhase slot) const;
    // The phase running now; RELEASE between frames.
    FramePhase getCurrentPhase() const { return m_phase; }
    bool isInFrame() const { return m_inFrame; }

    // --- seams ----------------------------------------------------------
    void setInputSink(InputSink* sink) { m_inputSink = sink; }
    InputSink* getInputSink() const { return m_inputSink; }
    // Queues an event for the next frame (any thread).
    void postInput(const InputEvent& event);
    void setActionStepper(ActionStepper* stepper) { m_actions = stepper; }
    ActionStepper* getActionStepper() const { return m_actions; }

    // Forgets scenes, queues and seams (tests start from a clean director).
    void reset();

private:
    Director();
    void setNextScene();
    void purge();

    int m_widthPx = 0, m_heightPx = 0;
    float m_designHeight = 768;
    float m_scale = 1;
    Size m_winSize;

    std::vector<Scene*> m_scenes;  // retained
    Scene* m_runningScene = nullptr;  // retained
    Scene* m_nextScene = nullptr;     // not retained (held by m_scenes)
    bool m_sendCleanupToScene = false;
    bool m_purgePending = false;
    bool m_animating = true;
    bool m_paused = false;

    float m_dt = 0;
    double m_lastMs = -1;
    unsigned long m_frames = 0;
    Color4F m_clearColor{0, 0, 0, 1};

    std::mutex m_queueLock;
    std::vector<std::function<void()>> m_mainQueue;
    std::vector<InputEvent> m_input;

    InputSink* m_inputSink = nullptr;
    ActionStepper* m_actions = nullptr;

    std::function<void(float)> m_slots[FRAME_PHASE_COUNT];
    FramePhase m_phase = FramePhase::RELEASE;
    bool m_inFrame = false;
};

}  // namespace engine
