// What the renderer paints: sprite transforms, nine-slice, labels, render
// targets, scissor, opacity, immediate drawing and shapes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <memory>

#include "DrawingSupport.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/DrawPrimitives.h"
#include "engine/HeadlessHost.h"
#include "engine/Label.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), WHITE(255, 255, 255, 255),
    BLACK(0, 0, 0, 255), YELLOW(255, 255, 0, 255);

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using drawing::picture;
using drawing::solid;

// Left half red, right half green, a blue top row: shows turns and flips.
Texture* marker() {
    return picture(20, 10, [](int x, int y) { return y == 0 ? BLUE : x < 10 ? RED : GREEN; });
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        host = std::make_unique<HeadlessHost>(320, 240, 240);  // one point per pixel
        Director::instance().setClearColor(Color4F(0, 0, 0, 1));
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        host->step();
    }
    void TearDown() override {
        Director::instance().reset();
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::current().clear();
    }
    // Window pixel at point (x, y) of the y-up window space.
    Color4B at(float x, float y) const { return host->pixelAt(int(x), int(240 - y)); }

    Sprite* add(Texture* t, Vec2 pos, Vec2 anchor = Vec2(0.5f, 0.5f)) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setAnchorPoint(anchor);
        s->setPosition(pos);
        scene->addChild(s);
        return s;
    }

    std::unique_ptr<HeadlessHost> host;
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(DrawingTest, SpriteTransformsPlaceTheTexture) {
    RefPtr<Texture> t = marker();
    // Anchor (0, 0) at (10, 10): red covers x 10..20, green 20..30, y 10..20.
    add(t, Vec2(10, 10), Vec2(0, 0));
    // Turned 90° clockwise about its left-bottom corner at (60, 100): +x points down.
    add(t, Vec2(60, 100), Vec2(0, 0))->setRotation(90);
    // Mirrored: green on the left.
    add(t, Vec2(100, 10), Vec2(0, 0))->setFlipX(true);
    // Scaled 2 × 3 about its centre at (200, 40): 40 × 30.
    Sprite* big = add(t, Vec2(200, 40));
    big->setScaleX(2);
    big->setScaleY(3);
    // Upside down: the blue row at the bottom.
    add(t, Vec2(250, 10), Vec2(0, 0))->setFlipY(true);
    host->step();

    EXPECT_EQ(at(12, 12), RED);
    EXPECT_EQ(at(25, 12), GREEN);
    EXPECT_EQ(at(12, 19.5f), BLUE);  // the top row
    EXPECT_EQ(at(9, 12), BLACK);
    EXPECT_EQ(at(61, 95), RED);      // first 10 points below the anchor
    EXPECT_EQ(at(61, 85), GREEN);    // next 10
    EXPECT_EQ(at(65, 101), BLACK);   // nothing above the anchor
    EXPECT_EQ(at(102, 12), GREEN);
    EXPECT_EQ(at(118, 12), RED);
    EXPECT_EQ(at(182, 30), RED);     // 180..200 × 25..55
    EXPECT_EQ(at(218, 30), GREEN);
    EXPECT_EQ(at(178, 30), BLACK);
    EXPECT_EQ(at(252, 10.5f), BLUE);
    EXPECT_EQ(at(252, 19), RED);

    // The same scene with finer turns, anchors and scales, by picture.
    scene->removeAllChildren();
    for (int i = 0; i < 6; ++i) {
        Sprite* s = add(t, Vec2(30 + 50 * i, 120), Vec2(0.2f * i, 0.5f));
        s->setRotation(30.f * i);
        s->setScale(1 + 0.25f * i);
        s->setFlipX(i % 2 == 1);
    }
    host->step();
    EXPECT_TRUE(golden::matchesFrame("sprite-transforms", *host));
}

