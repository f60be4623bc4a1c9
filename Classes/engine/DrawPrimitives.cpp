/*
 * Outlines, including rectangles, circles and curves, are turned into point lists and end in
 * drawPoly(); filled shapes end in drawSolidPoly(). Both build their path under the node
 * transform, then paint it between beginCairo() and endCairo(). Colour, line width and point size
 * are shared by all callers and persist between calls, so code that needs particular values must
 * set them before drawing.
 */
#include "engine/DrawPrimitives.h"

#include <cmath>
#include <vector>

#include "engine/CairoCanvas.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

Color4F g_color(1, 1, 1, 1);
float g_lineWidth = 1;
float g_pointSize = 1;

// Strokes the current path in target pixels, whatever the transform.
void strokeInPixels(cairo_t* cr) {
    // Cairo transforms points as they are added to the path, so resetting the matrix now leaves
    // the shape in place and affects only the pen. Under a threefold scale a line width of 2 still
    // paints 2 pixels. Called before the path was built, it would lose the node transform.
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, g_lineWidth);
    detail::setSource(cr, g_color);
    cairo_stroke(cr);
}

void pathOf(cairo_t* cr, const Vec2* points, std::size_t n, bool closed) {
    // Reads points[0] without a test, so callers must pass at least one point; both check their
    // count first.
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < n; ++i) cairo_line_to(cr, points[i].x, points[i].y);
    if (closed) cairo_close_path(cr);
}

std::vector<Vec2> circlePoints(const Vec2& c, float radius, float angle, unsigned segments, float sx, float sy) {
    std::vector<Vec2> pts;
    if (segments == 0) return pts;
    // The full turn is split evenly and the starting point is not repeated at the end. Radius 10,
    // angle 0 and 4 segments give offsets of about (10, 0), (0, 10), (-10, 0) and (0, -10). The
    // scales apply after the rotation, so the squash follows the x and y axes whatever the angle.
    const float step = 2 * float(M_PI) / float(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a = angle + step * float(i);
        pts.emplace_back(c.x + radius * std::cos(a) * sx, c.y + radius * std::sin(a) * sy);
    }
    return pts;
}

}  // namespace

void DrawPrimitives::setDrawColor4F(float r, float g, float b, float a) { g_color = Color4F(r, g, b, a); }

void DrawPrimitives::setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    g_color = Color4F(Color4B(r, g, b, a));
}

Color4F DrawPrimitives::getDrawColor() { return g_color; }

void DrawPrimitives::setLineWidth(float width) { g_lineWidth = width; }

float DrawPrimitives::getLineWidth() { return g_lineWidth; }

void DrawPrimitives::setPointSize(float size) { g_pointSize = size; }

float DrawPrimitives::getPointSize() { return g_pointSize; }

void DrawPrimitives::drawPoint(const Vec2& p) { drawPoints(&p, 1); }

void DrawPrimitives::drawPoints(const Vec2* points, std::size_t n) {
    // Counted even when the checks below leave nothing to paint; drawPoly() and drawSolidPoly() do
    // the same.
    Renderer::instance().countDraw();
    if (!points || n == 0 || g_pointSize <= 0) return;
    cairo_t* cr = detail::beginCairo();
    if (!cr) return;
    AffineTransform toPixel = Renderer::instance().getPixelTransform();
    // Centres are moved to pixels by hand and the squares built without a transform, so they stay
    // upright and unscaled. A point at pixel (10, 10) with size 4 covers 8 to 12 on both axes.
    cairo_identity_matrix(cr);
    float half = g_pointSize / 2;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 q = toPixel.apply(points[i]);
        cairo_rectangle(cr, q.x - half, q.y - half, g_pointSize, g_pointSize);
    }
    detail::setSource(cr, g_color);
    cairo_fill(cr);
    detail::endCairo(cr);
}

void DrawPrimitives::drawLine(const Vec2& from, const Vec2& to) {
    Vec2 pts[2] = {from, to};
    drawPoly(pts, 2, false);
}

