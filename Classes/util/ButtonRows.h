#pragma once
// Buttons in rows: laid left to right, each followed by a gap, a new row
// begun before a button that would pass the width, and every row centred
// (counting its last gap, as the app's button rows always have). The ask
// prompt's button band and its choices dialog share it.

#include <vector>

namespace util {

struct ButtonPlace {
    int row = 0;
    float x = 0;  // the button's centre
};

// One place per width, in order. A button wider than the width has a row
// of its own.
std::vector<ButtonPlace> layoutButtonRows(const std::vector<float>& widths, float width, float gap);
// The number of rows of a layout (0 for no buttons).
int rowCount(const std::vector<ButtonPlace>& places);

}  // namespace util
