/*
 * Routes child operations to an inner content node, draws in a fixed order and turns touches into
 * runtime events. The touch handlers store the finger's place in m_mousePos first, and the area
 * check and hit test read it from there, so they must run after updateMousePos. m_touches and
 * m_dragged follow a finger from its start to its lift, and onExit empties both. Bubbles are drawn
 * outside the content node's transform, so the scroll is handed to their placing.
 */
#include "runtime/ActorsLayer.h"

#include <cmath>

#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"
#include "runtime/BubbleDrawing.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"

namespace runtime {

namespace {

// Copies only the look. The font fields go to the placing calls, which lay out the label.
bubbles::Paint paintOf(const Bubble& bubble) {
    bubbles::Paint paint;
    paint.shape = bubble.shape;
    paint.borderColor = bubble.borderColor;
    paint.fillColor = bubble.fillColor;
    paint.textColor = bubble.textColor;
    paint.lineWidth = bubble.lineWidth;
    return paint;
}

// Whether the actor's own pixel under a stage point is not transparent. An
// actor drawn outside the canvas (a tile world) has no pixels to ask, and
// its box answers alone.
bool opaqueAt(SpriteObj* obj, const engine::Vec2& point) {
    const uint8_t* pixels = obj->getBuffer();
    if (!pixels) return true;
    const display::Box clipped = obj->spriteGetClippedBounds();
    // Rounding down, not towards zero, keeps a point just left of or above the box at a negative
    // index. A point at x 12.7 over a box starting at 10 falls in column 2.
    const int col = int(std::floor(point.x)) - int(clipped.x);
    const int row = int(std::floor(point.y)) - int(clipped.y);
    // A point the buffer doesn't cover counts as opaque, so the box's answer stands.
    if (col < 0 || row < 0 || col >= obj->getBufferWidth() || row >= obj->getBufferHeight()) return true;
    // Four bytes a pixel with alpha last: column 2 of row 1 in a buffer 10 wide reads byte (10 +
    // 2) * 4 + 3 = 51.
    return pixels[(std::size_t(row) * obj->getBufferWidth() + col) * 4 + 3] != 0;
}

}  // namespace

bool ActorsLayer::init() {
    if (!engine::InputLayer::init()) return false;
    m_touches = engine::Array::create();
    m_content = engine::Node::create();
    m_content->setAnchorPoint(engine::Vec2(0, 0));
    m_content->setPosition(0, 0);
    // The content node starts at the layer's size, and setContentSize keeps the two equal
    // afterwards.
    m_content->setContentSize(getContentSize());
    engine::Node::addChild(m_content, 0, CONTENT_TAG);
    setTouchPriority(engine::TouchDispatcher::ACTORS_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setAccelerometerEnabled(true);
    setKeypadEnabled(true);
    return true;
}

// ---- children: all go to the content node ----

void ActorsLayer::addChild(engine::Node* child, int zOrder, int tag) {
    // The content node itself must go on the layer, or it would be added to itself. Until init has
    // made it, children go there too.
    if (!m_content || child == m_content) {
        engine::Node::addChild(child, zOrder, tag);
        return;
    }
    m_content->addChild(child, zOrder, tag);
}

void ActorsLayer::removeChild(engine::Node* child, bool cleanup) {
    // Only a node that really hangs under the content node is removed there. Others, such as the
    // overlays, are left to the base class.
    if (m_content && child != m_content && child && child->getParent() == m_content) {
        m_content->removeChild(child, cleanup);
        return;
    }
    engine::Node::removeChild(child, cleanup);
}

void ActorsLayer::removeAllChildrenWithCleanup(bool cleanup) {
    // Takes away the actors but leaves the content node and the overlays in place.
    if (m_content) m_content->removeAllChildrenWithCleanup(cleanup);
}

void ActorsLayer::reorderChild(engine::Node* child, int zOrder) {
    if (m_content && child && child->getParent() == m_content) m_content->reorderChild(child, zOrder);
    else engine::Node::reorderChild(child, zOrder);
}

void ActorsLayer::sortAllChildren() {
    if (m_content) m_content->sortAllChildren();
}

// This and the next two lookups use the content node without a null test, so init must have run.
engine::Node* ActorsLayer::getChildByTag(int tag) const { return m_content->getChildByTag(tag); }

const std::vector<engine::Node*>& ActorsLayer::getChildren() const { return m_content->getChildren(); }

void ActorsLayer::removeChildByTag(int tag, bool cleanup) { m_content->removeChildByTag(tag, cleanup); }

void ActorsLayer::setContentSize(const engine::Size& size) {
    engine::InputLayer::setContentSize(size);
    if (m_content) m_content->setContentSize(size);
}

// ---- drawing ----

void ActorsLayer::addOverlay(engine::Node* node) {
    // The content node is refused because it has to stay the layer's first child. A node already
    // on the layer keeps its place, and one under another parent is detached first.
    if (!node || node == m_content || node->getParent() == this) return;
    if (node->getParent()) node->removeFromParent();
    // Above the content node (z 0), so it comes after it.
    engine::Node::addChild(node, 1, node->getTag());
}

void ActorsLayer::visit() {
    if (!isVisible()) return;
    updateDisplayedColorAndOpacity();
    engine::Renderer& renderer = engine::Renderer::instance();
    renderer.pushTransform(nodeToParentTransform());
    // The override sorts the actors inside the content node, not the layer's own children.
    sortAllChildren();
    // The content node is the first child: every overlay has a higher z.
    visitChildren(0, 1);
    // Runs after the content node has taken its own transform off, which is why draw() has to pass
    // the scroll along.
    draw();
    // Uses m_children because getChildren() answers with the content node's list.
    visitChildren(1, m_children.size());
    renderer.popTransform();
}

void ActorsLayer::visitActors() {
    if (!isVisible() || !m_content) return;
    updateDisplayedColorAndOpacity();
    engine::Renderer& renderer = engine::Renderer::instance();
    // Pushes the same transform as visit(), so the actors land in the same places.
    renderer.pushTransform(nodeToParentTransform());
    m_content->visit();
    renderer.popTransform();
}

void ActorsLayer::draw() {
    if (!Runtime::hasSharedInstance()) return;
    Runtime* rt = Runtime::sharedInstance();
    Stage* stage = rt->getStage();
    // Bubbles are placed against the stage's size, so without a stage none is drawn.
    if (!stage) return;
    const double W = stage->getWidth(), H = stage->getHeight();

    if (Sprite* background = rt->getBackground()) {
        // An empty text means there is no bubble, here and for the actors below.
        if (!background->getText().empty()) {
            bubbles::Placed placed =
                bubbles::placeStageBubble(background->getText(), background->getBubble().fontSize, W, H);
            _drawBubble(placed.label, placed.position, 0, background->getBubble());
        }
    }
    const engine::Vec2 scroll = m_content ? m_content->getPosition() : engine::Vec2();
    for (int i = 0; i < rt->getSpriteCount(); ++i) {
        Sprite* actor = rt->getSprite(i);
        SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
        // Hiding an actor hides its bubble as well, though its text is kept.
        if (!obj || !obj->spriteIsVisible() || actor->getText().empty()) continue;
        const Bubble& bubble = actor->getBubble();
        bubbles::TextStyle style;
        style.fontSize = bubble.fontSize;
        style.fontName = bubble.fontName;
        style.widthPercent = bubble.widthPercent;
        bubbles::Placed placed =
            bubbles::placeActorBubble(actor->getText(), style, obj->spriteGetBounds(), W, H, scroll);
        _drawBubble(placed.label, placed.position, placed.tailSide, bubble);
    }
}

void ActorsLayer::_drawBubble(engine::Label* label, const engine::Vec2& position, int tailSide,
                              const Bubble& bubble) {
    bubbles::drawBubble(label, position, tailSide, paintOf(bubble));
}

// ---- touches ----

Sprite* ActorsLayer::hitTest(bool draggableOnly, bool byPixels) const {
    Runtime* rt = Runtime::sharedInstance();
    Sprite* hit = nullptr;
    int best = NO_HIT_Z;
    // Goes from the highest index down and takes a later actor only for a strictly greater z. With
    // z 3 at indexes 5 and 2, index 5 stays the hit.
    for (int i = rt->getSpriteCount() - 1; i >= 0; --i) {
        Sprite* actor = rt->getSprite(i);
        if (!actor || !actor->isVisible()) continue;
        if (draggableOnly && !actor->isDraggable()) continue;
        SpriteObj* obj = actor->getSpriteObj();
        if (!obj || !obj->spriteWithinBounds(m_mousePos.x, m_mousePos.y)) continue;
        if (obj->getZOrder() <= best) continue;
        // Tested last, so pixels are looked up only for an actor that would win.
        if (byPixels && !opaqueAt(obj, m_mousePos)) continue;
        hit = actor;
        best = obj->getZOrder();
    }
    return hit;
}

void ActorsLayer::updateMousePos(engine::Touch* touch) {
    Runtime* rt = Runtime::sharedInstance();
    Stage* stage = rt->getStage();
    engine::Vec2 p = touch->getLocationInNode(this);
    // Turns y up into y down: on a stage 360 high, a touch at 100 from the bottom becomes 260.
    p.y = float((stage ? stage->getHeight() : getContentSize().height) - p.y);
    // Takes the world scroll off while playing. With the content node at x −50, a touch at 30
    // means world x 80. The y offset is added instead, because y has just been flipped.
    if (rt->isPlaying() && m_content) {
        p.x -= m_content->getPositionX();
        p.y += m_content->getPositionY();
    }
    m_mousePos = p;
}

bool ActorsLayer::insideTouchableArea() const {
    Stage* stage = Runtime::sharedInstance()->getStage();
    if (!stage) return false;
    TileLayer* tiles = stage->getTileLayer();
    int width, height;
    // With tiles on, the limits come from the tile layer, since the position may lie in the
    // scrolled world beyond the stage's own size.
    if (tiles && tiles->isTilesEnabled()) {
        width = tiles->getWidth();
        height = tiles->getHeight();
    } else {
        width = int(stage->getWidth());
        height = int(stage->getHeight());
    }
    // The far edges are outside: a width of 480 accepts 0 up to, but not including, 480.
    return m_mousePos.x >= 0 && m_mousePos.x < width && m_mousePos.y >= 0 && m_mousePos.y < height;
}

bool ActorsLayer::touchBegan(engine::Touch* touch) {
    Runtime* rt = Runtime::sharedInstance();
    if (!rt->isInteractionsEnabled()) return false;
    updateMousePos(touch);
    // A touch refused here has already moved m_mousePos, but it is not listed and does not set the
    // touch-down flag.
    if (!insideTouchableArea()) return false;
    if (!m_touches->containsObject(touch)) m_touches->addObject(touch);
    m_mouseDown = true;
    // With more fingers down nothing fires.
    if (m_touches->count() == 1) {
        if (Sprite* hit = hitTest(false, true)) {
            rt->spriteClicked(hit);
        } else {
            rt->backgroundClicked();
            // A tap on no actor also presses space. The matching key-up is sent when the touch is
            // lifted.
            rt->triggerKeyDown("space");
            rt->triggerKey("space");
        }
    }
    return true;
}

void ActorsLayer::touchMoved(engine::Touch* touch) {
    updateMousePos(touch);
    // The hit is looked up afresh on every move, so a finger that started on the background picks
    // up a draggable actor it passes over.
    Sprite* hit = hitTest(true, false);
    if (!hit) return;
    // The actor jumps to the finger, whatever point of it was touched.
    hit->getSpriteObj()->spriteSetPosition(m_mousePos.x, m_mousePos.y);
    // Keeps only the latest label, so a finger that dragged two actors in turn releases the
    // second. It is a copy of the text and needs no living actor.
    m_dragged[touch] = hit->getLabel();
    Runtime::sharedInstance()->broadcastRuntimeEvent(Runtime::RT_SPRITEMODIFIED, hit->getLabel().c_str(), nullptr);
}

void ActorsLayer::liftTouch(engine::Touch* touch) {
    // Held while the array lets it go.
    engine::RefPtr<engine::Touch> keep(touch);
    m_touches->removeObject(touch);
    updateMousePos(touch);
    m_mouseDown = false;
    Runtime* rt = Runtime::sharedInstance();
    // Sent for every lifted touch, also one that clicked an actor and pressed no key.
    rt->triggerKeyUp("space");
    auto dragged = m_dragged.find(touch);
    if (dragged != m_dragged.end()) {
        // Copied before the erase destroys the stored string. The entry is gone by the time the
        // event goes out.
        const std::string label = dragged->second;
        m_dragged.erase(dragged);
        rt->broadcastRuntimeEvent(Runtime::RT_SPRITERELEASED, label.c_str(), nullptr);
    }
}

void ActorsLayer::touchEnded(engine::Touch* touch) { liftTouch(touch); }

// A cancelled touch (the app going to the background) ends like a lifted
// finger: left down, it would keep every later tap from counting as a click.
void ActorsLayer::touchCancelled(engine::Touch* touch) { liftTouch(touch); }

void ActorsLayer::onExit() {
    m_touches->removeAllObjects();
    // The keys are bare pointers, and an entry left behind could match a later touch at the same
    // address.
    m_dragged.clear();
    m_mouseDown = false;
    engine::InputLayer::onExit();
}

// ---- tilt ----

void ActorsLayer::didAccelerate(const engine::Acceleration& reading) {
    // The reading is stored whether or not the project plays; the tilt keys get the play state
    // along with it.
    m_accelPos = engine::Vec2(float(reading.x), float(reading.y));
    m_tilt.reading(reading.x, reading.y, Runtime::sharedInstance()->isPlaying());
}

}  // namespace runtime
