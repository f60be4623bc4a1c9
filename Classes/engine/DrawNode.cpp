/*
 * Shapes are recorded by the draw calls and replayed on each draw() in the order they were added,
 * so later ones cover earlier ones. Recording touches no canvas, which lets it happen at any time.
 * Each shape keeps its own copy of points and colours, while the opacity is applied at replay and
 * can change without recording again.
 */
#include "engine/DrawNode.h"

#include <cmath>

#include "engine/CairoCanvas.h"
#include "engine/Renderer.h"

namespace engine {

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    m_shapes.push_back(Shape{Shape::DOT, {centre}, radius, color, color});
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    m_shapes.push_back(Shape{Shape::SEGMENT, {from, to}, radius, color, color});
}

void DrawNode::drawPolygon(const Vec2* points, std::size_t n, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || n == 0) return;
    // The points are copied, so the caller's array may go away after the call. The border width
    // travels in the field that holds the radius for the other kinds.
    m_shapes.push_back(Shape{Shape::POLYGON, std::vector<Vec2>(points, points + n), borderWidth, fill, border});
}

void DrawNode::clear() { m_shapes.clear(); }

void DrawNode::draw() {
    // Counted before the early returns, so an empty node adds to the draw count too.
    Renderer::instance().countDraw();
    if (m_shapes.empty()) return;
    cairo_t* cr = detail::beginCairo();
    if (!cr) return;
    const float fade = m_displayedOpacity / 255.f;
    // Opacity multiplies the shape's own alpha: 0.5 at displayed opacity 51 gives 0.5 * 0.2 = 0.1.
    auto source = [&](const Color4F& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * fade); };
    for (const Shape& s : m_shapes) {
        switch (s.kind) {
        case Shape::DOT:
            // Without a new sub-path, cairo_arc would draw a line from any current point to the
            // start of the arc.
            cairo_new_sub_path(cr);
            cairo_arc(cr, s.points[0].x, s.points[0].y, s.size, 0, 2 * M_PI);
            source(s.fill);
            cairo_fill(cr);
            break;
        case Shape::SEGMENT:
            cairo_move_to(cr, s.points[0].x, s.points[0].y);
            cairo_line_to(cr, s.points[1].x, s.points[1].y);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_width(cr, 2 * s.size);
            source(s.fill);
            cairo_stroke(cr);
            break;
        case Shape::POLYGON:
            cairo_move_to(cr, s.points[0].x, s.points[0].y);
            for (std::size_t i = 1; i < s.points.size(); ++i) cairo_line_to(cr, s.points[i].x, s.points[i].y);
            cairo_close_path(cr);
            source(s.fill);
            if (s.size > 0 && s.border.a > 0) {
                cairo_fill_preserve(cr);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
                cairo_set_line_width(cr, 2 * s.size);
                source(s.border);
                cairo_stroke(cr);
            } else {
                cairo_fill(cr);
            }
            break;
        }
    }
    detail::endCairo(cr);
}

}  // namespace engine
