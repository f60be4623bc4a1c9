/*
 * Builds and runs the scene a project is played in: a root sprite the size of the canvas, scaled
 * to fit the viewport, with the background picture, tiles, pen drawing and actors as its children.
 * Children work in canvas units, so a change of viewport only refits the root, while a change of
 * canvas size also moves whatever hangs from the top edge or the centre. Both go through
 * setCanvasSize, which stores the new size before anything reads it. Pixel reads draw the layers
 * into one off-screen target shared by all stages, dropped whenever a stage is made or the canvas
 * size is set. Screenshots use a target of their own and move the root for the time of the
 * drawing.
 */
#include "runtime/Stage.h"

#include <cmath>
#include <map>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "runtime/ActorsLayer.h"
#include "runtime/ColorText.h"
#include "runtime/Costume.h"
#include "runtime/DisplayMath.h"
#include "runtime/DisplayPhysics.h"
#include "runtime/MediaFiles.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/Subsystems.h"
#include "runtime/SpriteObj.h"
#include "runtime/TileLayer.h"
#include "runtime/Watcher.h"

namespace runtime {

const char* const Stage::DESIGN_BACKGROUND = "common/defaultbg.jpg";
const char* const Stage::SCREENSHOT_BACKGROUND = "common/screenshotbg.jpg";
const char* const Stage::BLANK_IMAGE = "blank.png";

namespace {

// The shared canvas-size render target for pixel reads (class-wide).
engine::RenderTexture* s_renderBuffer = nullptr;

// Clearing the pointer makes the next getRenderBuffer create a target at the canvas size of that
// moment. Does nothing when there is none.
void releaseRenderBuffer() {
    if (s_renderBuffer) s_renderBuffer->release();
    s_renderBuffer = nullptr;
}

// The stage's own pictures by the file found. The engine's cache is emptied
// at every reset, and every reset makes a new stage: kept here, they are
// decoded once, not once per reset with the old copy still waiting for its
// release.
engine::Texture* stagePicture(const char* file) {
    static std::map<std::string, engine::RefPtr<engine::Texture>> kept;
    // The full path is the key, so a name that later resolves to another file gets its own entry
    // instead of the old picture.
    std::string full = engine::FileUtils::instance().fullPathForFilename(file);
    auto it = kept.find(full);
    if (it != kept.end()) return it->second.get();
    engine::Texture* texture = engine::TextureCache::instance().addImage(file);
    // Failed loads and names without a path are not kept, so they are tried again at the next
    // call.
    if (texture && !full.empty()) kept.emplace(full, texture);
    return texture;
}

// Shows a picture file on a sprite at the picture's size; false when it
// cannot be read.
bool showPicture(engine::Sprite* sprite, const char* file) {
    QuietFileLookup quiet;
    releaseCachedTexturesAtExit();
    engine::Texture* texture = stagePicture(file);
    if (!texture) return false;
    sprite->setTexture(texture);
    // This also resets the sprite's content size to the picture's, so a caller that wants another
    // size must set it afterwards.
    sprite->setTextureRect(engine::Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    return true;
}

// The engine's caches go with every reset of the runtime.
class StageCachesLifecycle : public RuntimeLifecycle {
public:
    void onReset() override {
        // Pictures held by stagePicture survive this, because its map has references of its own.
        engine::TextureCache::instance().removeAllTextures();
        engine::SpriteFrameCache::instance().removeSpriteFrames();
    }
};

}  // namespace

void installStageCaches(Runtime& runtime) {
    // The runtime gets only a pointer, so the object is static and stays valid after this function
    // returns.
    static StageCachesLifecycle s_lifecycle;
    runtime.addLifecycle(&s_lifecycle);
}

// The shared target may still have the size of an earlier stage's canvas, so a new stage starts
// without one.
Stage::Stage() { releaseRenderBuffer(); }

Stage::~Stage() = default;

bool Stage::init() {
    if (!engine::LayerColor::init(engine::Color4B(0, 0, 0, 0))) return false;
    m_watchers = engine::Array::create();
    engine::Size window = engine::Director::instance().getWinSize();
    // A window without a size yet leaves the viewport at its default values.
    if (window.width > 0 && window.height > 0) {
        m_viewportWidth = window.width;
        m_viewportHeight = window.height;
    }
    setContentSize(engine::Size(float(m_viewportWidth), float(m_viewportHeight)));

    m_root = engine::Sprite::create();
    showPicture(m_root, DESIGN_BACKGROUND);
    // Must come after showPicture, which sets the picture's own size.
    m_root->setContentSize(getViewportSize());
    // Anchored and placed by its centre, so that scaling the root later keeps the canvas in the
    // middle of the viewport.
    m_root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_root->setPosition(float(m_viewportWidth / 2), float(m_viewportHeight / 2));
    addChild(m_root);

    m_backgroundLayer = engine::Sprite::create();
    showPicture(m_backgroundLayer, BLANK_IMAGE);
    m_backgroundLayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_root->addChild(m_backgroundLayer, Z_BACKGROUND);

    m_tileLayer = TileLayer::create();
    m_root->addChild(m_tileLayer, Z_TILES);

    m_actorsLayer = ActorsLayer::create();
    // With anchor and position at zero, the layer's coordinates are the root's own, starting at
    // the bottom-left corner.
    m_actorsLayer->setAnchorPoint(engine::Vec2(0, 0));
    m_actorsLayer->setPosition(0, 0);
    m_root->addChild(m_actorsLayer, Z_ACTORS);

    m_updating = true;
    return true;
}

void Stage::stopUpdates() { m_updating = false; }

void Stage::visit() {
    // Leaves before anything is pushed, so the pushes and pops below stay paired.
    if (!isVisible()) return;
    engine::Renderer& r = engine::Renderer::instance();
    // The root's bounding box is in this node's coordinates, so the node's transform is pushed
    // just while the clip rectangle is set. The clip keeps actors and pictures that reach past the
    // canvas from showing in the rest of the viewport.
    r.pushTransform(nodeToParentTransform());
    r.pushScissorLocal(m_root->boundingBox());
    r.popTransform();
    engine::LayerColor::visit();
    r.popScissor();
}

Stage* Stage::showIn(engine::Node* parent) {
    if (!parent || !Runtime::hasSharedInstance()) return nullptr;
    Stage* current = Runtime::sharedInstance()->getStage();
    // A copy of the list, because removeChild changes the parent's own list during the loop.
    std::vector<engine::Node*> children = parent->getChildren();
    for (engine::Node* child : children) {
        // Stages left over from before are taken out; only the runtime's current one may stay
        // under this parent.
        if (child != current && dynamic_cast<Stage*>(child)) parent->removeChild(child);
    }
    if (current && current->getParent() != parent) {
        // A node has one parent at a time, so it must leave the old one before it is added to the
        // new.
        if (current->getParent()) current->removeFromParent();
        parent->addChild(current);
    }
    return current;
}

void Stage::setDrawContextNode(engine::Node* node) {
    if (m_penNode == node) return;
    // The old pen node goes first; passing null therefore just removes the pen drawing.
    if (m_penNode) m_penNode->removeFromParent();
    m_penNode = node;
    if (node) {
        node->setAnchorPoint(engine::Vec2(0, 0));
        // Puts the pen's origin at the canvas's centre; setCanvasSize repeats this when the size
        // changes.
        node->setPosition(float(m_canvasWidth / 2), float(m_canvasHeight / 2));
        m_root->addChild(node, Z_PEN);
    }
}

// ------------------------------------------------------------------ fitting

void Stage::fitRoot() {
    // The root keeps the canvas's units and only its scale adapts to the viewport, so children
    // need no conversion of their own.
    m_root->setContentSize(getCanvasSize());
    m_root->setScale(float(display::fitScale(m_canvasWidth, m_canvasHeight, m_viewportWidth, m_viewportHeight)));
    m_root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_root->setPosition(float(m_viewportWidth / 2), float(m_viewportHeight / 2));
}

void Stage::setCanvasSize(const engine::Size& size) {
    // Stored first: fitRoot and the node updates below read these fields.
    m_canvasWidth = size.width;
    m_canvasHeight = size.height;
    // The shared target has the old size; the next pixel read makes a new one.
    releaseRenderBuffer();
    fitRoot();
    // With tiles enabled, the background's scale and position are left alone here.
    if (!m_tileLayer->isTilesEnabled()) {
        float pictureHeight = m_backgroundLayer->getContentSize().height;
        // Scaled by height alone: a picture 300 high on a canvas 600 high gets scale 2, and its
        // width follows by the same factor. The test above avoids dividing by zero.
        if (pictureHeight > 0) m_backgroundLayer->setScale(float(m_canvasHeight / pictureHeight));
        m_backgroundLayer->setPosition(float(m_canvasWidth / 2), float(m_canvasHeight / 2));
    }
    m_backgroundLayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (m_penNode) m_penNode->setPosition(float(m_canvasWidth / 2), float(m_canvasHeight / 2));
    m_actorsLayer->setContentSize(getCanvasSize());
    m_actorsLayer->setAnchorPoint(engine::Vec2(0, 0));
    m_actorsLayer->setPosition(0, 0);
    // Actor nodes hang from the stage's top edge (y down), which just moved.
    for (engine::Node* child : m_actorsLayer->getContent()->getChildren()) {
        // The cast skips nodes in the layer that are not actors.
        if (SpriteObj* obj = dynamic_cast<SpriteObj*>(child)) obj->updateNodePosition();
    }
    for (std::size_t i = 0; i < m_watchers->count(); ++i) {
        m_watchers->at<Watcher>(i)->updateNodePosition(m_canvasHeight);
    }
    if (m_tileLayer->isTilesEnabled() && m_tileLayer->getNumRows() > 0 && m_tileLayer->getNumCols() > 0) {
        // Only with at least one row and one column is there a tile map to rebuild bodies for.
        m_tileLayer->resetPhysics();
    }
    DisplayPhysics::get().updateWorld();
}

void Stage::setViewportSize(const engine::Size& size) {
    m_viewportWidth = size.width;
    m_viewportHeight = size.height;
    setContentSize(size);
    // Passing the unchanged canvas size runs the whole layout again, now against the new viewport.
    setCanvasSize(getCanvasSize());
}

// The root is anchored at its centre, so this is the canvas's centre in the stage's coordinates,
// not a corner.
engine::Vec2 Stage::getCanvasPosition() const { return m_root->getPosition(); }

double Stage::getCanvasScale() const { return m_root->getScale(); }

engine::Vec2 Stage::stageToWindow(const engine::Vec2& point) const {
    // Uses the root's actual scale, so converted points agree with what is drawn; windowToStage
    // does the same for the way back.
    display::Point p = display::stageToWindow({point.x, point.y}, getCanvasScale(), m_canvasWidth, m_canvasHeight,
                                              m_viewportWidth, m_viewportHeight);
    return engine::Vec2(float(p.x), float(p.y));
}

engine::Vec2 Stage::windowToStage(const engine::Vec2& point) const {
    display::Point p = display::windowToStage({point.x, point.y}, getCanvasScale(), m_canvasWidth, m_canvasHeight,
                                              m_viewportWidth, m_viewportHeight);
    return engine::Vec2(float(p.x), float(p.y));
}

void Stage::setInitialCanvasSize(const engine::Size& size) {
    // Only remembered; the current canvas keeps its size until setCanvasSize is called.
    m_initialWidth = size.width;
    m_initialHeight = size.height;
}

void Stage::setInitialGravity(double x, double y) {
    m_initialGravityX = x;
    m_initialGravityY = y;
}

// --------------------------------------------------------------- background

void Stage::stageSetBackground(Costume* costume) {
    if (costume) {
        // Kept even without a picture: it is the background asked for.
        m_backgroundCostume = costume;
        engine::Texture* texture = costume->getTexture();
        // Without a picture the one shown before stays, although the costume is already recorded.
        if (!texture) return;
        float pw = float(texture->getPixelsWide());
        float ph = float(texture->getPixelsHigh());
        m_backgroundLayer->setTexture(texture);
        m_backgroundLayer->setTextureRect(engine::Rect(0, 0, pw, ph));
        m_backgroundLayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        if (m_expandCanvas) {
            // Fills the canvas's height; the width follows by the same factor and may be narrower
            // or wider than the canvas. A picture of height 0 gets scale 1 instead of a division
            // by zero.
            m_backgroundLayer->setScale(ph > 0 ? float(m_canvasHeight / ph) : 1.0f);
            m_backgroundLayer->setPosition(float(m_canvasWidth / 2), float(m_canvasHeight / 2));
        } else {
            // Top-left corner at the canvas's top-left corner.
            m_backgroundLayer->setScale(1);
            // The position is that of the picture's centre, with y up. A 200 by 100 picture on a
            // canvas 600 high goes to (100, 550), which puts its top edge at 600. Rounding down
            // keeps odd sizes on whole units.
            m_backgroundLayer->setPosition(std::floor(pw / 2), std::floor(float(m_canvasHeight) - ph / 2));
        }
        m_backgroundCostume = costume;
        return;
    }
    // No costume means the blank picture, stretched to the canvas's height and centred.
    showPicture(m_backgroundLayer, BLANK_IMAGE);
    float ph = m_backgroundLayer->getContentSize().height;
    m_backgroundLayer->setScale(ph > 0 ? float(m_canvasHeight / ph) : 1.0f);
    m_backgroundLayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_backgroundLayer->setPosition(float(m_canvasWidth / 2), float(m_canvasHeight / 2));
    m_backgroundCostume = nullptr;
}

void Stage::stageReset() {
    stageSetBackground(nullptr);
    m_actorsLayer->removeAllChildren();
}

void Stage::stageSetBackgroundColor(const std::string& text) {
    uint32_t rgba = parseColorText(text);
    // The colour is packed with red in the top byte: 0x3366CCFF gives 0x33, 0x66, 0xCC. The lowest
    // byte is ignored and alpha fixed at 255, so the backdrop is opaque.
    uint8_t pixel[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), 255};
    engine::Texture* texture = engine::Texture::createWithRGBA(pixel, 1, 1);
    if (!texture) return;
    // Saved because the texture rectangle below shrinks the root to 1 by 1. The size is put back
    // at the end, which stretches the single pixel over the canvas.
    engine::Size size = m_root->getContentSize();
    m_root->setTexture(texture);
    m_root->setTextureRect(engine::Rect(0, 0, 1, 1));
    m_root->setContentSize(size);
}

// The point is where the picture's centre goes, in the root's coordinates with y up, and it
// replaces the position instead of adding to it.
void Stage::stageSetBackgroundOffset(const engine::Vec2& point) { m_backgroundLayer->setPosition(point); }

engine::Vec2 Stage::stageGetBackgroundPosition() const { return m_backgroundLayer->getPosition(); }

void Stage::useDesignBackground(bool on) {
    // The root's size is the canvas, not the picture, so it is saved around the change of picture.
    engine::Size size = m_root->getContentSize();
    showPicture(m_root, on ? DESIGN_BACKGROUND : SCREENSHOT_BACKGROUND);
    m_root->setContentSize(size);
}

// ------------------------------------------------------- actors, watchers

void Stage::stageAdd(Sprite* sprite) {
    SpriteObj* obj = sprite ? sprite->getSpriteObj() : nullptr;
    // An actor already in the layer is left as it is, so adding twice is harmless.
    if (!obj || obj->getParent() == m_actorsLayer->getContent()) return;
    if (obj->getParent()) obj->removeFromParent();
    // Added with the object's own z-order, so the layering chosen before it joined the stage
    // holds.
    m_actorsLayer->addChild(obj, obj->getZOrder());
    // The node's y depends on the stage's height, which may have changed while the object was off
    // the stage.
    obj->updateNodePosition();
}

void Stage::stageRemove(Sprite* sprite) {
    SpriteObj* obj = sprite ? sprite->getSpriteObj() : nullptr;
    // An object that sits under another parent is not touched.
    if (obj && obj->getParent() == m_actorsLayer->getContent()) m_actorsLayer->removeChild(obj);
}

void Stage::stageRemoveAll() { m_actorsLayer->removeAllChildren(); }

void Stage::addWatcher(Watcher* watcher) {
    if (!watcher || m_watchers->containsObject(watcher)) return;
    m_watchers->addObject(watcher);
    // Watchers go in as overlays, apart from the actors, so getBuffer can draw the actors without
    // them.
    m_actorsLayer->addOverlay(watcher);
    watcher->updateNodePosition(m_canvasHeight);
}

void Stage::removeWatcher(Watcher* watcher) {
    if (!watcher || !m_watchers->containsObject(watcher)) return;
    // The list may hold the last reference; without this one, the watcher could be deleted before
    // its parent is looked at below.
    engine::RefPtr<Watcher> keep(watcher);
    m_watchers->removeObject(watcher);
    if (watcher->getParent() == m_actorsLayer) watcher->removeFromParent();
}

double Stage::getDockedBubbleHeight() const {
    Sprite* background = Runtime::hasSharedInstance() ? Runtime::sharedInstance()->getBackground() : nullptr;
    if (!background || background->getText().empty()) return 0;
    const Bubble& bubble = background->getBubble();
    // The label is never shown, only made to measure the text wrapped at the canvas's width. Text
    // 40 high gives 60; if no label can be made, the 20 of margin alone is returned.
    engine::Label* label = engine::Label::create(background->getText(), bubble.fontName, bubble.fontSize,
                                                 float(m_canvasWidth), engine::TextAlignment::CENTER);
    return label ? label->getContentSize().height + 20 : 20;
}

engine::Vec2 Stage::stageGetAccelPos() const { return m_actorsLayer->getAccelPos(); }

engine::Vec2 Stage::stageGetMousePos() const { return m_actorsLayer->getMousePos(); }

bool Stage::stageIsMouseDown() const { return m_actorsLayer->isMouseDown(); }

// ------------------------------------------------------------------ pixels

engine::RenderTexture* Stage::getRenderBuffer() {
    if (!s_renderBuffer) {
        int w = static_cast<int>(m_canvasWidth);
        int h = static_cast<int>(m_canvasHeight);
        // A side below 1 is raised to 1, so a target is never asked for with an empty size.
        s_renderBuffer = engine::RenderTexture::create(w > 0 ? w : 1, h > 0 ? h : 1);
        // Held by the static pointer across calls; releaseRenderBuffer gives this reference back.
        if (s_renderBuffer) s_renderBuffer->retain();
    }
    return s_renderBuffer;
}

std::vector<uint8_t> Stage::getBuffer(Sprite* sprite, int* width, int* height) {
    SpriteObj* obj = sprite ? sprite->getSpriteObj() : nullptr;
    // The whole canvas is read unless the sprite has a display object, whose clipped bounds then
    // replace it.
    display::Box r{0, 0, m_canvasWidth, m_canvasHeight};
    if (obj) r = obj->spriteGetClippedBounds();
    // Fractions are cut off: a box 20.7 wide is read as 20 pixels.
    int w = static_cast<int>(r.width);
    int h = static_cast<int>(r.height);
    // Both sizes are reported as 0 when either is, so a 30 by 0 box gives 0 and 0, matching the
    // empty result.
    if (width) *width = w > 0 && h > 0 ? w : 0;
    if (height) *height = w > 0 && h > 0 ? h : 0;
    if (w < 1 || h < 1) return {};
    engine::RenderTexture* target = getRenderBuffer();
    if (!target) return {};
    // The target is shared between reads and still holds the last drawing.
    target->clear(0, 0, 0, 0);
    bool wasVisible = obj && obj->isVisible();
    // The actor is hidden so that the pixels are what lies around and behind it, not its own.
    // There is no return between here and the line that restores its visibility.
    if (obj) obj->setVisible(false);
    target->begin();
    // Layers are visited directly and not through the root, so the viewport scale and the root's
    // own picture stay out and one canvas unit is one pixel.
    m_backgroundLayer->visit();
    if (m_penNode) m_penNode->visit();
    // Bubbles and watchers are no colours of the stage.
    m_actorsLayer->visitActors();
    target->end();
    if (obj) obj->setVisible(wasVisible);
    return target->readPixels(static_cast<int>(r.x), static_cast<int>(r.y), w, h);
}

engine::RenderTexture* Stage::saveScreenshot() {
    int w = static_cast<int>(m_canvasWidth);
    int h = static_cast<int>(m_canvasHeight);
    engine::RenderTexture* shot = engine::RenderTexture::create(w > 0 ? w : 1, h > 0 ? h : 1);
    // Checked before the root is changed, so there is nothing to restore on failure.
    if (!shot) return nullptr;
    engine::Vec2 position = m_root->getPosition();
    float scale = m_root->getScale();
    useDesignBackground(false);
    // At scale 1 and centred, the root covers the target exactly: for an 800 by 600 canvas its
    // centre goes to (400, 300), whatever the viewport's size.
    m_root->setScale(1);
    m_root->setPosition(float(m_canvasWidth / 2), float(m_canvasHeight / 2));
    shot->beginWithClear(1, 1, 1, 1);
    m_root->visit();
    shot->end();
    useDesignBackground(true);
    // Puts back the fit to the viewport saved above, so the stage on screen stays where it was.
    m_root->setPosition(position);
    m_root->setScale(scale);
    // Not retained here, unlike the shared target, so a caller that keeps the picture must hold
    // its own reference.
    return shot;
}

}  // namespace runtime
