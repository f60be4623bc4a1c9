// The stage's geometry rules as tables of numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/DisplayMath.h"
#include "runtime/TileSets.h"

using namespace runtime::display;
namespace tiles = runtime::tiles;

TEST(DisplayMath, BlockAndStageCoordinates) {
    struct Case {
        double bx, by, w, h, sx, sy;
    } cases[] = {
        {0, 0, 480, 360, 240, 180},       // centre
        {0, 100, 480, 360, 240, 80},      // y up: 100 above the centre
        {-240, 180, 480, 360, 0, 0},      // top-left corner
        {240, -180, 480, 360, 480, 360},  // bottom-right corner
        {12.5, -7.25, 1024, 768, 524.5, 391.25},
    };
    for (const Case& c : cases) {
        Point s = blockToStage(c.bx, c.by, c.w, c.h);
        EXPECT_DOUBLE_EQ(s.x, c.sx);
        EXPECT_DOUBLE_EQ(s.y, c.sy);
        Point b = stageToBlock(s.x, s.y, c.w, c.h);
        EXPECT_DOUBLE_EQ(b.x, c.bx);
        EXPECT_DOUBLE_EQ(b.y, c.by);
    }
}

TEST(DisplayMath, RotationAndDirection) {
    struct Case {
        double set, rotation, direction;
    } cases[] = {
        {0, 0, 90},       {-90, 270, 0},    {450, 90, 180},  {180, 180, -90},
        {-1e-15, 0, 90},  {720, 0, 90},     {89.5, 89.5, 179.5}, {90.5, 90.5, -179.5},
    };
    for (const Case& c : cases) {
        double r = normalizeRotation(c.set);
        EXPECT_DOUBLE_EQ(r, c.rotation) << c.set;
        EXPECT_DOUBLE_EQ(rotationToDirection(r), c.direction) << c.set;
    }
    // Pointing in a direction and reading it back.
    for (double d : {90.0, 0.0, 180.0, -90.0, 45.0, -135.0}) {
        EXPECT_DOUBLE_EQ(rotationToDirection(normalizeRotation(directionToRotation(d))), d);
    }
    EXPECT_DOUBLE_EQ(normalizeRotation(std::nan("")), 0);
}

TEST(DisplayMath, RotationStyles) {
    struct Case {
        int style;
        double rotation;
        float node;
        bool mirrored;
    } cases[] = {
        {0, 180, 180, false}, {0, 45, 45, false},
        {1, 180, 0, true},    {1, 90, 0, false},  {1, 270, 0, false}, {1, 91, 0, true},
        {2, 180, 0, false},   {2, 45, 0, false},  {7, 200, 0, false},
    };
    for (const Case& c : cases) {
        RotationView v = rotationView(c.style, c.rotation);
        EXPECT_FLOAT_EQ(v.nodeRotation, c.node) << c.style << " " << c.rotation;
        EXPECT_EQ(v.mirrored, c.mirrored) << c.style << " " << c.rotation;
    }
}

