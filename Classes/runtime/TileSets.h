#pragma once
// The tile sets and the auto-tiling of a tile map, without nodes.
//
// A cell's code is set × 32 + piece; codes below 32 are empty. The piece is
// chosen from the cell's same-set neighbours by a fixed 64-entry table.

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace runtime {
namespace tiles {

constexpr int SET_SHIFT = 32;       // code = set × SET_SHIFT + piece
constexpr int PIECE_MASK = 31;
constexpr int SET_COUNT = 19;       // 0 ("transparent") .. 18
constexpr int SHEET_COLUMNS = 8;

using Map = std::vector<std::vector<int>>;

// The set names in number order.
const std::vector<std::string>& setNames();
// The number of a set name, or −1 when it is none.
int setNumber(const std::string& name);
// The name of a set number; "castle" for a number beyond the table.
const std::string& setName(int number);
// The sheet of a set: "level/" + name (+ "1" when it ends in "-") + ".png";
// numbers outside 1 .. 18 use set 1.
std::string sheetFile(int number);
// Piece p (1 .. 31) in its sheet, pixels from the top-left.
engine::Rect pieceRect(int piece, int tileSize);

// The table entry for the six neighbour flags.
int mappingIndex(bool up, bool down, bool left, bool right, bool upLeft, bool upRight);
int pieceForIndex(int index);
// Rewrites every non-empty cell's piece from its neighbours.
void autoTile(Map& map);

}  // namespace tiles
}  // namespace runtime