TEST_F(DrawingTest, NineSliceKeepsCornersAndStretchesTheCentre) {
    // 30 × 30 frame: a 10-pixel yellow border, a blue centre with a red dot.
    Texture* t = picture(30, 30, [](int x, int y) {
        if (x < 10 || x >= 20 || y < 10 || y >= 20) return (x < 3 && y < 3) ? RED : YELLOW;
        return BLUE;
    });
    Scale9Sprite* s = Scale9Sprite::createWithTexture(t, Rect(0, 0, 30, 30), Rect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    s->setPreferredSize(Size(120, 60));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(20, 20);  // 20..140 × 20..80
    scene->addChild(s);
    host->step();
    EXPECT_EQ(at(21, 79), RED);       // the top-left corner keeps its 3 × 3 mark
    EXPECT_EQ(at(25, 75), YELLOW);
    EXPECT_EQ(at(31, 50), BLUE);      // the centre starts 10 in
    EXPECT_EQ(at(129, 69), BLUE);
    EXPECT_EQ(at(135, 50), YELLOW);   // the right edge is 10 wide
    EXPECT_EQ(at(80, 25), YELLOW);    // the bottom edge too
    EXPECT_EQ(at(141, 50), BLACK);

    // Smaller than its corners: they shrink to fit.
    s->setPreferredSize(Size(10, 10));
    host->step();
    EXPECT_EQ(at(29, 29), YELLOW);
    EXPECT_EQ(at(31, 31), BLACK);

    s->setPreferredSize(Size(200, 100));
    s->setPosition(60, 70);
    host->step();
    EXPECT_TRUE(golden::matchesFrame("nine-slice", *host));
}

TEST_F(DrawingTest, LabelsMeasureAsSoonAsTheTextIsSet) {
    Label* label = Label::create("", FONT, 20);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    label->setString("Hello");
    float one = label->getContentSize().width;
    float lineHeight = label->getLineHeight();
    EXPECT_GT(one, 40);
    EXPECT_LT(one, 70);
    EXPECT_NEAR(label->getContentSize().height, std::ceil(lineHeight), 1e-3);
    EXPECT_NEAR(lineHeight, 20 * 1.164, 0.5);  // DejaVu Sans: ascent + descent

    label->setString("Hello\nHello Hello");
    EXPECT_EQ(label->getLineCount(), 2u);
    EXPECT_GT(label->getContentSize().width, 2 * one);
    EXPECT_NEAR(label->getContentSize().height, std::ceil(2 * lineHeight), 1e-3);

    // With a wrap width: that width, and lines × line height.
    struct Case { const char* text; float width; std::size_t lines; };
    for (Case c : {Case{"Hello Hello Hello", one * 2.5f, 2}, Case{"Hello Hello Hello", one * 1.2f, 3},
                   Case{"Hello", 1000, 1}, Case{"HelloHelloHello", one * 1.5f, 3}, Case{"a\n\nb", 500, 3}}) {
        label->setString(c.text);
        label->setWrapWidth(c.width);
        EXPECT_EQ(label->getLineCount(), c.lines) << c.text << " in " << c.width;
        EXPECT_EQ(label->getContentSize().width, c.width) << c.text;
        EXPECT_NEAR(label->getContentSize().height, std::ceil(c.lines * lineHeight), 1e-3) << c.text;
    }
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));

    // A bigger font measures bigger at once.
    label->setWrapWidth(0);
    label->setString("Hello");
    label->setFontSize(40);
    EXPECT_NEAR(label->getContentSize().width, 2 * one, 2);
}

