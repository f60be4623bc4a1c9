// The stage: fitting the canvas into the viewport, backgrounds as pictures or
// a colour, pixel reads, screenshots; the tile layer's pictures, cells,
// scrolling and camera; level switching.
#include "runtime/DisplayFixture.h"

#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "runtime/Serialize.h"
#include "runtime/TileLayer.h"
#include "runtime/BlockValue.h"
#include "runtime/DisplayPhysics.h"
#include "runtime/ProjectFixtures.h"

using namespace display_test;
using runtime::Costume;
using runtime::Sprite;
using runtime::SpriteObj;
using runtime::TileLayer;

// The expected scale is the smaller of viewport width / canvas width and viewport height / canvas
// height, which keeps the whole canvas in view: 400 × 600 in 1024 × 768 gives 2.56 and 1.28, and
// 1.28 is used. The viewport is set in each case too, because the last one needs a square window.
TEST_F(DisplayTest, CanvasFitsTheViewport) {
    struct Case {
        float cw, ch, vw, vh;
        double scale;
    } cases[] = {
        {480, 360, 1024, 768, 1024.0 / 480}, {1024, 400, 1024, 768, 1.0}, {400, 600, 1024, 768, 1.28},
        {600, 400, 1024, 768, 1024.0 / 600}, {480, 360, 800, 800, 800.0 / 480},
    };
    for (const Case& c : cases) {
        stage()->setViewportSize(c.vw, c.vh);
        stage()->setCanvasSize(c.cw, c.ch);
        EXPECT_NEAR(stage()->getCanvasScale(), c.scale, 1e-5) << c.cw << "x" << c.ch;
        EXPECT_FLOAT_EQ(stage()->getCanvasPosition().x, c.vw / 2);
        EXPECT_FLOAT_EQ(stage()->getCanvasPosition().y, c.vh / 2);
        // The root and the actors' layer keep canvas units; the scale is not multiplied into their
        // content sizes.
        EXPECT_FLOAT_EQ(stage()->getRoot()->getContentSize().width, c.cw);
        EXPECT_FLOAT_EQ(stage()->getActorsLayer()->getContentSize().height, c.ch);
        // The canvas's corners land on the letter-box edges.
        engine::Vec2 bottomRight = stage()->stageToWindow(engine::Vec2(c.cw, c.ch));
        // Stage y runs down from the top while window y runs up from the bottom, hence the minus
        // in the y check. For 1024 × 400 at scale 1 the corner (1024, 400) lands on (1024, 184),
        // where 184 is half of the 368 pixels left over. windowToStage must then lead back to the
        // corner.
        EXPECT_NEAR(bottomRight.x, (c.vw + c.cw * c.scale) / 2, 1e-3);
        EXPECT_NEAR(bottomRight.y, (c.vh - c.ch * c.scale) / 2, 1e-3);
        engine::Vec2 back = stage()->windowToStage(bottomRight);
        EXPECT_NEAR(back.x, c.cw, 1e-3);
        EXPECT_NEAR(back.y, c.ch, 1e-3);
    }
}

// A canvas is expanded only if the flag is a JSON true and the size differs from the window's. 480
// × 360 then becomes 1024 × 768, a canvas that already has that size stays unexpanded, and the
// text "true" counts as no flag.
TEST_F(DisplayTest, ExpandedCanvasTakesTheWindowsShape) {
    struct Case {
        const char* background;
        float w, h;
        bool expanded;
    } cases[] = {
        {R"({"width": 480, "height": 360, "canvasExpand": true})", 1024, 768, true},
        {R"({"width": 1024, "height": 768, "canvasExpand": true})", 1024, 768, false},
        {R"({"width": 480, "height": 360, "canvasExpand": "true"})", 480, 360, false},
        {R"({"width": 480, "height": 360})", 480, 360, false},
    };
    for (const Case& c : cases) {
        std::string doc = std::string(R"({"project": {"projectName": "x", "background": )") + c.background + "}}";
        ASSERT_TRUE(project_test::loadText(doc, dir)) << c.background;
        EXPECT_FLOAT_EQ(float(stage()->getWidth()), c.w) << c.background;
        EXPECT_FLOAT_EQ(float(stage()->getHeight()), c.h) << c.background;
        EXPECT_EQ(stage()->isExpandCanvas(), c.expanded) << c.background;
        // An expanded canvas has one unit per window pixel, scale 1; the 480 wide ones are scaled
        // by 1024 / 480.
        EXPECT_NEAR(stage()->getCanvasScale(), 1024.0 / c.w, 1e-5);
    }
}

