// The tile sets' sheets: 8 × 4 cells of 80 pixels; cell p − 1 holds piece p.
// Each piece is drawn from what the auto-tiling table says about it: a light
// surface band on an open top, a dark rim on every other open side, a corner
// notch where a same-set cell sits diagonally above while the cell straight
// above is empty, and the piece number in the middle, so a screenshot shows
// which piece was chosen. Cells no table entry picks are grey and hatched.
#include "Assets.h"
#include "Draw.h"
#include "TileSheets.h"

#include <cmath>

namespace assets {

// The four side bits pick a group of four entries, and the two diagonal bits pick within it. For
// example, down, left and right give 16 + 8 + 4 = 28: entry 28 is piece 1, 29 (up-right too) is 8,
// 30 (up-left too) is 9 and 31 (both) is 29. From index 32 on, where up is filled, the four
// entries of a group are equal, so diagonals no longer matter.
const std::vector<int>& tileMapping() {
    // index = 32·up + 16·down + 8·left + 4·right + 2·upLeft + upRight
    static const std::vector<int> table = {
        15, 15, 15, 15, 20, 27, 20, 27, 21, 21, 28, 28, 18, 16, 17, 30, 19, 19, 19, 19, 4,  23,
        4,  23, 5,  5,  24, 24, 1,  8,  9,  29, 22, 22, 22, 22, 13, 13, 13, 13, 14, 14, 14, 14,
        25, 25, 25, 25, 26, 26, 26, 26, 11, 11, 11, 11, 12, 12, 12, 12, 10, 10, 10, 10};
    return table;
}

// A name's position is its set index, which also picks the row of THEMES, so both lists must keep
// the same order and length. A trailing '-' marks a name that takes a number in its file name.
const std::vector<std::string>& tileSetNames() {
    static const std::vector<std::string> names = {
        "castle", "ruins",          "jungle", "stone",  "stonevines", "scifi",      "scifiwreck", "space", "steampunk",
        "steampunkwreck", "trees", "clouds", "ice",    "fire-",      "waterfall-", "coral",      "dirt",  "purplegeode"};
    return names;
}

std::string tileSheetName(const std::string& setName) {
    // "castle" gives level/castle.png and "fire-" gives level/fire-1.png. The empty test comes
    // first because back() on an empty string is undefined.
    bool numbered = !setName.empty() && setName.back() == '-';
    return "level/" + setName + (numbered ? "1" : "") + ".png";
}

namespace {

// drawPattern has one case for each value and no default, so a new value draws no detail until it
// gets a case there.
enum class Pattern { BRICKS, COBBLES, LEAVES, VINES, PANELS, RUST, STARS, RIVETS, PLANKS, PUFFS, SHINE, FLAMES, FALLS, SPOTS, SPECKS, CRYSTALS };

// base fills the whole piece, detail colours the pattern on it, surface the band on an open top,
// and rim the open edges, the line under the band and the corner notches.
struct Theme {
    uint32_t base, surface, rim, detail;
    Pattern pattern;
};

// In set-number order, matching tileSetNames().
const Theme THEMES[] = {
    {0x7b8494, 0xc9ced8, 0x3d4350, 0x6a7282, Pattern::BRICKS},     // castle
    {0xb59a6a, 0xe0cfa0, 0x5e4c2e, 0x9c8256, Pattern::BRICKS},     // ruins
    {0x4f8a3c, 0x8fd14f, 0x24461c, 0x3f7530, Pattern::LEAVES},     // jungle
    {0x8a8a8a, 0xc4c4c4, 0x404040, 0x767676, Pattern::COBBLES},    // stone
    {0x848a80, 0x74b84a, 0x3c4038, 0x4f8a3c, Pattern::VINES},      // stonevines
    {0x9aa7b8, 0x7fe0ff, 0x3a4658, 0x7e8ca0, Pattern::PANELS},     // scifi
    {0x8a7a70, 0xd08a50, 0x40342c, 0x9a5a3a, Pattern::RUST},       // scifiwreck
    {0x2e2350, 0x8c7ae0, 0x120c28, 0xe8e4ff, Pattern::STARS},      // space
    {0xb08a3e, 0xe8c878, 0x5a421a, 0x8a6a2c, Pattern::RIVETS},     // steampunk
    {0x7a6540, 0xb09058, 0x3a2c18, 0x5a4a30, Pattern::RUST},       // steampunkwreck
    {0x8a5a32, 0x5aa83c, 0x40260f, 0x70461f, Pattern::PLANKS},     // trees
    {0xe6eef8, 0xffffff, 0x8aa0bc, 0xc8d6ea, Pattern::PUFFS},      // clouds
    {0xa8dcf0, 0xeefaff, 0x4a8aa8, 0xd4f0fa, Pattern::SHINE},      // ice
    {0xd8461e, 0xffc830, 0x701c08, 0xff8a20, Pattern::FLAMES},     // fire-
    {0x2f7fd0, 0xbfe6ff, 0x123c70, 0x7cc0f0, Pattern::FALLS},      // waterfall-
    {0xe07890, 0xffc0cc, 0x783040, 0xf8a0b0, Pattern::SPOTS},      // coral
    {0x8a6040, 0x6aa040, 0x40281a, 0x6e4a30, Pattern::SPECKS},     // dirt
    {0x6a3c8c, 0xd0a0ff, 0x301848, 0xb080e0, Pattern::CRYSTALS},   // purplegeode
};

const double T = 80;  // tile edge in pixels

// A small deterministic sequence so scattered details come out the same every time.
struct Sequence {
    uint32_t state;
    double next() {
        // Unsigned arithmetic wraps modulo 2^32, so the overflow here is well defined and part of
        // the recurrence.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, and dividing by 2^24 gives a value from 0 up to but
        // not including 1. The low bits of such a generator repeat after short periods, so the
        // high ones are used.
        return (state >> 8) / double(1u << 24);
    }
};

// Draws the detail over a base that is already filled, in cell coordinates 0 to 80. Some shapes
// reach past the edge, so the caller must have set a clip. The scattered patterns advance seq,
// which therefore affects the pieces drawn after this one.
void drawPattern(cairo_t* cr, const Theme& theme, Sequence& seq) {
    using namespace draw;
    // Butt caps stop a line exactly at its end point; round or square ones would add half a line
    // width.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    switch (theme.pattern) {
    case Pattern::BRICKS:
        colour(cr, theme.detail);
        cairo_set_line_width(cr, 2);
        for (int row = 0; row < 4; ++row) {
            double y = row * 20;
            cairo_move_to(cr, 0, y + 20);
            cairo_line_to(cr, T, y + 20);
            // Odd rows start 20 pixels in, which staggers the joints: row 0 has them at 0 and 40,
            // row 1 at 20 and 60. The extra pixel in x + 1 keeps the 2-pixel line at x = 0 wholly
            // inside the cell.
            for (double x = (row % 2) * 20; x < T; x += 40) {
                cairo_move_to(cr, x + 1, y);
                cairo_line_to(cr, x + 1, y + 20);
            }
        }
        cairo_stroke(cr);
        break;
    case Pattern::COBBLES:
        for (int i = 0; i < 7; ++i) {
            // Centres lie from 8 to 72 and radii from 6 to 12, so a stone can stick out by up to 4
            // pixels and is trimmed by the clip.
            circle(cr, 8 + seq.next() * 64, 8 + seq.next() * 64, 6 + seq.next() * 6);
            fill(cr, theme.detail);
        }
        break;
    case Pattern::LEAVES:
        for (int i = 0; i < 9; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 6 + seq.next() * 68, 6 + seq.next() * 68);
            cairo_rotate(cr, seq.next() * M_PI);
            // Squashing the radius 9 circle makes a leaf 18 long and about 8 wide, turned by the
            // rotation set before it.
            cairo_scale(cr, 1, 0.45);
            circle(cr, 0, 0, 9);
            // Cairo's current path is not part of the saved state, so the ellipse survives the
            // restore and can still be filled. Without the restore the translations and rotations
            // would add up from leaf to leaf.
            cairo_restore(cr);
            fill(cr, theme.detail);
        }
        break;
    case Pattern::VINES:
        colour(cr, theme.detail);
        cairo_set_line_width(cr, 4);
        for (double x = 14; x < T; x += 26) {
            cairo_move_to(cr, x, 0);
            // Each vine leaves the cell at the x where it entered, so it meets the vine of a tile
            // above or below.
            cairo_curve_to(cr, x + 10, 20, x - 10, 40, x, T);
        }
        cairo_stroke(cr);
        break;
    case Pattern::PANELS:
        colour(cr, theme.detail);
        cairo_set_line_width(cr, 2);
        cairo_rectangle(cr, 5, 5, 70, 70);
        cairo_move_to(cr, 40, 5);
        cairo_line_to(cr, 40, 75);
        cairo_stroke(cr);
        break;
    case Pattern::RUST:
        colour(cr, theme.detail);
        cairo_set_line_width(cr, 3);
        // Each line rises from (d, 80) to (d + 80, 0). Starting at -80 is needed to cover the
        // upper left half, since lines with d from 0 on reach only the lower right.
        for (double d = -T; d < T; d += 22) {
            cairo_move_to(cr, d, T);
            cairo_line_to(cr, d + T, 0);
        }
        cairo_stroke(cr);
        break;
    case Pattern::STARS:
        for (int i = 0; i < 8; ++i) {
            circle(cr, 4 + seq.next() * 72, 4 + seq.next() * 72, 1 + seq.next() * 1.5);
            fill(cr, theme.detail);
        }
        break;
    case Pattern::RIVETS:
        for (double y : {10.0, 70.0}) {
            for (double x : {10.0, 30.0, 50.0, 70.0}) {
                circle(cr, x, y, 3);
                fill(cr, theme.detail);
            }
        }
        break;
    case Pattern::PLANKS:
        colour(cr, theme.detail);
        cairo_set_line_width(cr, 2);
        for (double x = 20; x < T; x += 20) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, T);
        }
        cairo_stroke(cr);
        break;
    case Pattern::PUFFS:
        for (int i = 0; i < 4; ++i) {
            circle(cr, 14 + seq.next() * 52, 14 + seq.next() * 52, 10 + seq.next() * 6);
            fill(cr, theme.detail);
        }
        break;
    case Pattern::SHINE:
        colour(cr, theme.detail);
        cairo_set_line_width(cr, 5);
        cairo_move_to(cr, 12, 40);
        cairo_line_to(cr, 40, 12);
        cairo_move_to(cr, 34, 70);
        cairo_line_to(cr, 70, 34);
        cairo_stroke(cr);
        break;
    case Pattern::FLAMES:
        for (double x = 0; x < T; x += 20) {
            cairo_move_to(cr, x, T);
            // The first curve climbs the left side to a tip at (x + 10, 28) and the second comes
            // down to x + 20, where the next flame starts.
            cairo_curve_to(cr, x + 2, 50, x + 14, 50, x + 10, 28);
            cairo_curve_to(cr, x + 20, 48, x + 20, 60, x + 20, T);
            cairo_close_path(cr);
        }
        fill(cr, theme.detail);
        break;
    case Pattern::FALLS:
        colour(cr, theme.detail);
        cairo_set_line_width(cr, 4);
        // The lines fall at 8, 24, 40, 56 and 72. As 16 divides 80, the spacing carries on
        // unbroken into the tile beside it.
        for (double x = 8; x < T; x += 16) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, T);
        }
        cairo_stroke(cr);
        break;
    case Pattern::SPOTS:
        for (int i = 0; i < 6; ++i) {
            circle(cr, 8 + seq.next() * 64, 8 + seq.next() * 64, 4 + seq.next() * 4);
            fill(cr, theme.detail);
        }
        break;
    case Pattern::SPECKS:
        for (int i = 0; i < 14; ++i) {
            circle(cr, 3 + seq.next() * 74, 3 + seq.next() * 74, 1.5 + seq.next() * 1.5);
            fill(cr, theme.detail);
        }
        break;
    case Pattern::CRYSTALS:
        for (int i = 0; i < 4; ++i) {
            // With these ranges the kite, 14 wide and 20 high, stays inside the cell: x - 7 is at
            // least 3 and y + 8 is at most 78.
            double x = 10 + seq.next() * 60, y = 16 + seq.next() * 54;
            cairo_move_to(cr, x, y - 12);
            cairo_line_to(cr, x + 7, y);
            cairo_line_to(cr, x, y + 8);
            cairo_line_to(cr, x - 7, y);
            cairo_close_path(cr);
            fill(cr, theme.detail);
        }
        break;
    }
}

