#pragma once
// A scrolling view: a container node moved inside a view rectangle that
// clips it.
//
// The view size is this node's own size (its bounding box is the view); the
// content size is the container's: setContentSize and getContentSize, called
// on a ScrollView, mean the content. The content offset is the container's
// position, kept between (view − content) and (0, 0) on the scrolling axes; a
// content smaller than the view keeps its top at the view's top. Dragging
// scrolls once the touch has moved a few points; a menu inside then does not
// activate the item the touch began on. Touch priority 0, not swallowing by
// default: give a menu inside a higher value than the scroll view (served
// later) so that both see the touch.

#include "engine/InputLayer.h"

namespace engine {

class ScrollView : public InputLayer {
public:
    enum class Direction { HORIZONTAL, VERTICAL, BOTH };
    static constexpr float MOVE_THRESHOLD = 8;  // points before a touch scrolls

    static ScrollView* create(const Size& viewSize, Node* container = nullptr) {
        return make<ScrollView>(viewSize, container);
    }
    bool init() override { return init(Size(200, 200), nullptr); }
    virtual bool init(const Size& viewSize, Node* container);
    ~ScrollView() override;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    // The content (the container's size).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    Node* getContainer() const { return m_container; }
    void setContainer(Node* container);

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }

    // The container's position, clamped; animated offsets slide in 0.15 s.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Shows the top of the content (and its left edge).
    void scrollToTop(bool animated = false);

    // Scrolling on and off (the touch handling).
    void setScrollEnabled(bool on) { setTouchEnabled(on); }
    bool isScrollEnabled() const { return isTouchEnabled(); }
    bool isDragging() const { return m_dragging; }
    // Whether this touch scrolled the view (a menu inside asks on touch end).
    bool didScrollDuring(const Touch* touch) const { return touch && touch == m_touch.get() && m_moved; }
    // Whether a window point lies inside the view.
    bool isInView(const Vec2& windowPoint) const;

    // Children added to the scroll view go into the container.
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;
    void visit() override;

private:
    Vec2 clamp(const Vec2& offset) const;

    Node* m_container = nullptr;  // child of this node
    Size m_viewSize;
    Direction m_direction = Direction::BOTH;
    RefPtr<Touch> m_touch;
    Vec2 m_startOffset;
    bool m_moved = false;
    bool m_dragging = false;
};

}  // namespace engine