TEST_F(DisplayTest, BackgroundPictureSitsAtTheTopLeftOrFillsAnExpandedCanvas) {
    // 600 × 500: a blue 10 × 10 block at its top-left, the rest green.
    writePicture("scene.png", 600, 500,
                 [](int x, int y) { return x < 10 && y < 10 ? rgba(0, 0, 255) : rgba(0, 200, 0); });
    Costume* scene = Costume::create("scene", "scene.png", 0, 0);
    stage()->stageSetBackground(scene);
    engine::Sprite* layer = stage()->getBackgroundLayer();
    EXPECT_FLOAT_EQ(layer->getScale(), 1);
    // The layer is placed by its centre with y up, so a 600 × 500 picture touching the canvas's
    // top-left corner has its centre at x = 600 / 2 and y = 360 − 500 / 2.
    EXPECT_FLOAT_EQ(layer->getPositionX(), 300);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 110);  // 360 − 250
    int w = 0, h = 0;
    // Without an actor the read covers the whole canvas, in canvas pixels and not window pixels,
    // with row 0 at the top. The blue block therefore shows up at (0, 0) to (9, 9).
    std::vector<uint8_t> pixels = stage()->getBuffer(nullptr, &w, &h);
    ASSERT_EQ(w, 480);
    ASSERT_EQ(h, 360);
    EXPECT_TRUE(near(pixelOf(pixels.data(), w, 0, 0), rgba(0, 0, 255)));
    EXPECT_TRUE(near(pixelOf(pixels.data(), w, 9, 9), rgba(0, 0, 255)));
    EXPECT_TRUE(near(pixelOf(pixels.data(), w, 479, 359), rgba(0, 200, 0)));

    stage()->setExpandCanvas(true);
    // The background is set again after the flag changes, and the checks below read the layout
    // made by this call. The scale is the height's ratio, 360 / 500 = 0.72, which is smaller than
    // the width's 480 / 600 = 0.8, and the picture is now centred on the canvas instead of held at
    // its corner.
    stage()->stageSetBackground(scene);
    EXPECT_FLOAT_EQ(layer->getScale(), 360.0f / 500);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 240);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 180);

    // A costume without a picture leaves the background as it was; none
    // shows the blank picture over the canvas.
    stage()->stageSetBackground(nullptr);
    // The canvas is still expanded here, so the 80 wide blank picture is scaled by the same height
    // rule, to 4.5. Its pixels have alpha 0, which is what the read at the canvas's centre must
    // give.
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 80);
    EXPECT_FLOAT_EQ(layer->getScale(), 360.0f / 80);
    pixels = stage()->getBuffer(nullptr, &w, &h);
    EXPECT_TRUE(near(pixelOf(pixels.data(), w, 240, 180), rgba(0, 0, 0, 0)));
}

TEST_F(DisplayTest, ColourBackgroundAndTheWindowFrame) {
    stage()->stageSetBackgroundColor("#ff8000");
    writeSolid("dot.png", 20, 20, rgba(0, 0, 255));
    // (240, 180) is the middle of the 480 × 360 canvas, which is the window's middle, (512, 384),
    // in the check below.
    actor("Dot", "dot.png")->getSpriteObj()->spriteSetPosition(240, 180);
    drawFrame();
    // The canvas (scale 1024 / 480) fills the window's width; 768 − 360 ×
    // 2.133 = 0 left over, so the colour reaches every edge.
    EXPECT_TRUE(near(host->pixelAt(5, 5), rgba(255, 128, 0)));
    EXPECT_TRUE(near(host->pixelAt(1018, 762), rgba(255, 128, 0)));
    EXPECT_TRUE(near(host->pixelAt(512, 384), rgba(0, 0, 255)));

    // A taller canvas is letter-boxed: outside it the window stays clear.
    stage()->setCanvasSize(400, 600);
    drawFrame();
    // 400 × 600 is scaled by 1.28 to 512 × 768, which leaves bars of 256 pixels at the left and
    // right. x = 20 lies in the left bar, while (512, 20) is on the canvas near its top.
    EXPECT_TRUE(near(host->pixelAt(20, 384), rgba(0, 0, 0)));
    EXPECT_TRUE(near(host->pixelAt(512, 20), rgba(255, 128, 0)));
}