void drawUnusedCell(cairo_t* cr, int piece) {
    using namespace draw;
    cairo_rectangle(cr, 0, 0, T, T);
    fill(cr, 0xbdbdbd);
    colour(cr, 0xa0a0a0);
    cairo_set_line_width(cr, 3);
    // The same slanted lines as the rust pattern but closer together, starting at -80 so that the
    // upper left half is hatched too.
    for (double d = -T; d < T; d += 12) {
        cairo_move_to(cr, d, T);
        cairo_line_to(cr, d + T, 0);
    }
    cairo_stroke(cr);
    text(cr, std::to_string(piece), T / 2, T / 2, 24, 0x606060, 2, 0xe0e0e0);
}

// Paints from back to front: base, pattern, rims, surface band, notches, number. Later layers
// cover earlier ones, so the order decides what shows where they overlap.
void drawPiece(cairo_t* cr, const Theme& theme, const PieceShape& shape, int piece, Sequence& seq) {
    using namespace draw;
    const double RIM = 6, SURFACE = 12, NOTCH = 18, CORNER = 12;
    // Outer corners (both sides open) are rounded; everything else meets its neighbour.
    roundedRect(cr, 0, 0, T, T, CORNER, !shape.up && !shape.left, !shape.up && !shape.right,
                !shape.down && !shape.right, !shape.down && !shape.left);
    cairo_save(cr);
    // Keeping the path lets the next fill paint the same rounded outline; plain cairo_clip would
    // consume it. The clip then holds the pattern and the square-cornered rims inside the rounded
    // corners.
    cairo_clip_preserve(cr);
    fill(cr, theme.base);
    drawPattern(cr, theme, seq);
    colour(cr, theme.rim);
    // The open sides collect in one path and are filled together, their overlap at the corners
    // included. With all three sides joined the path is empty and nothing is painted.
    if (!shape.down) cairo_rectangle(cr, 0, T - RIM, T, RIM);
    if (!shape.left) cairo_rectangle(cr, 0, 0, RIM, T);
    if (!shape.right) cairo_rectangle(cr, T - RIM, 0, RIM, T);
    cairo_fill(cr);
    if (!shape.up) {
        // Painted after the side rims, the band covers their top 12 pixels and so runs the full
        // width, with a 2-pixel rim line beneath it.
        cairo_rectangle(cr, 0, 0, T, SURFACE);
        fill(cr, theme.surface);
        cairo_rectangle(cr, 0, SURFACE, T, 2);
        fill(cr, theme.rim);
    }
    // A same-set cell diagonally above joins here: a notch in that corner.
    if (shape.upLeft) {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, NOTCH, 0);
        cairo_line_to(cr, 0, NOTCH);
        cairo_close_path(cr);
        fill(cr, theme.rim);
    }
    if (shape.upRight) {
        cairo_move_to(cr, T, 0);
        cairo_line_to(cr, T - NOTCH, 0);
        cairo_line_to(cr, T, NOTCH);
        cairo_close_path(cr);
        fill(cr, theme.rim);
    }
    // Lifts the rounded clip so that it does not apply to the number; the cell clip set by
    // drawTileSheet still holds.
    cairo_restore(cr);
    // With an open top the number moves down from 40 to 45, to sit better below the 14 pixels
    // taken by the band and its line.
    text(cr, std::to_string(piece), T / 2, shape.up ? T / 2 : T / 2 + 5, 24, 0xffffff, 2.5, 0x202020);
}

}  // namespace

