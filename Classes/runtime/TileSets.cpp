/*
 * Numbers the tile sets and picks each tile's picture from its neighbours. autoTile packs six
 * same-set tests into an index through mappingIndex, looks the piece up with pieceForIndex and
 * adds it to the set's base; pieceRect and sheetFile tell where that piece's picture lies. A
 * name's position in setNames is its set number, so map codes and SET_COUNT depend on that order.
 */
#include "runtime/TileSets.h"

namespace runtime {
namespace tiles {

namespace {

// With up set (index 32 and above) the diagonals change nothing, so each piece fills four entries.
// Below that they matter beside a left or right neighbour: index 4 (right only) gives 20, index 5
// (right and up-right) gives 27.
const int TILE_MAPPING[64] = {15, 15, 15, 15, 20, 27, 20, 27, 21, 21, 28, 28, 18, 16, 17, 30,
                              19, 19, 19, 19, 4,  23, 4,  23, 5,  5,  24, 24, 1,  8,  9,  29,
                              22, 22, 22, 22, 13, 13, 13, 13, 14, 14, 14, 14, 25, 25, 25, 25,
                              26, 26, 26, 26, 11, 11, 11, 11, 12, 12, 12, 12, 10, 10, 10, 10};

int setBase(int code) { return code & ~PIECE_MASK; }

}  // namespace

const std::vector<std::string>& setNames() {
    static const std::vector<std::string> NAMES = {
        "transparent", "castle", "ruins", "jungle",  "stone",      "stonevines", "scifi",
        "scifiwreck",  "space",  "steampunk", "steampunkwreck", "trees", "clouds", "ice",
        "fire-",       "waterfall-", "coral", "dirt", "purplegeode"};
    return NAMES;
}

int setNumber(const std::string& name) {
    const std::vector<std::string>& names = setNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& setName(int number) {
    const std::vector<std::string>& names = setNames();
    if (number < 0 || number >= static_cast<int>(names.size())) return names[1];
    return names[static_cast<std::size_t>(number)];
}

std::string sheetFile(int number) {
    // Set 0 has a name but falls back to set 1 here; set 14, "fire-", gives "level/fire-1.png".
    if (number < 1 || number >= SET_COUNT) number = 1;
    const std::string& name = setName(number);
    bool dashed = !name.empty() && name.back() == '-';
    return "level/" + name + (dashed ? "1" : "") + ".png";
}

engine::Rect pieceRect(int piece, int tileSize) {
    // Pieces count from 1, cells from 0: piece 10 at 80 pixels is cell 9, so column 1, row 1, at
    // (80, 80).
    int cell = piece - 1;
    return engine::Rect(float((cell % SHEET_COLUMNS) * tileSize), float((cell / SHEET_COLUMNS) * tileSize),
                        float(tileSize), float(tileSize));
}

int mappingIndex(bool up, bool down, bool left, bool right, bool upLeft, bool upRight) {
    return 32 * up + 16 * down + 8 * left + 4 * right + 2 * upLeft + upRight;
}

int pieceForIndex(int index) { return (index >= 0 && index < 64) ? TILE_MAPPING[index] : 15; }

void autoTile(Map& map) {
    int rows = static_cast<int>(map.size());
    // Flags come from the codes before this pass; only the pieces change,
    // and the set bits they compare are never rewritten.
    auto same = [&](int row, int col, int base) {
        // Outside the map counts as another set, so tiles on the border get edge pieces.
        if (row < 0 || row >= rows || col < 0) return false;
        const std::vector<int>& line = map[static_cast<std::size_t>(row)];
        if (col >= static_cast<int>(line.size())) return false;
        return setBase(line[static_cast<std::size_t>(col)]) == base;
    };
    for (int row = 0; row < rows; ++row) {
        std::vector<int>& line = map[static_cast<std::size_t>(row)];
        for (int col = 0; col < static_cast<int>(line.size()); ++col) {
            int code = line[static_cast<std::size_t>(col)];
            if (code == 0) continue;
            int base = setBase(code);
            int index = mappingIndex(same(row - 1, col, base), same(row + 1, col, base), same(row, col - 1, base),
                                     same(row, col + 1, base), same(row - 1, col - 1, base),
                                     same(row - 1, col + 1, base));
            // Code 70 has base 64; with only the tile below of the same set, index 16 gives piece
            // 19 and code 83.
            line[static_cast<std::size_t>(col)] = base + pieceForIndex(index);
        }
    }
}

}  // namespace tiles
}  // namespace runtime