TEST(DisplayMath, Bounds) {
    struct Case {
        const char* what;
        ActorGeometry g;
        Box expected;
    } cases[] = {
        {"plain", {200, 100, 100, 50, 50, 25, 1, 0, 0}, {150, 75, 101, 51}},
        {"mirrored left-right", {200, 100, 100, 50, 20, 25, 1, 180, 1}, {120, 75, 101, 51}},
        {"left-right facing right", {200, 100, 100, 50, 20, 25, 1, 0, 1}, {180, 75, 101, 51}},
        {"scaled", {200, 100, 100, 50, 50, 25, 2, 0, 0}, {100, 50, 201, 101}},
        {"turned a quarter", {200, 100, 100, 50, 50, 25, 1, 90, 0}, {175, 50, 51, 101}},
        {"don't rotate is never turned", {200, 100, 100, 50, 50, 25, 1, 90, 2}, {150, 75, 101, 51}},
    };
    for (const Case& c : cases) {
        Box b = actorBounds(c.g);
        EXPECT_NEAR(b.x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(b.y, c.expected.y, 1e-9) << c.what;
        EXPECT_NEAR(b.width, c.expected.width, 1e-9) << c.what;
        EXPECT_NEAR(b.height, c.expected.height, 1e-9) << c.what;
    }
}

TEST(DisplayMath, ClippedBoundsAndContainment) {
    struct Case {
        Box in;
        Box out;
    } cases[] = {
        {{10, 10, 50, 50}, {10, 10, 50, 50}},
        {{-20, -5, 50, 50}, {0, 0, 30, 45}},
        {{460, 340, 50, 50}, {460, 340, 20, 20}},
        {{-100, 10, 50, 50}, {0, 10, 0, 50}},    // entirely left of the stage
        {{500, 10, 50, 50}, {500, 10, 0, 50}},   // entirely right of it
    };
    for (const Case& c : cases) {
        Box b = clipToStage(c.in, 480.7, 360.2);
        EXPECT_DOUBLE_EQ(b.x, c.out.x);
        EXPECT_DOUBLE_EQ(b.y, c.out.y);
        EXPECT_DOUBLE_EQ(b.width, c.out.width);
        EXPECT_DOUBLE_EQ(b.height, c.out.height);
    }
    Box box{150, 75, 101, 51};
    EXPECT_TRUE(boxContains(box, 150, 75));
    EXPECT_TRUE(boxContains(box, 251, 126));
    EXPECT_FALSE(boxContains(box, 149.9, 100));
    EXPECT_FALSE(boxContains(box, 200, 126.1));
}

TEST(DisplayMath, CanvasFitting) {
    struct Case {
        double cw, ch, vw, vh, scale;
    } cases[] = {
        {480, 360, 1024, 768, 1024.0 / 480},  // both limits agree
        {1024, 400, 1024, 768, 1.0},          // width-limited
        {400, 600, 1024, 768, 1.28},          // height-limited
        {600, 400, 800, 600, 800.0 / 600},
        {1024, 768, 1024, 768, 1.0},
        {1280, 720, 1024, 768, 0.8},          // wider than the window
        {0, 0, 1024, 768, 1.0},               // no canvas yet
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(fitScale(c.cw, c.ch, c.vw, c.vh), c.scale, 1e-12) << c.cw << "x" << c.ch;
    }
}

TEST(DisplayMath, StageAndWindowPoints) {
    // A 480 × 360 canvas letter-boxed into 1024 × 768 and a wide one.
    struct Case {
        double cw, ch, ww, wh;
    } cases[] = {{480, 360, 1024, 768}, {1024, 400, 1024, 768}, {400, 600, 1024, 768}};
    for (const Case& c : cases) {
        double s = fitScale(c.cw, c.ch, c.ww, c.wh);
        // The stage's centre is the window's centre.
        Point centre = stageToWindow({c.cw / 2, c.ch / 2}, s, c.cw, c.ch, c.ww, c.wh);
        EXPECT_NEAR(centre.x, c.ww / 2, 1e-9);
        EXPECT_NEAR(centre.y, c.wh / 2, 1e-9);
        for (Point p : {Point{0, 0}, Point{c.cw, c.ch}, Point{17, 301}}) {
            Point w = stageToWindow(p, s, c.cw, c.ch, c.ww, c.wh);
            Point back = windowToStage(w, s, c.cw, c.ch, c.ww, c.wh);
            EXPECT_NEAR(back.x, p.x, 1e-9);
            EXPECT_NEAR(back.y, p.y, 1e-9);
        }
    }
    // The top-left of a height-limited canvas: y up, so it is at the window's top.
    double s = 1.28;
    Point tl = stageToWindow({0, 0}, s, 400, 600, 1024, 768);
    EXPECT_NEAR(tl.x, (1024 - 400 * s) / 2, 1e-9);
    EXPECT_NEAR(tl.y, 768, 1e-9);
}

TEST(DisplayMath, Layering) {
    auto z = [](std::vector<long long> indices) {
        for (long long& v : indices) v -= Z_ORDER_BASE;
        return indices;
    };
    struct Case {
        const char* what;
        std::vector<long long> before;
        std::size_t self;
        int op;  // 0 top, 1 bottom, 2 back, 3 front
        long long n;
        std::vector<long long> after;
    } cases[] = {
        {"to top", z({0, 1, 2}), 0, 0, 0, z({2, 0, 1})},
        {"to top when already there", z({0, 1, 2}), 2, 0, 0, z({0, 1, 2})},
        {"to bottom", z({0, 1, 2}), 2, 1, 0, z({1, 2, 0})},
        {"back one", z({0, 1, 2}), 2, 2, 1, z({0, 2, 1})},
        {"front one", z({0, 1, 2}), 0, 3, 1, z({1, 0, 2})},
        {"front one keeps the ones above apart", z({0, 1, 2, 3}), 0, 3, 1, z({1, 0, 2, 3})},
        {"front beyond the count", z({0, 1, 2}), 0, 3, 1000, z({3, 0, 1})},
    };
    for (const Case& c : cases) {
        std::vector<long long> v = c.before;
        switch (c.op) {
            case 0: moveToTop(v, c.self); break;
            case 1: moveToBottom(v, c.self); break;
            case 2: moveBack(v, c.self, c.n); break;
            default: moveFront(v, c.self, c.n); break;
        }
        EXPECT_EQ(v, c.after) << c.what;
    }
}

TEST(DisplayMath, TileScrollingIsBounded) {
    struct Case {
        double x, y, px, py;
    } cases[] = {{100, 100, 0, 0}, {-900, -900, -320, -440}, {-100.7, -20.2, -100, -20}};
    for (const Case& c : cases) {
        Point p = boundedTilePosition(c.x, c.y, 480, 360, 10, 10, 80);
        EXPECT_DOUBLE_EQ(p.x, c.px);
        EXPECT_DOUBLE_EQ(p.y, c.py);
    }
    // A map smaller than the stage sits at the lower bound (positive).
    Point small = boundedTilePosition(-50, -50, 480, 360, 2, 2, 80);
    EXPECT_DOUBLE_EQ(small.x, 320);
    EXPECT_DOUBLE_EQ(small.y, 200);
}

TEST(DisplayMath, CameraFollowsAnActor) {
    // A 20 × 10 map (1600 × 800) on a 480 × 360 stage; the actor in the
    // middle of the map horizontally, at the stage's vertical centre.
    CameraPlacement p = cameraPlacement({800, 180}, 480, 360, 20, 10, 80, 960, 540);
    EXPECT_DOUBLE_EQ(p.tileLayer.x, -560);
    EXPECT_DOUBLE_EQ(p.tileLayer.y, -440);
    EXPECT_DOUBLE_EQ(p.actors.x, -560);
    EXPECT_DOUBLE_EQ(p.actors.y, 0);
    ASSERT_TRUE(p.moveBackgroundX && p.moveBackgroundY);
    EXPECT_DOUBLE_EQ(p.background.x, (960.0 - 480) / (1600 - 480) * -560 + 480);
    EXPECT_DOUBLE_EQ(p.background.y, (540.0 - 360) / (800 - 360) * 0 + 360 - 270);

    // Near the left edge the map stops at 0; a map as wide as the stage
    // leaves the background where it is.
    CameraPlacement edge = cameraPlacement({100, -200}, 480, 360, 6, 10, 80, 960, 540);
    EXPECT_DOUBLE_EQ(edge.tileLayer.x, 0);
    EXPECT_DOUBLE_EQ(edge.actors.x, 0);
    EXPECT_DOUBLE_EQ(edge.actors.y, 380);  // sy − H/2 = −380, inside [−440, 0]
    EXPECT_FALSE(edge.moveBackgroundX);
    EXPECT_TRUE(edge.moveBackgroundY);
}

TEST(TileSets, NamesSheetsAndPieces) {
    EXPECT_EQ(tiles::setNumber("castle"), 1);
    EXPECT_EQ(tiles::setNumber("purplegeode"), 18);
    EXPECT_EQ(tiles::setNumber("lava"), -1);
    EXPECT_EQ(tiles::setName(25), "castle");
    EXPECT_EQ(tiles::setName(14), "fire-");
    EXPECT_EQ(tiles::sheetFile(1), "level/castle.png");
    EXPECT_EQ(tiles::sheetFile(14), "level/fire-1.png");
    EXPECT_EQ(tiles::sheetFile(15), "level/waterfall-1.png");
    EXPECT_EQ(tiles::sheetFile(0), "level/castle.png");
    EXPECT_EQ(tiles::sheetFile(40), "level/castle.png");
    engine::Rect r = tiles::pieceRect(1, 80);
    EXPECT_FLOAT_EQ(r.origin.x, 0);
    EXPECT_FLOAT_EQ(r.origin.y, 0);
    r = tiles::pieceRect(10, 80);
    EXPECT_FLOAT_EQ(r.origin.x, 80);
    EXPECT_FLOAT_EQ(r.origin.y, 80);
    r = tiles::pieceRect(31, 80);
    EXPECT_FLOAT_EQ(r.origin.x, 480);
    EXPECT_FLOAT_EQ(r.origin.y, 240);
}

TEST(TileSets, AutoTilingASmallMap) {
    const int C = 1 * 32 + 1;  // castle, piece to be chosen
    const int R = 2 * 32 + 1;  // ruins
    // Row 0: a lone tile. Row 2: a row of three. Rows 4..6: a 3 × 3 block
    // whose centre has same-set neighbours on all six tested sides. A ruins
    // tile beside castle tiles counts them as different.
    tiles::Map map = {
        {C, 0, 0, 0, 0},
        {0, 0, 0, 0, 0},
        {C, C, C, 0, R},
        {0, 0, 0, 0, 0},
        {C, C, C, 0, 0},
        {C, C, C, R, 0},
        {C, C, C, 0, 0},
    };
    tiles::autoTile(map);
    auto piece = [&](int row, int col) { return map[row][col] & 31; };
    auto set = [&](int row, int col) { return map[row][col] / 32; };
    EXPECT_EQ(piece(0, 0), 15);
    EXPECT_EQ(piece(2, 0), 20);  // right neighbour only (index 4)
    EXPECT_EQ(piece(2, 1), 18);  // index 12
    EXPECT_EQ(piece(2, 2), 21);  // index 8
    EXPECT_EQ(piece(2, 4), 15);
    EXPECT_EQ(piece(5, 1), 10);
    EXPECT_EQ(piece(4, 0), 4);   // down and right
    EXPECT_EQ(piece(4, 1), 1);   // down, left and right
    EXPECT_EQ(piece(6, 2), 14);  // up and left (the ruins tile is not a neighbour)
    EXPECT_EQ(piece(5, 3), 15);
    EXPECT_EQ(set(5, 3), 2);
    EXPECT_EQ(map[1][0], 0);     // empty cells stay empty
    // Running it again changes nothing.
    tiles::Map again = map;
    tiles::autoTile(again);
    EXPECT_EQ(again, map);
    // The whole table against a cross-check of a few entries by flags.
    EXPECT_EQ(tiles::pieceForIndex(tiles::mappingIndex(false, true, true, true, true, true)), 29);
    EXPECT_EQ(tiles::pieceForIndex(tiles::mappingIndex(false, false, true, true, false, true)), 16);
    EXPECT_EQ(tiles::pieceForIndex(63), 10);
}
