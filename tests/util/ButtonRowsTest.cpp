/*
 * Feeds tables of button widths, a row width and a gap to layoutButtonRows and compares each
 * button's row and centre x, then checks rowCount on the same result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "util/ButtonRows.h"

using util::ButtonPlace;

TEST(ButtonRows, WrapsBeforeAButtonThatWouldPassTheWidthAndCentresEachRow) {
    struct Case {
        const char* what;
        std::vector<float> widths;
        float width, gap;
        std::vector<ButtonPlace> places;
    };
    // In `a second row`, 60 + 10 + 50 passes 100, so 50 wraps. The 150 wide button takes 160 with
    // its gap: its row starts at (100 - 160) / 2 = -30, which puts the centre at 45.
    for (const Case& c : std::vector<Case>{
             {"none", {}, 100, 10, {}},
             // 40 + 10 + 20 + 10 = 80 wide: shifted by 10; the last gap counts.
             {"one row", {40, 20}, 100, 10, {{0, 30}, {0, 70}}},
             {"exactly the width", {50, 50}, 100, 0, {{0, 25}, {0, 75}}},
             {"a second row", {60, 50, 30}, 100, 10, {{0, 45}, {1, 25}, {1, 75}}},
             {"wider than the width alone", {150, 20}, 100, 10, {{0, 45}, {1, 45}}},
             {"every button its own row", {90, 90, 90}, 100, 10, {{0, 45}, {1, 45}, {2, 45}}},
         }) {
        std::vector<ButtonPlace> got = util::layoutButtonRows(c.widths, c.width, c.gap);
        ASSERT_EQ(got.size(), c.places.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].row, c.places[i].row) << c.what << " #" << i;
            EXPECT_FLOAT_EQ(got[i].x, c.places[i].x) << c.what << " #" << i;
        }
        EXPECT_EQ(util::rowCount(got), c.places.empty() ? 0 : c.places.back().row + 1) << c.what;
    }
}
