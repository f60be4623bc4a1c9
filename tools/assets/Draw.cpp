/*
 * Builds shapes, icons and lettering on a Cairo context. Some helpers only leave a path for the
 * caller to fill or stroke, while the two-colour icons and the text paint themselves through
 * outlinedStroke and fill. Both of those use up the current path, so a new one has to be built
 * before painting again. The context is the shared state: source colour, line width, caps and
 * joins stay as the last helper set them. With Cairo's default axes y runs down, so growing angles
 * turn clockwise.
 */
#include "Draw.h"

#include <cmath>
#include <cstring>
#include <map>

namespace assets {
namespace draw {

// Scales the channels to Cairo's 0 to 1 range: 0xff8000 gives 1.0, about 0.502 and 0. The source
// stays set for later drawing.
void colour(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

void fill(cairo_t* cr, uint32_t rgb, double alpha) {
    colour(cr, rgb, alpha);
    cairo_fill(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    roundedRect(cr, x, y, w, h, r, true, true, true, true);
}

// Walks clockwise from the top-right corner. Cairo joins each arc to the previous point with a
// straight line, so the sides need no calls of their own. `r` is not clamped and should be at most
// half the shorter side.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r, bool tl, bool tr, bool br, bool bl) {
    const double PI = M_PI;
    // Drops the current point, so no stray line runs from an earlier shape. The first
    // cairo_line_to then acts as a move.
    cairo_new_sub_path(cr);
    if (tr) cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    else cairo_line_to(cr, x + w, y);
    if (br) cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    else cairo_line_to(cr, x + w, y + h);
    if (bl) cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    else cairo_line_to(cr, x, y + h);
    if (tl) cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    else cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    // Without this, cairo_arc would draw a line from the previous point to the circle's start.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// `outlineWidth` is the full pen width, not the visible rim: widths 9 and 15 leave 3 on either
// side. An outlineWidth of 0 skips the first pass.
void outlinedStroke(cairo_t* cr, uint32_t rgb, double width, uint32_t outline, double outlineWidth) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (outlineWidth > 0) {
        colour(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        // Keeps the path for the second pass; the final cairo_stroke clears it.
        cairo_stroke_preserve(cr);
    }
    colour(cr, rgb);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

namespace {

// Glyphs on a 4 × 6 grid (x right, y down), as polylines separated by ';',
// each point two digits "xy".
const std::map<char, const char*>& glyphs() {
    static const std::map<char, const char*> table = {
        {'0', "00 40 46 06 00;06 40"},
        {'1', "11 20 26;06 46"},
        {'2', "00 40 43 03 06 46"},
        {'3', "00 40 46 06;03 43"},
        {'4', "00 03 43;40 46"},
        {'5', "40 00 03 43 46 06"},
        {'6', "40 00 06 46 43 03"},
        {'7', "00 40 46"},
        {'8', "00 40 46 06 00;03 43"},
        {'9', "43 03 00 40 46 06"},
        {'A', "06 00 40 46;03 43"},
        {'B', "06 00 30 41 42 33 03;33 44 45 36 06"},
        {'C', "40 00 06 46"},
        {'D', "00 30 42 44 36 06 00"},
        {'E', "40 00 06 46;03 33"},
        {'F', "40 00 06;03 33"},
        {'G', "40 00 06 46 43 23"},
        {'H', "00 06;40 46;03 43"},
        {'I', "00 40;20 26;06 46"},
        {'J', "40 46 06 04"},
        {'K', "00 06;40 03 46"},
        {'L', "00 06 46"},
        {'M', "06 00 23 40 46"},
        {'N', "06 00 46 40"},
        {'O', "00 40 46 06 00"},
        {'P', "06 00 40 43 03"},
        {'Q', "00 40 46 06 00;24 46"},
        {'R', "06 00 40 43 03 46"},
        {'S', "40 00 03 43 46 06"},
        {'T', "00 40;20 26"},
        {'U', "00 06 46 40"},
        {'V', "00 26 40"},
        {'W', "00 06 23 46 40"},
        {'X', "00 46;40 06"},
        {'Y', "00 23 40;23 26"},
        {'Z', "00 40 06 46"},
        {'-', "03 43"},
        {'.', "26 26"},
        {':', "22 22;25 25"},
        {'!', "20 24;26 26"},
        {'?', "00 40 43 23 24;26 26"},
        {'+', "03 43;21 25"},
        {'/', "06 40"},
        {' ', ""},
    };
    return table;
}

// A 4-unit glyph plus a 2-unit gap. The 2.0 in textWidth is that same gap, so change them
// together.
const double ADVANCE = 6.0;  // grid units per character, gap included

}  // namespace

double textWidth(const std::string& s, double height) {
    if (s.empty()) return 0;
    // Leaves out the gap after the last character so that centring is exact: 3 characters at
    // height 12 give (18 - 2) * 12 / 6 = 32.
    return (s.size() * ADVANCE - 2.0) * height / 6.0;
}

// Collects the whole string into one path and strokes it once, so the outline of one letter can't
// cover its neighbour. Any path already on the context is discarded.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double height, uint32_t rgb, double outlineWidth,
          uint32_t outline) {
    const double unit = height / 6.0;
    const double left = cx - textWidth(s, height) / 2;
    const double top = cy - height / 2;
    cairo_new_path(cr);
    for (size_t i = 0; i < s.size(); ++i) {
        auto it = glyphs().find(s[i]);
        // A character without a glyph, such as a lower-case letter, draws nothing but keeps its
        // cell, because positions come from the index `i`.
        if (it == glyphs().end()) continue;
        const double ox = left + i * ADVANCE * unit;
        bool start = true;
        for (const char* p = it->second; *p;) {
            if (*p == ';') {
                start = true;
                ++p;
            } else if (*p == ' ') {
                ++p;
            } else {
                // Reads one "xy" pair, and `p` then moves on by two. At height 12 a unit is 2, so
                // "46" lands 8 right of and 12 below the cell's top-left.
                double x = ox + (p[0] - '0') * unit, y = top + (p[1] - '0') * unit;
                if (start) {
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x, y);  // a lone point still shows as a dot
                } else {
                    cairo_line_to(cr, x, y);
                }
                start = false;
                p += 2;
            }
        }
    }
    // Here outlineWidth means the rim on one side, so it is doubled and added to the pen: at
    // height 12 with an outline of 1 the pens are 1.8 and 3.8.
    outlinedStroke(cr, rgb, unit * 0.9, outline, outlineWidth > 0 ? unit * 0.9 + outlineWidth * 2 : 0);
}

void playTriangle(cairo_t* cr, double cx, double cy, double size) {
    // Optically centred: the triangle's centroid sits on (cx, cy).
    const double h = size, w = size * 0.9;
    cairo_new_sub_path(cr);
    // The corners' x offsets, -w/3, -w/3 and 2w/3, add up to 0, which puts the centroid on cx.
    cairo_move_to(cr, cx - w / 3, cy - h / 2);
    cairo_line_to(cr, cx + 2 * w / 3, cy);
    cairo_line_to(cr, cx - w / 3, cy + h / 2);
    cairo_close_path(cr);
}

// Two mirrored curves from the bottom tip to the notch and back. At size 20 the tip is 9 below cy
// and the notch 4.5 above it.
void heart(cairo_t* cr, double cx, double cy, double size) {
    const double s = size / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.2, cy + s * 0.05, cx - s * 1.0, cy - s * 0.95, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 1.0, cy - s * 0.95, cx + s * 1.2, cy + s * 0.05, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_sub_path(cr);
    // Ten points 36 degrees apart, alternating between the outer and inner radius. Point 0 is an
    // outer one straight up, and point 5 an inner one straight down.
    for (int i = 0; i < 10; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        double a = -M_PI / 2 + i * M_PI / 5;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Leaves an open path for the caller to stroke, replacing any earlier path.
void chevron(cairo_t* cr, double cx, double cy, double size, int direction) {
    const double s = size / 2;
    // Drawn pointing right, then turned.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Direction 1 needs no turn; 0 turns by -90 degrees to point up, 2 by 90 to point down and 3
    // by 180 to point left.
    cairo_rotate(cr, (direction - 1) * M_PI / 2);
    cairo_new_path(cr);
    cairo_move_to(cr, -s * 0.35, -s * 0.7);
    cairo_line_to(cr, s * 0.35, 0);
    cairo_line_to(cr, -s * 0.35, s * 0.7);
    // The path is not part of the saved state, so it survives the restore while the caller gets
    // its own axes back.
    cairo_restore(cr);
}

void eye(cairo_t* cr, double cx, double cy, double size, uint32_t rgb, uint32_t outline) {
    const double s = size / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.9, cy);
    cairo_curve_to(cr, cx - s * 0.4, cy - s * 0.75, cx + s * 0.4, cy - s * 0.75, cx + s * 0.9, cy);
    cairo_curve_to(cr, cx + s * 0.4, cy + s * 0.75, cx - s * 0.4, cy + s * 0.75, cx - s * 0.9, cy);
    cairo_close_path(cr);
    outlinedStroke(cr, rgb, size * 0.09, outline, size * 0.15);
    // outlinedStroke has cleared the lid shape, so the pupil is a path of its own.
    circle(cr, cx, cy, s * 0.28);
    colour(cr, outline);
    cairo_set_line_width(cr, size * 0.06);
    // The fill that follows covers the inner half of this stroke, leaving a rim of 0.03 * size
    // outside the pupil.
    cairo_stroke_preserve(cr);
    fill(cr, rgb);
}

void flag(cairo_t* cr, double cx, double cy, double size, uint32_t rgb, uint32_t outline) {
    const double s = size / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.6, cy + s * 0.85);
    cairo_line_to(cr, cx - s * 0.6, cy - s * 0.8);
    // The pole is painted before the cloth, so the cloth covers it where they meet.
    outlinedStroke(cr, rgb, size * 0.09, outline, size * 0.15);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.6, cy - s * 0.8);
    cairo_curve_to(cr, cx - s * 0.1, cy - s * 1.0, cx + s * 0.2, cy - s * 0.5, cx + s * 0.75, cy - s * 0.7);
    cairo_line_to(cr, cx + s * 0.75, cy + s * 0.1);
    cairo_curve_to(cr, cx + s * 0.2, cy + s * 0.3, cx - s * 0.1, cy - s * 0.2, cx - s * 0.6, cy);
    cairo_close_path(cr);
    colour(cr, outline);
    cairo_set_line_width(cr, size * 0.06);
    cairo_stroke_preserve(cr);
    fill(cr, rgb);
}

void share(cairo_t* cr, double cx, double cy, double size, uint32_t rgb, uint32_t outline) {
    const double s = size / 2;
    const double ax = cx + s * 0.5, ay = cy - s * 0.55;  // top right
    const double bx = cx - s * 0.5, by = cy;             // left
    const double dx = cx + s * 0.5, dy = cy + s * 0.55;  // bottom right
    cairo_new_path(cr);
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_line_to(cr, dx, dy);
    outlinedStroke(cr, rgb, size * 0.08, outline, size * 0.14);
    // The discs come after the lines so that they cover the line ends and joints.
    for (auto p : {std::make_pair(ax, ay), std::make_pair(bx, by), std::make_pair(dx, dy)}) {
        circle(cr, p.first, p.second, s * 0.22);
        colour(cr, outline);
        cairo_set_line_width(cr, size * 0.06);
        cairo_stroke_preserve(cr);
        fill(cr, rgb);
    }
}

void turnArrow(cairo_t* cr, double cx, double cy, double size, bool clockwise, uint32_t rgb, uint32_t outline) {
    const double r = size * 0.3;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The anticlockwise arrow is the clockwise one mirrored. The same flip is repeated for the
    // head below, so `ex` and `ey` serve both directions.
    if (!clockwise) cairo_scale(cr, -1, 1);
    // An arc from the left round over the top to the right, with the head at its end.
    const double from = M_PI * 0.85, to = M_PI * 2.25;
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, from, to);
    double ex = r * std::cos(to), ey = r * std::sin(to);
    // Restored before stroking, so the pen works in the caller's axes; the arc keeps its place.
    cairo_restore(cr);
    outlinedStroke(cr, rgb, size * 0.1, outline, size * 0.18);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (!clockwise) cairo_scale(cr, -1, 1);
    cairo_translate(cr, ex, ey);
    // Clockwise travel at angle `to` heads along to + 90 degrees, so the head, drawn pointing
    // along +x, follows the arc's tangent. Its tip lies 0.2 * size past the arc's end and its base
    // slightly behind it, hiding the stroke's round cap.
    cairo_rotate(cr, to + M_PI / 2);
    cairo_new_path(cr);
    cairo_move_to(cr, size * 0.2, 0);
    cairo_line_to(cr, -size * 0.06, -size * 0.18);
    cairo_line_to(cr, -size * 0.06, size * 0.18);
    cairo_close_path(cr);
    cairo_restore(cr);
    colour(cr, outline);
    cairo_set_line_width(cr, size * 0.05);
    cairo_stroke_preserve(cr);
    fill(cr, rgb);
}

}  // namespace draw
}  // namespace assets
