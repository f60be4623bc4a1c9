/*
 * Scrolls by moving one container node inside a fixed view rectangle. The programmatic moves and
 * the drags both end in a position passed through clamp(), which keeps the container within the
 * range given by the view size and the scaled content size. A touch is remembered when it begins
 * together with the offset at that moment, and moves are applied relative to that start. visit()
 * clips the drawing to the view. init() creates the container when none is given, and the offset
 * methods need it to exist.
 */
#include "engine/ScrollView.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
// Marks the slide among the container's actions, so that stopping it leaves other actions alone.
constexpr int SLIDE_TAG = 0x5c011;
}

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!InputLayer::init()) return false;
    setTouchEnabled(true);
    setSwallowsTouches(false);
    setTouchPriority(0);
    setContainer(container ? container : Node::create());
    setViewSize(viewSize);
    return true;
}

ScrollView::~ScrollView() = default;

void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container) return;
    // The old container is removed with clean-up before the pointer changes; passing null or the
    // current container does nothing.
    if (m_container) Node::removeChild(m_container, true);
    m_container = container;
    m_container->setAnchorPoint(Vec2(0, 0));
    m_container->setPosition(0, 0);
    Node::addChild(m_container, 0, INVALID_TAG);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (m_container && child != m_container) m_container->addChild(child, zOrder, tag);
    else Node::addChild(child, zOrder, tag);
}

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    // Calls the Node version on purpose: this class's own setContentSize would resize the
    // container instead of the view.
    Node::setContentSize(size);
    if (m_container) m_container->setPosition(clamp(m_container->getPosition()));
}

void ScrollView::setContentSize(const Size& size) {
    // Layer::init sizes the layer before the container exists.
    if (!m_container) {
        Node::setContentSize(size);
        return;
    }
    m_container->setContentSize(size);
    // A smaller content narrows the allowed range, so the current position has to be fitted again.
    m_container->setPosition(clamp(m_container->getPosition()));
}

const Size& ScrollView::getContentSize() const { return m_container ? m_container->getContentSize() : m_viewSize; }

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

Vec2 ScrollView::minContainerOffset() const {
    const Size& content = getContentSize();
    // With a view 200 high and a content 500 high at scale 1, y runs from -300, where the top
    // shows, to 0, where the bottom shows. At scale 2 the lower end is -800.
    return Vec2(m_viewSize.width - content.width * m_container->getScaleX(),
                m_viewSize.height - content.height * m_container->getScaleY());
}

Vec2 ScrollView::clamp(const Vec2& offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // A content smaller than the view: lo > hi, and lo wins (top-left aligned).
    auto fit = [](float v, float low, float high) { return low > high ? low : std::min(std::max(v, low), high); };
    // A content 120 high in a view 200 high gives a low end of 80, so y is 80 and the content's
    // top meets the view's top.
    return Vec2(fit(offset.x, lo.x, hi.x), fit(offset.y, lo.y, hi.y));
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, 0.15f);
        return;
    }
    // A slide still running would overwrite the new position on its next step.
    m_container->stopActionByTag(SLIDE_TAG);
    m_container->setPosition(clamp(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    m_container->stopActionByTag(SLIDE_TAG);
    // The target is clamped before the slide starts, so the slide heads for a valid offset.
    if (Action* slide = m_container->runAction(MoveTo::create(seconds, clamp(offset)))) slide->setTag(SLIDE_TAG);
    else m_container->setPosition(clamp(offset));  // no action manager
}

Vec2 ScrollView::getContentOffset() const { return m_container->getPosition(); }

void ScrollView::scrollToTop(bool animated) { setContentOffset(Vec2(0, minContainerOffset().y), animated); }

bool ScrollView::isInView(const Vec2& windowPoint) const {
    Vec2 p = convertToNodeSpace(windowPoint);
    return p.x >= 0 && p.y >= 0 && p.x <= m_viewSize.width && p.y <= m_viewSize.height;
}

bool ScrollView::touchBegan(Touch* touch) {
    // Only one touch drags at a time; a second one is refused until the first has ended.
    if (m_dragging || !isVisibleInTree(this) || !isInView(touch->getLocation())) return false;
    m_touch = touch;
    m_moved = false;
    m_dragging = true;
    m_startOffset = getContentOffset();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (touch != m_touch.get()) return;
    // Both points are converted to node space, so the content follows the finger even when the
    // view itself is scaled. The distance is the total since the start, not a step, so clamping at
    // an edge builds up no error.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getStartLocation());
    // The threshold holds only until it is first passed; after that, small movements back towards
    // the start scroll too.
    if (!m_moved && delta.length() < MOVE_THRESHOLD) return;
    m_moved = true;
    if (m_direction == Direction::VERTICAL) delta.x = 0;
    if (m_direction == Direction::HORIZONTAL) delta.y = 0;
    setContentOffset(m_startOffset + delta);
}

void ScrollView::touchEnded(Touch* touch) {
    // The touch stays remembered so that a menu served after us can ask.
    if (touch == m_touch.get()) m_dragging = false;
}

void ScrollView::touchCancelled(Touch* touch) { touchEnded(touch); }

void ScrollView::onExit() {
    // A flag left set would make touchBegan() refuse every touch after the view is shown again.
    m_dragging = false;
    m_touch.reset();
    InputLayer::onExit();
}

void ScrollView::visit() {
    if (!isVisible()) return;
    Renderer& r = Renderer::instance();
    r.pushTransform(nodeToParentTransform());
    r.pushScissorLocal(Rect(0, 0, m_viewSize.width, m_viewSize.height));
    // The transform serves only to place the clip rectangle in this node's space; the clip itself
    // stays until the children are drawn.
    r.popTransform();
    InputLayer::visit();
    r.popScissor();
}

}  // namespace engine