TEST_F(DrawingTest, FontsResolveThroughSearchPathsAndFontconfigWithAFallback) {
    ScopedLogCapture quiet;
    // App font files that are not there fall back to DejaVu Sans.
    EXPECT_EQ(Label::resolveFontFile("exo-bold.ttf"), FONT);
    EXPECT_EQ(Label::resolveFontFile(FONT), FONT);
    // Found through the search paths once it is there (a project's assets folder, say).
    std::string assets = FileUtils::instance().getWritablePath() + "fonts/";
    mkdir(assets.c_str(), 0755);
    quibly_test::writeFile(assets + "exo-bold.ttf",
                           quibly_test::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    FileUtils::instance().addSearchPath(assets);
    EXPECT_EQ(Label::resolveFontFile("exo-bold.ttf"), assets + "exo-bold.ttf");
    Label* mono = Label::create("iiii", "exo-bold.ttf", 20);
    Label* sans = Label::create("iiii", FONT, 20);
    EXPECT_GT(mono->getContentSize().width, sans->getContentSize().width);  // monospaced i is wider
    FileUtils::instance().removeSearchPath(assets);
    EXPECT_EQ(Label::resolveFontFile("exo-bold.ttf"), FONT);
    // Family names go to fontconfig, which always answers with some readable file.
    for (const char* family : {"Helvetica", "Arial-BoldMT", "No Such Family 123"}) {
        std::string file = Label::resolveFontFile(family);
        EXPECT_FALSE(file.empty()) << family;
        Label* l = Label::create("Abc", family, 18);
        EXPECT_GT(l->getContentSize().width, 0) << family;
    }
}

TEST_F(DrawingTest, LabelsDrawWrappedAlignedAndTinted) {
    Label* left = Label::create("The quick brown fox jumps over the lazy dog", FONT, 16, 140, TextAlignment::LEFT);
    left->setAnchorPoint(Vec2(0, 1));
    left->setPosition(10, 230);
    scene->addChild(left);
    Label* centred = Label::create("centred\ntext", FONT, 20, 140, TextAlignment::CENTER);
    centred->setColor(Color3B(255, 255, 0));
    centred->setAnchorPoint(Vec2(0, 1));
    centred->setPosition(170, 230);
    scene->addChild(centred);
    Label* right = Label::create("right", FONT, 24, 140, TextAlignment::RIGHT);
    right->setColor(Color3B(0, 200, 255));
    right->setAnchorPoint(Vec2(0, 0));
    right->setPosition(170, 20);
    scene->addChild(right);
    host->step();
    EXPECT_TRUE(golden::matchesFrame("labels", *host));
}

TEST_F(DrawingTest, RenderTargetsNestReadBackAndShowUpright) {
    RenderTexture* outer = RenderTexture::create(40, 30);
    RenderTexture* inner = RenderTexture::create(8, 8);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(RenderTexture::create(0, 5), nullptr);
    Texture* blue = solid(10, 10, BLUE);
    RefPtr<Sprite> square = Sprite::createWithTexture(blue);
    square->setAnchorPoint(Vec2(0, 0));
    square->setPosition(5, 5);  // parent-relative: one pixel per point, y up

    outer->beginWithClear(1, 0, 0, 1);
    square->visit();
    inner->beginWithClear(0, 1, 0, 1);  // nested: the outer one waits
    EXPECT_EQ(Renderer::instance().getCurrentTarget(), inner->getTexture());
    inner->end();
    EXPECT_EQ(Renderer::instance().getCurrentTarget(), outer->getTexture());
    square->setPosition(30, 20);
    square->visit();
    outer->end();
    EXPECT_EQ(Renderer::instance().getCurrentTarget(), Renderer::instance().getWindowTexture());

    // Read-back: top row first, rectangle from the top-left.
    std::vector<uint8_t> px = outer->readPixels(5, 15, 10, 10);  // the first square: rows 15..24 from the top
    ASSERT_EQ(px.size(), 400u);
    EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ((std::vector<uint8_t>(px.end() - 4, px.end())), (std::vector<uint8_t>{0, 0, 255, 255}));
    std::vector<uint8_t> corner = outer->readPixels(0, 0, 2, 1);  // red background, second square clipped at the edge
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(outer->readPixels(38, 0, 2, 2)[2], 255);  // the second square reaches the top-right
    EXPECT_EQ(inner->readPixels(0, 0, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(outer->readPixels(-1, 0, 1, 1), (std::vector<uint8_t>{0, 0, 0, 0}));

    // Premultiplied read-back of a half-transparent clear.
    inner->clear(1, 1, 1, 0.5f);
    std::vector<uint8_t> half = inner->readPixels(0, 0, 1, 1);
    EXPECT_NEAR(half[0], 128, 1);
    EXPECT_NEAR(half[3], 128, 1);

    // Saved as PNG, it loads back the same.
    ASSERT_TRUE(outer->saveToFile("target.png"));
    Texture* again = Texture::createWithFile(FileUtils::instance().getWritablePath() + "target.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->readPixels(0, 0, 40, 30), outer->readPixels(0, 0, 40, 30));

    // Shown as a node: upright, centred on its position.
    outer->setPosition(100, 100);  // covers 80..120 × 85..115
    scene->addChild(outer);
    // Its texture on a plain sprite reads bottom-up.
    Sprite* plain = add(outer->getTexture(), Vec2(200, 100));
    host->step();
    EXPECT_EQ(at(86, 91), BLUE);    // the first square, lower left
    EXPECT_EQ(at(82, 112), RED);
    EXPECT_EQ(at(118, 114), BLUE);  // the second, upper right
    EXPECT_EQ(at(186, 109), BLUE);  // mirrored top to bottom
    EXPECT_EQ(at(186, 91), RED);
    // A negative y scale puts it upright again.
    plain->setScaleY(-1);
    host->step();
    EXPECT_EQ(at(186, 91), BLUE);
}

TEST_F(DrawingTest, ScissorsNestByIntersection) {
    RefPtr<Texture> white = solid(1, 1, WHITE);
    Node* clipper = ClippingNode::create(Rect(0, 0, 100, 100));
    clipper->setPosition(50, 50);  // window 50..150
    ClippingNode* inner = ClippingNode::create(Rect(50, 50, 100, 100));  // window 100..200, cut to 100..150
    clipper->addChild(inner);
    Sprite* fill = Sprite::createWithTexture(white, Rect(0, 0, 300, 300));
    fill->setAnchorPoint(Vec2(0, 0));
    fill->setPosition(-50, -50);
    inner->addChild(fill);
    scene->addChild(clipper);
    host->step();
    EXPECT_EQ(at(101, 101), WHITE);
    EXPECT_EQ(at(149, 149), WHITE);
    EXPECT_EQ(at(151, 120), BLACK);
    EXPECT_EQ(at(99, 120), BLACK);
    EXPECT_EQ(at(120, 151), BLACK);

    // Window-space scissor from a node's own visit, as a viewer does.
    struct Viewer : Node {
        void visit() override {
            Renderer::instance().pushScissor(Rect(10, 10, 20, 20));
            Node::visit();
            Renderer::instance().popScissor();
        }
    };
    scene->removeAllChildren();
    Viewer* viewer = make<Viewer>();
    Sprite* again = Sprite::createWithTexture(white, Rect(0, 0, 300, 300));
    again->setAnchorPoint(Vec2(0, 0));
    viewer->addChild(again);
    scene->addChild(viewer);
    DrawNode* shapes = DrawNode::create();  // shapes obey the scissor as well
    shapes->drawDot(Vec2(28, 28), 20, Color4F(1, 0, 0, 1));
    viewer->addChild(shapes);
    host->step();
    EXPECT_EQ(at(11, 11), WHITE);
    EXPECT_EQ(at(29, 29), RED);
    EXPECT_EQ(at(31, 31), BLACK);
    EXPECT_EQ(at(40, 30), BLACK);
    EXPECT_FALSE(Renderer::instance().isScissorEnabled());
}

TEST_F(DrawingTest, OpacityCascadesToChildrenThatAskForIt) {
    RefPtr<Texture> white = solid(20, 20, WHITE);
    struct Case { bool cascade; uint8_t parent, child; int expected; };
    for (Case c : {Case{true, 128, 255, 128}, Case{true, 128, 128, 64}, Case{false, 128, 255, 255},
                   Case{true, 0, 255, 0}}) {
        scene->removeAllChildren();
        Sprite* parent = add(white, Vec2(50, 50), Vec2(0, 0));
        parent->setOpacity(c.parent);
        parent->setCascadeOpacityEnabled(c.cascade);
        parent->setVisible(false);  // only the child shows
        Sprite* holder = add(white, Vec2(0, 0), Vec2(0, 0));
        holder->setVisible(true);
        scene->removeChild(holder);
        Node* group = Node::create();
        group->setOpacity(c.parent);
        group->setCascadeOpacityEnabled(c.cascade);
        Sprite* child = Sprite::createWithTexture(white);
        child->setAnchorPoint(Vec2(0, 0));
        child->setPosition(100, 100);
        child->setOpacity(c.child);
        group->addChild(child);
        scene->addChild(group);
        host->step();
        EXPECT_NEAR(at(110, 110).r, c.expected, 1) << int(c.parent) << " " << int(c.child) << " " << c.cascade;
    }
    // Colour cascades the same way and tints textures.
    scene->removeAllChildren();
    Node* group = Node::create();
    group->setColor(Color3B(255, 0, 0));
    group->setCascadeColorEnabled(true);
    group->setOpacity(200);
    group->setCascadeOpacityEnabled(true);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(white);
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(30 + 60 * i, 100);
        s->setOpacity(uint8_t(255 - 80 * i));
        group->addChild(s);
    }
    scene->addChild(group);
    host->step();
    EXPECT_EQ(at(35, 105).g, 0);
    EXPECT_NEAR(at(35, 105).r, 200, 1);
    EXPECT_TRUE(golden::matchesFrame("opacity-cascade", *host));
}

TEST_F(DrawingTest, ImmediateDrawingUsesTargetPixelsForWidths) {
    struct Canvas : Node {
        void draw() override {
            DrawPrimitives::setDrawColor4B(255, 255, 255, 255);
            DrawPrimitives::setLineWidth(2);
            DrawPrimitives::drawLine(Vec2(0, 10), Vec2(40, 10));  // 4× scaled: 0..160 at y 40
            DrawPrimitives::setPointSize(8);
            DrawPrimitives::drawPoint(Vec2(50, 10));  // an 8-pixel square at (200, 40)
            DrawPrimitives::drawSolidRect(Vec2(0, 20), Vec2(10, 30), Color4F(0, 0, 1, 1));
            DrawPrimitives::setDrawColor4F(1, 0, 0, 1);
            DrawPrimitives::drawSolidCircle(Vec2(60, 40), 5, 0, 40, 1, 0.5f);  // squashed: 40 × 20 pixels
        }
    };
    Canvas* canvas = make<Canvas>();
    canvas->setScale(4);
    scene->addChild(canvas);
    host->step();
    EXPECT_EQ(at(80, 40.5f), WHITE);
    EXPECT_EQ(at(80, 39.5f), WHITE);
    EXPECT_EQ(at(80, 42.5f), BLACK);  // not 8 pixels wide
    EXPECT_EQ(at(197, 43), WHITE);
    EXPECT_EQ(at(195, 40), BLACK);
    EXPECT_EQ(at(204, 40), BLACK);
    EXPECT_EQ(at(20, 100), BLUE);
    EXPECT_EQ(at(240, 168), RED);
    EXPECT_EQ(at(240, 152), RED);
    EXPECT_EQ(at(240, 148), BLACK);
    EXPECT_EQ(at(222, 160), RED);

    // With painting off, the draws still run but nothing is painted.
    Director::instance().setPaintingEnabled(false);
    Director::instance().setClearColor(Color4F(0, 1, 0, 1));
    host->step();
    EXPECT_EQ(at(80, 40), WHITE);
    EXPECT_GT(Renderer::instance().getDrawCount(), 3u);
    // Render targets still paint: pixel tests and the pen read them back.
    RenderTexture* target = RenderTexture::create(4, 4);
    target->beginWithClear(0, 0, 1, 1);
    Label::create("x", FONT, 12)->visit();
    target->end();
    EXPECT_EQ(target->readPixels(0, 0, 1, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(DrawingTest, ShapeNodeIsClearedAndReused) {
    DrawNode* shapes = DrawNode::create();
    shapes->drawSegment(Vec2(20, 20), Vec2(100, 20), 5, Color4F(1, 1, 1, 1));
    Vec2 tri[3] = {Vec2(150, 20), Vec2(200, 20), Vec2(175, 60)};
    shapes->drawPolygon(tri, 3, Color4F(0, 0, 1, 1), 2, Color4F(1, 0, 0, 1));
    shapes->drawDot(Vec2(250, 40), 10, Color4F(0, 1, 0, 1));
    scene->addChild(shapes);
    host->step();
    EXPECT_EQ(at(60, 20), WHITE);
    EXPECT_EQ(at(17, 20), WHITE);  // round end beyond the point
    EXPECT_EQ(at(60, 26), BLACK);
    EXPECT_EQ(at(175, 35), BLUE);
    EXPECT_EQ(at(175, 21), RED);  // the border
    EXPECT_EQ(at(250, 40), GREEN);
    shapes->clear();
    EXPECT_TRUE(shapes->isEmpty());
    shapes->drawDot(Vec2(60, 20), 3, Color4F(1, 0, 0, 1));
    host->step();
    EXPECT_EQ(at(60, 20), RED);
    EXPECT_EQ(at(250, 40), BLACK);
}

// The whole: sprites, labels, shapes and a render target, stepped headless.
TEST_F(DrawingTest, SceneOfEverythingMatchesItsScreenshot) {
    LayerColor* backdrop = LayerColor::create(Color4B(30, 40, 60, 255));
    scene->addChild(backdrop, -10);
    RefPtr<Texture> t = marker();
    for (int i = 0; i < 5; ++i) {
        Sprite* s = add(t, Vec2(40 + 30 * i, 190), Vec2(0.5f, 0.5f));
        s->setRotation(-20.f + 10 * i);
        s->setScale(1.5f);
    }
    Label* title = Label::create("Headless frame", FONT, 18);
    title->setAnchorPoint(Vec2(0, 0));
    title->setPosition(180, 200);
    scene->addChild(title);
    DrawNode* shapes = DrawNode::create();
    Vec2 quad[4] = {Vec2(20, 20), Vec2(120, 20), Vec2(140, 90), Vec2(40, 90)};
    shapes->drawPolygon(quad, 4, Color4F(0.2f, 0.7f, 0.3f, 1), 3, Color4F(1, 1, 1, 1));
    shapes->drawSegment(Vec2(20, 120), Vec2(140, 150), 4, Color4F(1, 0.5f, 0, 1));
    scene->addChild(shapes);
    RenderTexture* canvas = RenderTexture::create(120, 100);
    canvas->beginWithClear(1, 1, 1, 0.8f);
    Sprite* stamp = Sprite::createWithTexture(t);
    stamp->setPosition(60, 50);
    stamp->setScale(3);
    stamp->setRotation(45);
    stamp->visit();
    Label* note = Label::create("pen", FONT, 14);
    note->setColor(Color3B(0, 0, 0));
    note->setPosition(60, 15);
    note->visit();
    canvas->end();
    canvas->setPosition(240, 100);
    scene->addChild(canvas);
    host->step(3);
    EXPECT_TRUE(golden::matchesFrame("everything", *host));
    std::string shot = FileUtils::instance().getWritablePath() + "everything.png";
    ASSERT_TRUE(host->saveScreenshot(shot));
    Texture* reread = Texture::createWithFile(shot);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->getPixelsWide(), 320);
    EXPECT_EQ(reread->readPixels(0, 0, 320, 240), host->framePixels());
}
