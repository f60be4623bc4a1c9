#pragma once
// The topmost of the stage's layers. It holds the actors' display objects
// inside an inner content node, whose position carries the world scroll of a
// tile world (child operations go to the content node, so every actor added
// to the layer lives there); after the actors it draws every speech and
// thought bubble and the stage's own message; it turns touches into actor
// clicks, background clicks, "space" presses and drags of draggable actors,
// and tilt into arrow keys; and it keeps the last touch position, the
// touch-down flag and the last tilt reading for the sensing blocks.
//
// The stage makes it in its init and adds it at z 4. Touches come one at a
// time at the actors' priority, and count only while the runtime accepts
// interactions.

#include <map>
#include <string>
#include <vector>

#include "engine/Array.h"
#include "engine/InputLayer.h"
#include "runtime/TiltKeys.h"

namespace engine {
class Label;
}

namespace runtime {

class Sprite;
struct Bubble;

class ActorsLayer : public engine::InputLayer {
public:
    static constexpr int CONTENT_TAG = 0x51AC;
    // Lower than any actor's z-order, so the first actor hit always wins.
    static constexpr int NO_HIT_Z = -200000000;

    static ActorsLayer* create() { return engine::make<ActorsLayer>(); }
    bool init() override;

    // The node holding the actors.
    engine::Node* getContent() const { return m_content; }

    void addChild(engine::Node* child, int zOrder, int tag) override;
    using engine::Node::addChild;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(engine::Node* child, int zOrder) override;
    void sortAllChildren() override;
    // Looks and counts among the actors (the engine, walking the tree, still
    // sees the content node as the layer's one child).
    engine::Node* getChildByTag(int tag) const;
    const std::vector<engine::Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return getChildren().size(); }
    void removeChildByTag(int tag, bool cleanup = true);
    void setContentSize(const engine::Size& size) override;

    const engine::Vec2& getAccelPos() const { return m_accelPos; }
    // Stage coordinates (y down), corrected for the world scroll.
    const engine::Vec2& getMousePos() const { return m_mousePos; }
    bool isMouseDown() const { return m_mouseDown; }
    // The touches now down, in the order they began.
    engine::Array* getTouches() const { return m_touches; }
    const TiltKeys& getTilt() const { return m_tilt; }

    // Nodes drawn over the actors and their bubbles, on the layer itself so
    // they stay put while the world scrolls (the watchers).
    void addOverlay(engine::Node* node);

    // The actors, then every bubble on top of them whatever their z-order,
    // then the overlays.
    void visit() override;
    // The actors alone, as the colour tests see the stage.
    void visitActors();
    // The stage's bubble and every actor's bubble.
    void draw() override;
    // One bubble: a laid-out label, the bubble's lower-left corner (y up) and
    // the tail's side (−1 left, +1 right, 0 none).
    void _drawBubble(engine::Label* label, const engine::Vec2& position, int tailSide, const Bubble& bubble);

    // The topmost visible actor under the last touch position (by z-order;
    // the higher index between equals), or none. A click needs the actor's
    // pixel there to be opaque; a drag takes the actor's box.
    Sprite* hitTest(bool draggableOnly, bool byPixels) const;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void didAccelerate(const engine::Acceleration& reading) override;
    // Leaving the scene forgets the fingers down: their ends never come.
    void onExit() override;

private:
    void updateMousePos(engine::Touch* touch);
    bool insideTouchableArea() const;
    void liftTouch(engine::Touch* touch);

    engine::Vec2 m_accelPos;
    engine::Vec2 m_mousePos;
    bool m_mouseDown = false;
    TiltKeys m_tilt;
    engine::RefPtr<engine::Array> m_touches;
    engine::Node* m_content = nullptr;  // a child
    // The label of the actor each touch has dragged, for the release event.
    std::map<const engine::Touch*, std::string> m_dragged;
};

}  // namespace runtime