// The result has 33 entries so that a piece number can index it directly; entry 0 keeps its
// defaults, as the table holds no 0.
std::vector<PieceShape> pieceShapes() {
    // Which neighbours a piece stands for, read back from the table. A flag
    // that differs among the indices of one piece does not matter for it.
    std::vector<PieceShape> shapes(33);
    std::vector<int> seen(33, 0), upLeftSeen(33, 0), upRightSeen(33, 0);
    const std::vector<int>& table = tileMapping();
    for (int index = 0; index < 64; ++index) {
        int p = table[index];
        PieceShape& s = shapes[p];
        bool up = index & 32, down = index & 16, left = index & 8, right = index & 4;
        // The first index found settles the four sides. That is enough only while all indices of a
        // piece share their side bits, as they do in this table; a piece used for two different
        // side groups would get the shape of the first.
        if (!seen[p]) {
            s.used = true;
            s.up = up, s.down = down, s.left = left, s.right = right;
        }
        ++seen[p];
        upLeftSeen[p] += (index & 2) ? 1 : 0;
        upRightSeen[p] += (index & 1) ? 1 : 0;
    }
    for (int p = 1; p <= 32; ++p) {
        // The flag holds only when each index of the piece has the bit. Piece 27 comes from 5 and
        // 7: both have up-right, but only 7 has up-left, so just upRight is set. Testing seen[p]
        // keeps unused pieces, where 0 == 0, from getting both flags.
        shapes[p].upLeft = seen[p] && upLeftSeen[p] == seen[p];
        shapes[p].upRight = seen[p] && upRightSeen[p] == seen[p];
    }
    return shapes;
}

// setIndex counts from 0 and must be below the number of THEMES rows, as it indexes them directly.
void drawTileSheet(cairo_t* cr, int setIndex) {
    const Theme& theme = THEMES[setIndex];
    std::vector<PieceShape> shapes = pieceShapes();
    // Each set gets its own seed, 17 for set 0 and 7936 for set 1. One sequence runs through the
    // whole sheet, so changing how many values a piece draws shifts the scattered details of the
    // used pieces after it.
    Sequence seq{uint32_t(setIndex) * 7919u + 17u};
    for (int cell = 0; cell < 32; ++cell) {
        int piece = cell + 1;
        cairo_save(cr);
        // Cells run row by row: cell 9, which is piece 10, starts at (80, 80).
        cairo_translate(cr, (cell % 8) * T, (cell / 8) * T);
        cairo_rectangle(cr, 0, 0, T, T);
        // Keeps lines and shapes that overrun the edge out of the neighbouring cells.
        cairo_clip(cr);
        // Piece 32 gets the grey cell whatever the table says.
        if (piece <= 31 && shapes[piece].used) drawPiece(cr, theme, shapes[piece], piece, seq);
        else drawUnusedCell(cr, piece);
        cairo_restore(cr);
    }
}

}  // namespace assets
