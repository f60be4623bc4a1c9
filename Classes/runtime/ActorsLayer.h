#pragma once
// The topmost of the stage's layers: it holds the actors' display objects
// inside an inner content node, whose position carries the world scroll of a
// tile world. Child operations go to the content node, so every actor added
// to the layer lives there.
//
// Drawing the bubbles and turning touches and tilt into clicks, drags and
// keys join this layer with the touch handling; the stage reads the last
// touch and tilt through the getters below.

#include "engine/Scene.h"

namespace runtime {

class ActorsLayer : public engine::Layer {
public:
    static constexpr int CONTENT_TAG = 0x51AC;

    static ActorsLayer* create() { return engine::make<ActorsLayer>(); }
    bool init() override;

    // The node holding the actors.
    engine::Node* getContent() const { return m_content; }

    void addChild(engine::Node* child, int zOrder, int tag) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(engine::Node* child, int zOrder) override;
    void setContentSize(const engine::Size& size) override;
    using engine::Node::addChild;

    // Runs the interpreter's frame, like the stage's own update (the layer
    // itself is not scheduled).
    void update(float dt) override;

    const engine::Vec2& getAccelPos() const { return m_accelPos; }
    const engine::Vec2& getMousePos() const { return m_mousePos; }
    bool isMouseDown() const { return m_mouseDown; }

protected:
    engine::Vec2 m_accelPos;
    engine::Vec2 m_mousePos;
    bool m_mouseDown = false;
    engine::Node* m_content = nullptr;  // a child
};

}  // namespace runtime