TEST_F(DisplayTest, PixelReadsOfTheStageLeaveTheActorOut) {
    writeSolid("sky.png", 480, 360, rgba(0, 0, 200));
    stage()->stageSetBackground(Costume::create("sky", "sky.png", 0, 0));
    writeSolid("dot.png", 20, 20, rgba(255, 0, 0));
    Sprite* dot = actor("Dot", "dot.png");
    writeSolid("wall.png", 40, 40, rgba(0, 255, 0));
    Sprite* wall = actor("Wall", "wall.png");
    dot->getSpriteObj()->spriteSetPosition(100, 100);
    wall->getSpriteObj()->spriteSetPosition(125, 100);  // covers columns 15 and on of the dot's box
    int w = 0, h = 0;
    // Given an actor, the read covers that actor's box and returns what the stage shows there
    // without it. The box runs from 90 to 110 with both ends counted, which makes 21 columns for a
    // 20 pixel picture. The wall's left edge is at 125 − 20 = 105, which is column 15, so column 2
    // shows sky and column 18 shows wall.
    std::vector<uint8_t> under = stage()->getBuffer(dot, &w, &h);
    ASSERT_EQ(w, 21);
    ASSERT_EQ(h, 21);
    EXPECT_TRUE(near(pixelOf(under.data(), w, 2, 10), rgba(0, 0, 200)));   // background
    EXPECT_TRUE(near(pixelOf(under.data(), w, 18, 10), rgba(0, 255, 0)));  // the other actor
    // Leaving the actor out of the read must not leave it hidden afterwards.
    EXPECT_TRUE(dot->getSpriteObj()->isVisible());
    dot->getSpriteObj()->spriteSetPosition(-50, -50);
    // The box now spans about −60 to −40, wholly off the canvas. Callers get an empty buffer and
    // width 0, not a clipped or blank picture.
    EXPECT_TRUE(stage()->getBuffer(dot, &w, &h).empty());
    EXPECT_EQ(w, 0);
}

TEST_F(DisplayTest, ScreenshotIsTheCanvasOnWhite) {
    writeSolid("dot.png", 20, 20, rgba(255, 0, 0));
    actor("Dot", "dot.png")->getSpriteObj()->spriteSetPosition(100, 50);
    // The scale is noted before the screenshot because the picture has the canvas's own size, 480
    // × 360, while the stage on screen is scaled by 1024 / 480. Both the scale and the position
    // must be the on-screen ones again afterwards.
    float scale = float(stage()->getCanvasScale());
    engine::RenderTexture* shot = stage()->saveScreenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getWidth(), 480);
    EXPECT_EQ(shot->getHeight(), 360);
    std::vector<uint8_t> px = shot->readPixels(0, 0, 480, 360);
    EXPECT_TRUE(near(pixelOf(px.data(), 480, 300, 300), rgba(255, 255, 255)));
    EXPECT_TRUE(near(pixelOf(px.data(), 480, 100, 50), rgba(255, 0, 0)));
    // The stage is shown as before.
    EXPECT_FLOAT_EQ(float(stage()->getCanvasScale()), scale);
    EXPECT_FLOAT_EQ(stage()->getCanvasPosition().x, 512);
}

namespace {

// A cell holds its tile set times 32 plus a piece number in the low five bits; 0 is an empty cell.
const int C = 1 * 32 + 1;  // castle

// Turns the part of the sheet a tile shows back into its piece number. Pieces are 80 pixels
// square, eight to a row, counted from 1: an origin of (240, 160) gives 2 × 8 + 3 + 1 = 20.
int pieceShown(engine::Sprite* tile) {
    const engine::Rect& r = tile->getTextureRect();
    return int(r.origin.y / 80) * 8 + int(r.origin.x / 80) + 1;
}

}  // namespace

