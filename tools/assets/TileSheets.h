#pragma once
// Tile sheet drawing (TileSheets.cpp), for the picture list.

#include <cairo.h>

#include <vector>

namespace assets {

// What a piece stands for: which of its neighbours hold the same set.
struct PieceShape {
    bool used = false;  // some table entry picks this piece
    bool up = false, down = false, left = false, right = false;
    bool upLeft = false, upRight = false;  // set only where the piece depends on them
};

// Indexed by piece 0 .. 32.
std::vector<PieceShape> pieceShapes();
// The sheet of set number setIndex + 1 at 640 × 320.
void drawTileSheet(cairo_t* cr, int setIndex);

}  // namespace assets
