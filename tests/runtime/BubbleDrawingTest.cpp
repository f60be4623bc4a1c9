// Bubbles: outline polygons, every shape with its tails against golden
// frames, styles, and where an actor's or the stage's bubble is placed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "ActorsGolden.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "runtime/BubbleDrawing.h"

namespace {

using runtime::bubbles::Paint;
using runtime::bubbles::Placed;
using runtime::bubbles::TextStyle;

// A node that draws bubbles from its draw(), as the actors layer does.
class BubbleCanvas : public engine::Node {
public:
    static BubbleCanvas* create() { return engine::make<BubbleCanvas>(); }
    std::function<void()> paint;
    void draw() override {
        if (paint) paint();
    }
};

class BubbleDrawingTest : public ::testing::Test {
protected:
    static constexpr int W = 480, H = 160;
    void SetUp() override {
        engine::Director::instance().reset();
        host = std::make_unique<engine::HeadlessHost>(W, H, float(H));
        scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(200, 220, 240, 255), W, H));
        canvas = BubbleCanvas::create();
        scene->addChild(canvas, 1);
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::AutoreleasePool::current().clear();
    }
    // A label in the fallback font, so the frames do not depend on which app fonts exist.
    static engine::Label* text(const std::string& s, float wrap = 0) {
        return wrap > 0 ? engine::Label::create(s, engine::Label::DEFAULT_FONT, 18, wrap, engine::TextAlignment::CENTER)
                        : engine::Label::create(s, engine::Label::DEFAULT_FONT, 18);
    }

    std::unique_ptr<engine::HeadlessHost> host;
    engine::Scene* scene = nullptr;
    BubbleCanvas* canvas = nullptr;
};

TEST(BubbleOutline, PointCountsAndCorners) {
    struct Case {
        const char* shape;
        std::size_t points;
    } cases[] = {{"rectangular", 4}, {"oval", 40}, {"thought", 40}, {"rounded", 45}, {"excited", 45}, {"", 45}};
    for (const Case& c : cases) {
        auto p = runtime::bubbles::outline(c.shape, 10, 20, 100, 60);
        ASSERT_EQ(p.size(), c.points) << c.shape;
    }
    // The ellipse goes through the rectangle's corners (θ = 45°, 135°, ...).
    auto oval = runtime::bubbles::outline("oval", 10, 20, 100, 60);
    EXPECT_NEAR(oval[5].x, 110, 1e-3);
    EXPECT_NEAR(oval[5].y, 80, 1e-3);
    EXPECT_NEAR(oval[25].x, 10, 1e-3);
    EXPECT_NEAR(oval[25].y, 20, 1e-3);
    // The rounded rectangle starts on the top edge and runs clockwise round radius-20 corners.
    auto rounded = runtime::bubbles::outline("rounded", 10, 20, 100, 60);
    EXPECT_FLOAT_EQ(rounded[0].x, 30);
    EXPECT_FLOAT_EQ(rounded[0].y, 80);
    EXPECT_FLOAT_EQ(rounded[1].x, 90);
    EXPECT_NEAR(rounded[2].x, 90, 1e-4);   // top-right arc at 90°
    EXPECT_NEAR(rounded[11].x, 109.75, 0.01);  // ... ends at 9°
    EXPECT_FLOAT_EQ(rounded[12].x, 110);
    EXPECT_FLOAT_EQ(rounded[12].y, 40);
    EXPECT_FLOAT_EQ(rounded[23].y, 20);   // bottom edge
    EXPECT_FLOAT_EQ(rounded[34].x, 10);   // left edge
}

// Each shape with its tail at the left, none and at the right.
TEST_F(BubbleDrawingTest, ShapesWithTailsMatchGoldenFrames) {
    for (const char* shape : {"rectangular", "oval", "thought", "rounded"}) {
        SCOPED_TRACE(shape);
        canvas->paint = [shape]() {
            Paint paint;
            paint.shape = shape;
            runtime::bubbles::drawBubble(text("Hello!"), engine::Vec2(40, 60), -1, paint);
            runtime::bubbles::drawBubble(text("No tail at all"), engine::Vec2(180, 60), 0, paint);
            runtime::bubbles::drawBubble(text("Hi"), engine::Vec2(360, 60), 1, paint);
        };
        host->step();
        EXPECT_TRUE(actors_test::matchesGolden(*host, std::string("bubble-") + shape));
    }
}

// Colours, a thick outline, no fill, a wrapped text; a narrow text still gets a 70-wide bubble.
TEST_F(BubbleDrawingTest, StylesMatchGoldenFrame) {
    canvas->paint = []() {
        Paint red;
        red.shape = "rectangular";
        red.borderColor = 0xCC0000FF;
        red.fillColor = 0xFFEE88FF;
        red.textColor = 0x0000CCFF;
        red.lineWidth = 3;
        runtime::bubbles::drawBubble(text("A long line wrapped in the middle", 120), engine::Vec2(20, 50), -1, red);
        Paint hollow;
        hollow.shape = "oval";
        hollow.fillColor = 0;
        hollow.borderColor = 0x006600FF;
        hollow.lineWidth = 2;
        runtime::bubbles::drawBubble(text("No fill"), engine::Vec2(200, 50), 1, hollow);
        Paint thought;
        thought.shape = "thought";
        thought.fillColor = 0xDDFFDDFF;
        runtime::bubbles::drawBubble(text("."), engine::Vec2(360, 50), 1, thought);
    };
    host->step();
    EXPECT_TRUE(actors_test::matchesGolden(*host, "bubble-styles"));
}

