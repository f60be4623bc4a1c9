#include "runtime/HeadlessStage.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "runtime/Stage.h"

namespace runtime {

namespace {

// A frame that runs nothing but the scene switch and the drawing, painted
// or not.
void pausedFrame(bool paint) {
    engine::Director& director = engine::Director::instance();
    bool paused = director.isPaused();
    bool painting = director.isPaintingEnabled();
    director.pause();
    director.setPaintingEnabled(paint);
    director.drawFrame(0);
    director.setPaintingEnabled(painting);
    if (!paused) director.resume();
}

}  // namespace

HeadlessStage::HeadlessStage() : m_scene(engine::Scene::create()) {}

HeadlessStage::~HeadlessStage() = default;

void HeadlessStage::show() {
    engine::Director& director = engine::Director::instance();
    engine::Scene* running = director.getRunningScene();
    if (!running) {
        director.runWithScene(m_scene);
        // A scene starts running at a frame's scene switch: one frame that
        // runs nothing (and paints nothing), so that the next one already
        // drives the stage.
        pausedFrame(false);
        running = m_scene;
    }
    Stage::showIn(running);
}

void HeadlessStage::step(bool paint) {
    show();
    engine::Director& director = engine::Director::instance();
    bool painting = director.isPaintingEnabled();
    director.setPaintingEnabled(paint);
    director.drawFrame(float(engine::Clock::FRAME_INTERVAL));
    director.setPaintingEnabled(painting);
    engine::Clock& clock = engine::Clock::instance();
    if (clock.isVirtual()) clock.advanceFrame();
}

void HeadlessStage::redraw() {
    show();
    pausedFrame(engine::Director::instance().isPaintingEnabled());
}

}  // namespace runtime
