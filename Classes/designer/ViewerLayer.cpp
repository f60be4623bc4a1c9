#include "designer/ViewerLayer.h"

#include <cmath>

#include "designer/StageBridge.h"
#include "engine/Renderer.h"
#include "runtime/Runtime.h"
#include "runtime/StageViewer.h"

namespace editor {

namespace {
ViewerLayer* s_viewer = nullptr;  // retained

// A level change makes a new stage: the viewer that showed the old one
// shows the new one.
class ViewerSeam : public runtime::StageViewer {
public:
    engine::Ref* getViewerLayer() override { return s_viewer && s_viewer->getParent() ? s_viewer : nullptr; }
    void resetViewerLayer(engine::Ref* layer) override {
        if (layer && layer == s_viewer) s_viewer->reset();
    }
};
ViewerSeam s_seam;
}  // namespace

ViewerLayer* ViewerLayer::sharedInstance() {
    if (!s_viewer) {
        s_viewer = engine::make<ViewerLayer>();
        if (s_viewer) s_viewer->retain();
    }
    return s_viewer;
}

void ViewerLayer::purgeSharedInstance() {
    if (!s_viewer) return;
    s_viewer->removeFromParent();
    s_viewer->release();
    s_viewer = nullptr;
}

bool ViewerLayer::init() {
    if (!engine::LayerColor::init(engine::Color4B(0, 0, 0, 255))) return false;
    // Fades of the panel reach what it shows; its black would turn its
    // children black if the colour cascaded too.
    setCascadeColorEnabled(false);
    setCascadeOpacityEnabled(true);
    runtime::Runtime::sharedInstance()->addRuntimeListener(this);
    runtime::StageViewer::set(&s_seam);
    return true;
}

ViewerLayer::~ViewerLayer() {
    if (runtime::StageViewer::isInstalled() && &runtime::StageViewer::get() == &s_seam) runtime::StageViewer::set(nullptr);
    if (!runtime::Runtime::hasSharedInstance()) return;
    runtime::Runtime::sharedInstance()->removeRuntimeListener(this);
}

void ViewerLayer::addToParent(engine::Node* node, int z) {
    if (!node) return;
    retain();  // removing it from its parent must not end it
    removeFromParent();
    node->addChild(this, z);
    release();
}

void ViewerLayer::setPanelSize(const engine::Size& size) {
    if (size.width == getContentSize().width && size.height == getContentSize().height) return;
    stage_bridge::setViewportSize(size);
    setContentSize(size);
}

void ViewerLayer::reset() {
    removeAllChildren();
    stage_bridge::showStage(this, getContentSize());
}

void ViewerLayer::visit() {
    if (!isVisible()) return;
    // The panel's rectangle on screen: its world origin and the product of
    // the scales of it and its ancestors; a mirrored axis starts at the
    // other edge.
    float sx = 1, sy = 1;
    for (const engine::Node* n = this; n; n = n->getParent()) {
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    engine::Vec2 origin = convertToWorldSpace(engine::Vec2(0, 0));
    float w = getContentSize().width * sx, h = getContentSize().height * sy;
    if (w < 0) {
        origin.x += w;
        w = -w;
    }
    if (h < 0) {
        origin.y += h;
        h = -h;
    }
    engine::Renderer& r = engine::Renderer::instance();
    r.pushScissor(engine::Rect(origin.x, origin.y, w, h));
    engine::LayerColor::visit();
    r.popScissor();
}

void ViewerLayer::runtimeEvent(const char* event, const char* subject, const char* detail) {
    (void)event, (void)subject, (void)detail;
    if (!m_allowEdit) return;
}

}  // namespace editor
