#pragma once
// Small drawing helpers shared by the picture recipes: colours, rounded
// shapes, the icon glyphs and a stroke font (no font files, so the pictures
// come out the same wherever they are drawn).

#include <cairo.h>

#include <cstdint>
#include <string>

namespace assets {
namespace draw {

// 0xRRGGBB colours.
void colour(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
void fill(cairo_t* cr, uint32_t rgb, double alpha = 1.0);  // fills the current path (keeps none)

// Paths (no fill or stroke).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Each corner rounded or square: top-left, top-right, bottom-right, bottom-left.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r, bool tl, bool tr, bool br, bool bl);
void circle(cairo_t* cr, double cx, double cy, double r);

// Strokes a path already built, first wide in `outline` and then in `rgb`,
// so a white glyph stays visible on a light background.
void outlinedStroke(cairo_t* cr, uint32_t rgb, double width, uint32_t outline, double outlineWidth);

// Text in the stroke font: upper-case letters, digits and - . : ! ? + /;
// centred on (cx, cy), `height` the cap height.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double height, uint32_t rgb,
          double outlineWidth = 0, uint32_t outline = 0);
double textWidth(const std::string& s, double height);

// Glyphs centred on (cx, cy) within a square of `size`, as paths or strokes.
void playTriangle(cairo_t* cr, double cx, double cy, double size);
void heart(cairo_t* cr, double cx, double cy, double size);
void star(cairo_t* cr, double cx, double cy, double outer, double inner);
void chevron(cairo_t* cr, double cx, double cy, double size, int direction);  // 0 up, 1 right, 2 down, 3 left
void eye(cairo_t* cr, double cx, double cy, double size, uint32_t rgb, uint32_t outline);
void flag(cairo_t* cr, double cx, double cy, double size, uint32_t rgb, uint32_t outline);
void share(cairo_t* cr, double cx, double cy, double size, uint32_t rgb, uint32_t outline);
void turnArrow(cairo_t* cr, double cx, double cy, double size, bool clockwise, uint32_t rgb, uint32_t outline);

}  // namespace draw
}  // namespace assets
