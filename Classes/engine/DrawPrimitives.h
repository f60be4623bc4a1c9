#pragma once
// Immediate drawing into the current target under the current node
// transform (call from a draw() or between a render target's begin/end).
//
// Colour, line width and point size are state kept here; widths and sizes
// are in target pixels and do not scale with the transform.

#include <cstddef>

#include "engine/Geometry.h"

namespace engine {

class DrawPrimitives {
public:
    static void setDrawColor4F(float r, float g, float b, float a);  // 0..1
    static void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static Color4F getDrawColor();
    static void setLineWidth(float width);                             // target pixels
    static float getLineWidth();
    static void setPointSize(float size);                              // target pixels
    static float getPointSize();

    static void drawPoint(const Vec2& p);                              // a square of the point size
    static void drawPoints(const Vec2* points, std::size_t n);
    static void drawLine(const Vec2& from, const Vec2& to);
    // Open: the n − 1 segments; closed: the outline of the polygon.
    static void drawPoly(const Vec2* points, std::size_t n, bool closed);
    static void drawSolidPoly(const Vec2* points, std::size_t n, const Color4F& color);
    static void drawRect(const Vec2& origin, const Vec2& destination);
    static void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A circle of `segments` points starting at `angle` (radians), squashed by scaleX and scaleY.
    static void drawCircle(const Vec2& centre, float radius, float angle, unsigned segments, bool lineToCentre,
                           float scaleX = 1, float scaleY = 1);
    static void drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned segments, float scaleX = 1,
                                float scaleY = 1);
    static void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned segments);
    static void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                                const Vec2& destination, unsigned segments);
};

}  // namespace engine