TEST_F(DisplayTest, TileMapPicturesAndCells) {
    TileLayer* tiles = stage()->getTileLayer();
    tiles->loadMap({{C, C, C}, {0, 0, 0}, {0, 0, C}});
    EXPECT_FLOAT_EQ(tiles->getPositionY(), 360 - 240);  // the top row at the stage's top
    ASSERT_EQ(tiles->getTileSprites()->count(), 4u);
    auto tile = [&](std::size_t i) { return tiles->getTileSprites()->at<engine::Sprite>(i); };
    // Each cell was loaded with piece 1, but the piece shown depends on its neighbours: 20 at the
    // left end of a run, 18 inside it, 21 at the right end and 15 for a tile standing alone.
    EXPECT_EQ(pieceShown(tile(0)), 20);
    EXPECT_EQ(pieceShown(tile(1)), 18);
    EXPECT_EQ(pieceShown(tile(2)), 21);
    EXPECT_EQ(pieceShown(tile(3)), 15);
    EXPECT_FLOAT_EQ(tile(0)->getPositionY(), 160);  // row 0 of 3, y up
    EXPECT_FLOAT_EQ(tile(3)->getPositionX(), 160);
    EXPECT_FLOAT_EQ(tile(3)->getPositionY(), 0);

    // The arguments are column, then row counted from the top, the reverse of the index order of
    // getMap(). This cell was empty, so the number of tile sprites goes from 4 to 5.
    tiles->placeTile(0, 2, "fire-");
    EXPECT_EQ(tiles->getTile(0, 2), "fire-");
    engine::Texture* fireSheet = engine::TextureCache::instance().addImage("level/fire-1.png");
    ASSERT_NE(fireSheet, nullptr);
    // Compared by address: the batch must use the very texture the cache hands out for this path,
    // not a second load of the picture.
    EXPECT_EQ(tiles->getSpriteBatchFor(14)->getTexture(), fireSheet);
    EXPECT_EQ(tiles->getTileSprites()->count(), 5u);

    tiles->placeTile(1, 2, "lava");  // no such set: the cell is emptied
    EXPECT_EQ(tiles->getTile(1, 2), "");
    tiles->placeTile(7, 7, "castle");  // outside: nothing
    tiles->removeTile(1, 0);
    EXPECT_EQ(tiles->getTile(1, 0), "");
    // With column 1 gone the corner tile has no neighbour left, so its low five bits change from
    // the left end's 20 to the lone tile's 15.
    EXPECT_EQ(tiles->getMap()[0][0] & 31, 15);  // its neighbours were tiled again
    EXPECT_EQ(tiles->getTile(-1, 0), "");

    // The set number here is 25, yet the cell reads back as castle, the same name that set 1 has.
    tiles->loadMap({{25 * 32 + 3}});
    EXPECT_EQ(tiles->getTile(0, 0), "castle");

    // The pictures are drawn from the sheets.
    tiles->loadMap({{C, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
    drawFrame();
    float s = float(stage()->getCanvasScale());
    engine::Color4B atTile = host->pixelAt(int(40 * s), int(40 * s));
    engine::Color4B beside = host->pixelAt(int(120 * s), int(40 * s));
    EXPECT_FALSE(near(atTile, beside, 10));
}

TEST_F(DisplayTest, TileScrollingAndTheCamera) {
    TileLayer* tiles = stage()->getTileLayer();
    std::vector<std::vector<int>> map(10, std::vector<int>(10, 0));
    map[9] = std::vector<int>(10, C);
    tiles->loadMap(map);
    // The map is 800 × 800 on a 480 × 360 stage, so x may run from 480 − 800 = −320 to 0 and y
    // from 360 − 800 = −440 to 0. Positions beyond that are held at the nearest limit, which keeps
    // the stage covered by the map.
    tiles->setPositionBounded(engine::Vec2(100, 100));
    EXPECT_FLOAT_EQ(tiles->getPositionX(), 0);
    EXPECT_FLOAT_EQ(tiles->getPositionY(), 0);
    tiles->setPositionBounded(engine::Vec2(-900, -900));
    EXPECT_FLOAT_EQ(tiles->getPositionX(), -320);
    EXPECT_FLOAT_EQ(tiles->getPositionY(), -440);

    // A 20 × 10 map; the hero in the middle of it, at the stage's height centre.
    tiles->loadMap(std::vector<std::vector<int>>(10, std::vector<int>(20, 0)));
    writeSolid("hero.png", 10, 10, rgba(255, 0, 0));
    Sprite* hero = actor("Hero", "hero.png");
    hero->getSpriteObj()->spriteSetPosition(800, 180);
    tiles->setCamera(hero);
    // The layer moves so that the hero's x of 800 comes to the stage's centre: 240 − 800 = −560,
    // well inside the limit of 480 − 1600 = −1120. Its y is at the centre already, so the map
    // keeps its top row at the stage's top. The actors' content has to move by the same amount, or
    // actors would slide over the tiles.
    EXPECT_FLOAT_EQ(tiles->getPositionX(), -560);
    EXPECT_FLOAT_EQ(tiles->getPositionY(), -440);
    EXPECT_FLOAT_EQ(stage()->getActorsLayer()->getContent()->getPositionX(), -560);
    // The hero moves on; the camera follows when the layer draws.
    hero->getSpriteObj()->spriteSetPosition(900, 180);
    drawFrame();
    EXPECT_FLOAT_EQ(tiles->getPositionX(), -660);
    // The hero is drawn at the window's centre.
    EXPECT_TRUE(near(host->pixelAt(512, 384), rgba(255, 0, 0)));

    // An actor that left the runtime no longer leads.
    rt->removeSprite(hero);
    // The camera is read after a frame, since drawing is when the layer follows its actor and must
    // notice that it has gone.
    drawFrame();
    EXPECT_EQ(tiles->getCamera(), nullptr);
}

TEST_F(DisplayTest, LevelSwitchKeepsGlobalsAndBuildsANewStage) {
    std::string folder = project_test::fixtureDir("projects/levels");
    ASSERT_TRUE(project_test::loadFolder(folder));
    runtime::Stage* first = stage();
    EXPECT_DOUBLE_EQ(first->getWidth(), 480);
    runtime::Sprite* background = rt->getBackground();
    // Both keep the values they had at the switch, with or without a default.
    background->getVariables()->setObject(runtime::BlockValue::createInteger(7), "coins");
    background->getVariables()->setObject(runtime::BlockValue::createInteger(9), "gems");
    ASSERT_TRUE(rt->loadLevel(1, true));
    // The stage has to be fetched again after a switch. The old pointer is only compared from here
    // on, not read through.
    runtime::Stage* second = stage();
    EXPECT_NE(second, first);
    EXPECT_DOUBLE_EQ(second->getWidth(), 640);
    EXPECT_EQ(rt->getSpriteCount(), 2);
    // The new stage shows the level's actors.
    EXPECT_EQ(second->getActorsLayer()->getContent()->getChildrenCount(), 2u);
    // Looks up the background on each call, because the switch may have replaced it; −1 stands for
    // a missing variable or one of another type.
    auto variable = [&](const char* name) {
        auto* v = dynamic_cast<runtime::BlockValue*>(rt->getBackground()->getVariables()->objectForKey(name));
        return v ? v->getInteger() : -1;
    };
    EXPECT_EQ(variable("coins"), 7);
    EXPECT_EQ(variable("gems"), 9);
    // Resetting on the new level brings back the values it was entered with.
    rt->cleanup();
    EXPECT_EQ(variable("coins"), 7);
}

namespace {

// Records what the display asks of the physics world.
struct RecordingPhysics : runtime::DisplayPhysics {
    std::vector<std::string> calls;
    void bodyMoved(SpriteObj*, double x, double y) override { calls.push_back("moved " + num(x) + " " + num(y)); }
    void bodyTurned(SpriteObj*, double r) override { calls.push_back("turned " + num(r)); }
    void bodyRebuild(SpriteObj*) override { calls.push_back("rebuild"); }
    void bodySetFixedRotation(SpriteObj*, bool fixed) override { calls.push_back(fixed ? "fixed" : "free"); }
    void destroyTileBodies(TileLayer*) override { calls.push_back("destroy tiles"); }
    void createTileBody(TileLayer*, const std::string& set, double x, double y, double half) override {
        calls.push_back("tile " + set + " " + num(x) + " " + num(y) + " " + num(half));
    }
    double getTileSetValue(TileLayer*, const std::string& set, TileValue which) override {
        calls.push_back("value " + set);
        return defaultTileValue(which);
    }
    // %g keeps six significant digits, so 160 / 30 is recorded as "5.33333" and whole numbers have
    // no decimals. The expected texts below rely on this.
    static std::string num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
};

}  // namespace

TEST_F(DisplayTest, BodiesFollowTheActorsAndTheTiles) {
    RecordingPhysics physics;
    // The physics hook is global and this recorder is a local, so it must be taken out again
    // before the test returns.
    runtime::DisplayPhysics::set(&physics);
    writeSolid("box.png", 10, 10, rgba(255, 0, 0));
    writeSolid("wide.png", 30, 10, rgba(255, 0, 0));
    SpriteObj* obj = actor("Box", "box.png")->getSpriteObj();
    obj->spriteSetPosition(1, 2);  // no body yet: nothing to move
    int body = 0;
    // Only the pointer being set matters here: the recorder ignores the actor it is given, and
    // nothing reads through this address as a body. It is cleared before the test ends because it
    // points at a local.
    obj->setPhysicsBody(reinterpret_cast<b2Body*>(&body));
    obj->spriteSetPosition(30, 60);
    obj->spriteSetPosition2(5, 5);  // the physics step's own write-back
    // Rotations reach the physics world brought into 0 to 360, so −30 arrives as 330. The variants
    // ending in 2 report nothing, which stops the physics step's results from being sent back to
    // it.
    obj->spriteSetRotation(-30);
    obj->spriteSetRotation2(10);
    obj->spriteSetRotateLock(1);
    obj->spriteSetScale(2);
    obj->spriteSetSpriteImg(Costume::create("same size", "box.png"));
    obj->spriteSetSpriteImg(Costume::create("wide", "wide.png"));
    // One rebuild comes from the new scale and one from the wider picture. The costume with the
    // same picture adds none, as the shape does not change.
    EXPECT_EQ(physics.calls,
              (std::vector<std::string>{"moved 30 60", "turned 330", "fixed", "rebuild", "rebuild"}));
    obj->setPhysicsBody(nullptr);

    // One static box per tile, in world units, offset by the canvas growth.
    physics.calls.clear();
    stage()->setInitialCanvasSize(400, 360);
    stage()->getTileLayer()->loadMap({{0, 33}, {65, 0}});
    // World units are 30 pixels and y runs down. The canvas grew from 400 to 480, which shifts x
    // by 40: the castle tile in column 1 has its centre at 120 + 40 = 160, or 5.33333, and y at 40
    // / 30. The ruins tile is at 80 / 30 and 120 / 30. Old bodies are destroyed before new ones
    // are made.
    EXPECT_EQ(physics.calls, (std::vector<std::string>{"destroy tiles", "tile castle 5.33333 1.33333 1.33333",
                                                       "tile ruins 2.66667 4 1.33333"}));
    physics.calls.clear();
    EXPECT_DOUBLE_EQ(stage()->getTileLayer()->getFriction("ruins tiles"), 0.5);
    // The word "tiles" after the set's name is dropped before the physics world is asked.
    EXPECT_EQ(physics.calls, (std::vector<std::string>{"value ruins"}));
    runtime::DisplayPhysics::set(nullptr);
}

TEST_F(DisplayTest, DockedBubbleAndSwitchingTilesOn) {
    // Without text the docked bubble takes up no height.
    EXPECT_DOUBLE_EQ(stage()->getDockedBubbleHeight(), 0);
    rt->getBackground()->setText("Welcome to the hills");
    double one = stage()->getDockedBubbleHeight();
    EXPECT_GT(one, 20);
    rt->getBackground()->setText(std::string(400, 'w').c_str());  // wraps at the stage's width
    EXPECT_GT(stage()->getDockedBubbleHeight(), one);
    rt->getBackground()->setText(nullptr);

    RecordingPhysics physics;
    runtime::DisplayPhysics::set(&physics);
    TileLayer* tiles = stage()->getTileLayer();
    tiles->loadMap({{C}});
    EXPECT_FLOAT_EQ(tiles->getPositionY(), 280);
    // Drops the calls made by loadMap, so that the first one recorded below belongs to
    // enableTiles.
    physics.calls.clear();
    tiles->enableTiles(true);
    EXPECT_TRUE(tiles->isTilesEnabled());
    // Switching tiles on moves the layer from 360 − 80 = 280 to 0, and the old tile bodies are the
    // first thing to go.
    EXPECT_FLOAT_EQ(tiles->getPositionY(), 0);
    EXPECT_EQ(physics.calls.front(), "destroy tiles");
    physics.calls.clear();
    tiles->enableTiles(true);  // already on: nothing
    EXPECT_TRUE(physics.calls.empty());
    // With tiles on, a new canvas size leaves the background's scale alone.
    float scale = stage()->getBackgroundLayer()->getScale();
    stage()->setCanvasSize(480, 720);
    EXPECT_FLOAT_EQ(stage()->getBackgroundLayer()->getScale(), scale);
    runtime::DisplayPhysics::set(nullptr);
}