TEST_F(BubbleDrawingTest, NarrowTextGetsABubbleSeventyWide) {
    canvas->paint = []() {
        Paint paint;
        paint.shape = "rectangular";
        runtime::bubbles::drawBubble(text("."), engine::Vec2(100, 50), 0, paint);
    };
    host->step();
    const int row = H - 65;
    EXPECT_EQ(host->pixelAt(100 + 66, row), engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(host->pixelAt(100 + 74, row), engine::Color4B(200, 220, 240, 255));
}

// Where an actor's bubble goes, on a 480 × 360 stage.
runtime::display::Box box(double x, double y, double w, double h) {
    runtime::display::Box b;
    b.x = x, b.y = y, b.width = w, b.height = h;
    return b;
}

TEST(BubblePlacement, BesideTheActor) {
    engine::AutoreleasePool::current().clear();
    TextStyle style;
    // Room on the right: 10 right of the actor, level with its top, tail towards the actor.
    Placed p = runtime::bubbles::placeActorBubble("Hi", style, box(100, 150, 40, 50), 480, 360, engine::Vec2());
    ASSERT_TRUE(p.label);
    EXPECT_FLOAT_EQ(p.position.x, 150);
    EXPECT_FLOAT_EQ(p.position.y, 210);
    EXPECT_EQ(p.tailSide, -1);
    EXPECT_EQ(p.label->getWrapWidth(), 0);

    // At the right edge: left of the actor, ending 10 before it, tail at the right.
    p = runtime::bubbles::placeActorBubble("Hello there", style, box(430, 150, 40, 50), 480, 360, engine::Vec2());
    float w = p.label->getContentSize().width;
    EXPECT_FLOAT_EQ(p.position.x, 420 - w);
    EXPECT_EQ(p.tailSide, 1);

    // Scrolled: the content node's position moves the bubble.
    p = runtime::bubbles::placeActorBubble("Hi", style, box(100, 150, 40, 50), 480, 360, engine::Vec2(-30, 12));
    EXPECT_FLOAT_EQ(p.position.x, 120);
    EXPECT_FLOAT_EQ(p.position.y, 222);
    EXPECT_EQ(p.tailSide, -1);
}

TEST(BubblePlacement, WidthLimitWrapsAndTopEdgeHolds) {
    engine::AutoreleasePool::current().clear();
    TextStyle style;
    const std::string longText = "This is a rather long sentence for a bubble";
    // Automatic width: a quarter of the stage, the text wrapped 20 inside it.
    Placed p = runtime::bubbles::placeActorBubble(longText, style, box(10, 150, 20, 20), 480, 360, engine::Vec2());
    EXPECT_FLOAT_EQ(p.label->getWrapWidth(), 100);
    EXPECT_GT(p.label->getLineCount(), 1u);
    // 50 % of the stage.
    style.widthPercent = 50;
    p = runtime::bubbles::placeActorBubble(longText, style, box(10, 150, 20, 20), 480, 360, engine::Vec2());
    EXPECT_FLOAT_EQ(p.label->getWrapWidth(), 220);
    // An actor at the top: the bubble is held below the stage's top edge.
    style.widthPercent = runtime::bubbles::AUTO_WIDTH;
    p = runtime::bubbles::placeActorBubble(longText, style, box(10, 2, 20, 20), 480, 360, engine::Vec2());
    EXPECT_FLOAT_EQ(p.position.y + p.label->getContentSize().height + 20, 360);
}

TEST(BubblePlacement, NeitherSideHasRoomRewrapsForTheWiderSide) {
    engine::AutoreleasePool::current().clear();
    TextStyle style;
    style.widthPercent = 100;
    style.fontName = "Exo";
    const std::string text = "Words enough to need more than the room on either side of this wide actor";
    // Wider on the left (170 against 100): wrapped to min(170 − 20, 480) − 20 in the mapped font.
    Placed p = runtime::bubbles::placeActorBubble(text, style, box(180, 150, 200, 50), 480, 360, engine::Vec2());
    EXPECT_FLOAT_EQ(p.label->getWrapWidth(), 130);
    EXPECT_EQ(p.label->getFontName(), "exo-bold.ttf");
    // Wider on the right (40 against 60): wrapped to 60 − 20 − 20 and kept on the right.
    p = runtime::bubbles::placeActorBubble(text, style, box(50, 150, 370, 50), 480, 360, engine::Vec2());
    EXPECT_FLOAT_EQ(p.label->getWrapWidth(), 20);
    EXPECT_FLOAT_EQ(p.position.x, 430);
}

TEST(BubblePlacement, StageBubbleSpansTheTop) {
    engine::AutoreleasePool::current().clear();
    Placed p = runtime::bubbles::placeStageBubble("Welcome to the game", 18, 480, 360);
    EXPECT_FLOAT_EQ(p.label->getWrapWidth(), 460);
    EXPECT_FLOAT_EQ(p.position.x, 0);
    EXPECT_FLOAT_EQ(p.position.y, 360 - p.label->getContentSize().height - 20);
    EXPECT_EQ(p.tailSide, 0);
}

}  // namespace
