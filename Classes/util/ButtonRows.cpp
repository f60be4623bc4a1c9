/*
 * Places buttons left to right by their centres, wrapping greedily; a row's shift waits until its
 * total width is known.
 */
#include "util/ButtonRows.h"

namespace util {

std::vector<ButtonPlace> layoutButtonRows(const std::vector<float>& widths, float width, float gap) {
    std::vector<ButtonPlace> places(widths.size());
    std::size_t rowStart = 0;
    float running = 0;
    int row = 0;
    // Centres the row begun at rowStart, which ends before `end`.
    auto closeRow = [&](std::size_t end) {
        const float shift = (width - running) / 2;
        for (std::size_t i = rowStart; i < end; ++i) places[i].x += shift;
    };
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // With width 100, gap 10 and three 40-wide buttons, the third wraps, as 100 + 40 exceeds
        // 100. The rowStart test lets an overwide button stand alone instead of closing an empty
        // row.
        if (i > rowStart && running + widths[i] > width) {
            closeRow(i);
            rowStart = i;
            running = 0;
            ++row;
        }
        places[i].row = row;
        places[i].x = running + widths[i] / 2;
        running += widths[i] + gap;
    }
    closeRow(widths.size());
    return places;
}

int rowCount(const std::vector<ButtonPlace>& places) { return places.empty() ? 0 : places.back().row + 1; }

}  // namespace util
