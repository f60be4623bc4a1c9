/*
 * Scene calls change the retained stack at once but only note the wanted scene in m_nextScene; the
 * exit and enter callbacks wait until drawFrame() reaches its switch step, so no scene is torn
 * down by these calls while its own update runs. mainLoop() measures dt and hands it to
 * drawFrame(), which drains the two queues, steps the program, switches scenes and draws. The
 * stack and m_runningScene hold separate references, which lets a scene leave the stack and still
 * live until it has exited. Only the two queues are guarded by the lock; the other state is not.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/ActionStepper.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Texture.h"

namespace engine {

Director& Director::instance() {
    static Director director;
    return director;
}

Director::Director() { setWindowSize(1024, 768); }

void Director::setWindowSize(int widthPx, int heightPx) {
    // At least one pixel each way keeps the scale above zero, since the fitting divides by it.
    m_widthPx = std::max(widthPx, 1);
    m_heightPx = std::max(heightPx, 1);
    reapplyDesignResolution();
}

void Director::setDesignHeight(float height) {
    // A height of zero or less is ignored and the old one stays, because the scale is a division
    // by this value.
    if (height > 0) m_designHeight = height;
    reapplyDesignResolution();
}

void Director::reapplyDesignResolution() {
    // A 1024 x 768 window with design height 640 gives scale 768 / 640 = 1.2 and a design width of
    // 1024 / 1.2, about 853.3 points.
    m_scale = float(m_heightPx) / m_designHeight;
    m_winSize = Size(float(m_widthPx) / m_scale, m_designHeight);
    Renderer& r = Renderer::instance();
    Texture* fb = r.getWindowTexture();
    // The window is set up again only when its pixel size or scale differs, so repeated calls with
    // the same values leave the present framebuffer alone.
    if (!fb || fb->getPixelsWide() != m_widthPx || fb->getPixelsHigh() != m_heightPx || r.getWindowScale() != m_scale)
        r.setWindow(m_widthPx, m_heightPx, m_scale);
}

// --- scenes ------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // The stack is tested too, because a scene pushed before the first frame is not yet the
    // running one.
    if (m_runningScene || !m_scenes.empty()) {
        log("director: a scene runs already; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (m_scenes.empty()) {
        pushScene(scene);
        return;
    }
    // Retaining first matters when the scene is already on top: releasing first could destroy it.
    // The outgoing scene, if running, survives this release through the reference m_runningScene
    // holds.
    scene->retain();
    m_scenes.back()->release();
    m_scenes.back() = scene;
    m_sendCleanupToScene = true;
    m_nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    m_scenes.push_back(scene);
    // The covered scene stays on the stack and will be entered again, so it gets onExit() without
    // cleanup().
    m_sendCleanupToScene = false;
    m_nextScene = scene;
}

void Director::popScene() {
    if (m_scenes.empty()) return;
    m_scenes.back()->release();
    m_scenes.pop_back();
    // Popping the last scene leaves nothing to switch to. m_nextScene may still name the scene
    // just released, but the purge requested here clears it before the switch step reads it.
    if (m_scenes.empty()) {
        end();
        return;
    }
    m_sendCleanupToScene = true;
    m_nextScene = m_scenes.back();
}

void Director::popToRootScene() {
    if (m_scenes.size() <= 1) return;
    while (m_scenes.size() > 1) {
        m_scenes.back()->release();
        m_scenes.pop_back();
    }
    m_sendCleanupToScene = true;
    m_nextScene = m_scenes.back();
}

void Director::end() { m_purgePending = true; }

void Director::setNextScene() {
    Scene* next = m_nextScene;
    // Cleared before any callback runs, so a scene change requested from onExit() or onEnter() is
    // kept for the next frame.
    m_nextScene = nullptr;
    // A push undone by a pop within one frame ends here: the running scene sees neither exit nor
    // enter.
    if (next == m_runningScene) return;
    if (m_runningScene) {
        m_runningScene->onExit();
        if (m_sendCleanupToScene) m_runningScene->cleanup();
        // This drops the director's own reference, so it must follow the exit and cleanup calls;
        // it may be the last one.
        m_runningScene->release();
    }
    m_runningScene = next;
    if (next) {
        next->retain();
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::purge() {
    m_purgePending = false;
    m_nextScene = nullptr;
    // The running scene is taken down while the stack still holds its scenes; those waiting below
    // get only a release, with no further callbacks.
    if (m_runningScene) {
        m_runningScene->onExit();
        m_runningScene->cleanup();
        m_runningScene->release();
        m_runningScene = nullptr;
    }
    for (Scene* s : m_scenes) s->release();
    m_scenes.clear();
    m_animating = false;
}

// --- the frame ---------------------------------------------------------------

void Director::mainLoop() {
    if (!m_animating) {
        AutoreleasePool::current().clear();
        return;
    }
    double now = Clock::instance().nowMs();
    // A negative m_lastMs marks the first frame, which has no earlier time to measure from and
    // takes the clock's nominal interval. Later frames turn milliseconds into seconds: 16 ms gives
    // 0.016.
    float dt = m_lastMs < 0 ? float(Clock::instance().getFrameInterval()) : float((now - m_lastMs) / 1000.0);
    if (dt < 0) dt = 0;
    m_lastMs = now;
    drawFrame(dt);
}

void Director::drawFrame(float dt) {
    m_dt = dt;
    m_inFrame = true;
    auto enter = [this](FramePhase phase) { m_phase = phase; };
    auto runSlot = [this, dt](FramePhase slot) {
        m_phase = slot;
        const auto& handler = m_slots[static_cast<std::size_t>(slot)];
        if (handler) handler(dt);
    };

    std::vector<std::function<void()>> work;
    std::vector<InputEvent> input;
    {
        // Swapping empties both queues under a short lock, and the handlers run after it is
        // released. Work that calls runOnMainThread() or postInput() therefore cannot deadlock,
        // and what it adds waits for the next frame.
        std::lock_guard<std::mutex> lock(m_queueLock);
        work.swap(m_mainQueue);
        input.swap(m_input);
    }
    enter(FramePhase::INPUT);
    if (!input.empty() && m_inputSink) m_inputSink->dispatchInput(input);
    enter(FramePhase::HANDOVER);
    for (auto& fn : work) fn();
    runSlot(FramePhase::REPLY);

    // Read after the input, handover and reply steps, so a pause() made in one of them already
    // holds for this frame.
    if (!m_paused) {
        enter(FramePhase::ACTIONS);
        if (m_actions) m_actions->update(dt);
        runSlot(FramePhase::PROGRAM);
        enter(FramePhase::UPDATES);
        Scheduler::instance().update(dt);
    }

    enter(FramePhase::SCENE_SWITCH);
    // Purging comes first because it drops m_nextScene, so a pending end() wins over a scene
    // change asked for in the same frame.
    if (m_purgePending) purge();
    if (m_nextScene) setNextScene();

    enter(FramePhase::DRAW);
    Renderer& r = Renderer::instance();
    r.resetDrawCount();
    r.clear(m_clearColor);
    if (m_runningScene) m_runningScene->visit();

    ++m_frames;
    enter(FramePhase::RELEASE);
    // Drained after drawing, so autoreleased objects made earlier in the frame last through it.
    AutoreleasePool::current().clear();
    m_inFrame = false;
}

void Director::setFrameSlot(FramePhase slot, std::function<void(float dt)> handler) {
    if (!isOpenFramePhase(slot)) {
        log("director: %s is the engine's own phase, not a slot", framePhaseName(slot));
        return;
    }
    m_slots[static_cast<std::size_t>(slot)] = std::move(handler);
}

// False for the engine's own phases, since setFrameSlot() refuses to fill them.
bool Director::hasFrameSlot(FramePhase slot) const { return bool(m_slots[static_cast<std::size_t>(slot)]); }

const char* framePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::INPUT: return "input";
        case FramePhase::HANDOVER: return "handover";
        case FramePhase::REPLY: return "reply";
        case FramePhase::ACTIONS: return "actions";
        case FramePhase::PROGRAM: return "program";
        case FramePhase::UPDATES: return "updates";
        case FramePhase::SCENE_SWITCH: return "scene switch";
        case FramePhase::DRAW: return "draw";
        case FramePhase::RELEASE: return "release";
    }
    // Reached by a value outside the listed phases, so callers that print the name get a string
    // and not null.
    return "?";
}

void Director::setPaintingEnabled(bool on) { Renderer::instance().setPaintingEnabled(on); }

bool Director::isPaintingEnabled() const { return Renderer::instance().isPaintingEnabled(); }

void Director::runOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_mainQueue.push_back(std::move(fn));
}

void Director::postInput(const InputEvent& event) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_input.push_back(event);
}

void Director::reset() {
    // Must precede the assignments below: purge() stops the loop, and m_animating is set back to
    // true afterwards.
    purge();
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_mainQueue.clear();
        m_input.clear();
    }
    m_inputSink = nullptr;
    m_actions = nullptr;
    m_animating = true;
    m_paused = false;
    m_lastMs = -1;
    m_frames = 0;
    m_clearColor = Color4F(0, 0, 0, 1);
    Renderer::instance().setPaintingEnabled(true);
}

}  // namespace engine
