#include "runtime/Stage.h"

#include "runtime/Costume.h"
#include "runtime/TileLayer.h"
#include "runtime/Watcher.h"

namespace runtime {

Stage::Stage() = default;

bool Stage::init() {
    m_watchers = engine::Array::create();
    m_tileLayer = TileLayer::create();
    if (!m_tileLayer) return false;
    m_tileLayer->retain();
    return true;
}

Stage::~Stage() {
    if (m_tileLayer) m_tileLayer->release();
}

void Stage::addWatcher(Watcher* watcher) {
    if (watcher && !m_watchers->containsObject(watcher)) m_watchers->addObject(watcher);
}

void Stage::removeWatcher(Watcher* watcher) { m_watchers->removeObject(watcher); }

void Stage::setCanvasSize(double width, double height) {
    m_canvasWidth = width;
    m_canvasHeight = height;
}

void Stage::setViewportSize(double width, double height) {
    m_viewportWidth = width;
    m_viewportHeight = height;
}

void Stage::setInitialCanvasSize(double width, double height) {
    m_initialWidth = width;
    m_initialHeight = height;
}

void Stage::setInitialGravity(double x, double y) {
    m_initialGravityX = x;
    m_initialGravityY = y;
}

void Stage::stageAdd(Sprite* sprite) {
    // Display objects join the actors layer with the stage display.
    (void)sprite;
}

void Stage::stageRemove(Sprite* sprite) { (void)sprite; }

void Stage::stageSetBackground(Costume* costume) { m_backgroundCostume = costume; }

}  // namespace runtime
