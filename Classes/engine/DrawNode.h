#pragma once
// The shape node: dots, round-ended segments and polygons with fill and
// border, kept until clear() and drawn in the node's content space (they
// scale with the transform). The node's displayed opacity fades them.

#include <vector>

#include "engine/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create() { return make<DrawNode>(); }
    bool init() override { return true; }

    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    // A segment with round ends of the given radius.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Filled polygon; a border of borderWidth on each side of the edges.
    void drawPolygon(const Vec2* points, std::size_t n, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void clear();
    bool isEmpty() const { return m_shapes.empty(); }

    void draw() override;

private:
    struct Shape {
        enum Kind { DOT, SEGMENT, POLYGON } kind;
        std::vector<Vec2> points;
        float size;  // radius, or border width
        Color4F fill, border;
    };
    std::vector<Shape> m_shapes;
};

}  // namespace engine