void DrawPrimitives::drawPoly(const Vec2* points, std::size_t n, bool closed) {
    Renderer::instance().countDraw();
    if (!points || n < 2 || g_lineWidth <= 0) return;
    cairo_t* cr = detail::beginCairo();
    if (!cr) return;
    pathOf(cr, points, n, closed);
    strokeInPixels(cr);
    detail::endCairo(cr);
}

void DrawPrimitives::drawSolidPoly(const Vec2* points, std::size_t n, const Color4F& color) {
    Renderer::instance().countDraw();
    // Fewer than three points enclose no area.
    if (!points || n < 3) return;
    cairo_t* cr = detail::beginCairo();
    if (!cr) return;
    pathOf(cr, points, n, true);
    detail::setSource(cr, color);
    cairo_fill(cr);
    detail::endCairo(cr);
}

void DrawPrimitives::drawRect(const Vec2& o, const Vec2& d) {
    // o and d are opposite corners, in either order; the other two mix their coordinates, so the
    // points run round the edge without crossing.
    Vec2 pts[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
    drawPoly(pts, 4, true);
}

void DrawPrimitives::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    Vec2 pts[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
    drawSolidPoly(pts, 4, color);
}

void DrawPrimitives::drawCircle(const Vec2& c, float radius, float angle, unsigned segments, bool lineToCentre,
                                float sx, float sy) {
    std::vector<Vec2> pts = circlePoints(c, radius, angle, segments, sx, sy);
    if (pts.size() < 2) return;
    if (lineToCentre) {
        // The first point again closes the ring, then the centre adds one radius, which is why the
        // line is drawn open. Four segments become 6 points and 5 lines.
        pts.push_back(pts.front());
        pts.push_back(c);
        drawPoly(pts.data(), pts.size(), false);
    } else {
        drawPoly(pts.data(), pts.size(), true);
    }
}

void DrawPrimitives::drawSolidCircle(const Vec2& c, float radius, float angle, unsigned segments, float sx,
                                     float sy) {
    std::vector<Vec2> pts = circlePoints(c, radius, angle, segments, sx, sy);
    // Takes the shared draw colour, unlike the other filled shapes, which are given theirs. With
    // one or two segments drawSolidPoly() paints nothing.
    drawSolidPoly(pts.data(), pts.size(), g_color);
}

void DrawPrimitives::drawQuadBezier(const Vec2& o, const Vec2& c, const Vec2& d, unsigned segments) {
    if (segments == 0) return;
    std::vector<Vec2> pts;
    // The inclusive end gives segments + 1 points, so the curve meets both o and d. At t = 0.5 the
    // weights are 0.25, 0.5 and 0.25: o (0, 0), c (10, 20) and d (20, 0) give (10, 10).
    for (unsigned i = 0; i <= segments; ++i) {
        float t = float(i) / float(segments), u = 1 - t;
        pts.emplace_back(u * u * o.x + 2 * u * t * c.x + t * t * d.x, u * u * o.y + 2 * u * t * c.y + t * t * d.y);
    }
    drawPoly(pts.data(), pts.size(), false);
}

void DrawPrimitives::drawCubicBezier(const Vec2& o, const Vec2& c1, const Vec2& c2, const Vec2& d,
                                     unsigned segments) {
    if (segments == 0) return;
    std::vector<Vec2> pts;
    for (unsigned i = 0; i <= segments; ++i) {
        float t = float(i) / float(segments), u = 1 - t;
        // The four weights sum to 1. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125, so (0, 0),
        // (0, 8), (8, 8), (8, 0) give (4, 6).
        float a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, e = t * t * t;
        pts.emplace_back(a * o.x + b * c1.x + cc * c2.x + e * d.x, a * o.y + b * c1.y + cc * c2.y + e * d.y);
    }
    drawPoly(pts.data(), pts.size(), false);
}

}  // namespace engine
