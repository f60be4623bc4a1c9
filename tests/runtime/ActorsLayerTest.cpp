// The actors layer on a real stage, headless, with injected touches and
// tilt: clicks by z-order and pixels, the background click and "space",
// several fingers, drags with their events, the touchable area of a tile
// world, the world scroll, tilt keys, and the bubbles drawn over the actors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActorsGolden.h"
#include "DisplayFixture.h"
#include "engine/Input.h"
#include "runtime/ActorsLayer.h"
#include "runtime/BlockValue.h"
#include "runtime/ScriptBuilder.h"
#include "runtime/TileLayer.h"

namespace {

using display_test::rgba;
using quibly_test::blk;
using quibly_test::lit;
using quibly_test::stack;
using runtime::Runtime;

class ActorsLayerTest : public display_test::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        engine::InputDispatcher::install();
        rt->addRuntimeListener(&recorder);
        rt->setPlaying(true);
        // 40 × 40, left half transparent, right half opaque red.
        writePicture("half.png", 40, 40, [](int x, int) { return x < 20 ? rgba(0, 0, 0, 0) : rgba(220, 0, 0); });
        writeSolid("blue.png", 40, 40, rgba(0, 0, 220));
        writeSolid("green.png", 60, 30, rgba(0, 160, 0));
        drawFrame();
    }
    void TearDown() override {
        rt->removeRuntimeListener(&recorder);
        engine::InputDispatcher::reset();
        DisplayTest::TearDown();
    }

    runtime::ActorsLayer* layer() const { return stage()->getActorsLayer(); }
    engine::Vec2 window(double x, double y) const { return stage()->stageToWindow(engine::Vec2(float(x), float(y))); }
    // Touch id down, moved and up at stage points, one frame each.
    void down(int id, double x, double y) {
        engine::Vec2 w = window(x, y);
        host->touchDown(id, w.x, w.y);
        host->step();
    }
    void move(int id, double x, double y) {
        engine::Vec2 w = window(x, y);
        host->touchMove(id, w.x, w.y);
        host->step();
    }
    void up(int id, double x, double y) {
        engine::Vec2 w = window(x, y);
        host->touchUp(id, w.x, w.y);
        host->step();
    }
    void tap(double x, double y) {
        down(0, x, y);
        up(0, x, y);
    }
    // The events of one kind sent since the last call, as "event subject".
    std::vector<std::string> take(const char* event) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < recorder.pointers.size(); ++i)
            if (recorder.pointers[i] == event) out.push_back(recorder.events[i]);
        recorder.events.clear();
        recorder.pointers.clear();
        return out;
    }
    // An actor at a stage point, with a counter its click scripts raise.
    runtime::Sprite* placed(const std::string& label, const std::string& picture, double x, double y) {
        runtime::Sprite* s = actor(label, picture);
        s->getSpriteObj()->spriteSetPosition(x, y);
        return s;
    }

    quibly_test::EventRecorder recorder;
};

using Events = std::vector<std::string>;

TEST_F(ActorsLayerTest, TapClicksTheTopActorWhereItsPixelsAreOpaque) {
    runtime::Sprite* below = placed("Below", "blue.png", 200, 150);
    runtime::Sprite* top = placed("Top", "half.png", 200, 150);
    top->getSpriteObj()->spriteSetZIndex(5);
    below->getSpriteObj()->spriteSetZIndex(1);
    host->step();
    take(Runtime::RT_SPRITECLICKED);
    tap(210, 150);  // the top actor's opaque half
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked Top"}));
    tap(190, 150);  // its transparent half, over the actor below
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked Below"}));
    // Below made the top one: the transparent half hides nothing any more.
    below->getSpriteObj()->spriteSetZIndex(9);
    tap(210, 150);
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked Below"}));
}

TEST_F(ActorsLayerTest, EqualLayersGoToTheHigherIndexAndHiddenActorsAreSkipped) {
    placed("First", "blue.png", 200, 150);
    runtime::Sprite* second = placed("Second", "blue.png", 210, 150);
    take(Runtime::RT_SPRITECLICKED);
    tap(205, 150);
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked Second"}));
    second->getSpriteObj()->spriteHide();
    tap(205, 150);
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked First"}));
}

TEST_F(ActorsLayerTest, ClickScriptsRunAndEmptyStageClicksTheBackgroundAndPressesSpace) {
    runtime::Sprite* cat = placed("Cat", "blue.png", 100, 100);
    cat->getVariables()->setObject(runtime::BlockValue::createInteger(0), "clicks");
    cat->getScripts()->addObject(
        stack({blk("registerSpriteTrigger"), blk("blockVarChangeBy", {lit("clicks"), lit("1")})}));
    cat->getScripts()->addObject(stack({blk("registerKeyTrigger", {lit("space")}),
                                        blk("blockVarChangeBy", {lit("clicks"), lit("10")})}));
    rt->registerScripts(cat);
    take(Runtime::RT_SPRITECLICKED);

    down(0, 100, 100);
    EXPECT_TRUE(layer()->isMouseDown());
    EXPECT_FALSE(rt->isKeyPressed("space"));
    up(0, 100, 100);
    EXPECT_FALSE(layer()->isMouseDown());
    EXPECT_EQ(cat->getVariables()->get<runtime::BlockValue>("clicks")->getInteger(), 1);

    down(0, 400, 300);
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked Cat", "spriteclicked"}));
    EXPECT_TRUE(rt->isKeyPressed("space"));
    EXPECT_NEAR(layer()->getMousePos().x, 400, 0.01);
    EXPECT_NEAR(layer()->getMousePos().y, 300, 0.01);
    up(0, 400, 300);
    EXPECT_FALSE(rt->isKeyPressed("space"));
    EXPECT_EQ(cat->getVariables()->get<runtime::BlockValue>("clicks")->getInteger(), 11);
}

TEST_F(ActorsLayerTest, SecondFingerClicksNothingAndEitherLiftClearsTheDownFlag) {
    placed("Cat", "blue.png", 100, 100);
    placed("Dog", "blue.png", 300, 100);
    take(Runtime::RT_SPRITECLICKED);
    down(0, 100, 100);
    down(1, 300, 100);
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked Cat"}));
    EXPECT_EQ(layer()->getTouches()->count(), 2u);
    up(1, 300, 100);
    EXPECT_FALSE(layer()->isMouseDown());
    // One finger is still down: a new tap is a second touch and clicks nothing.
    tap(300, 100);
    EXPECT_TRUE(take(Runtime::RT_SPRITECLICKED).empty());
    up(0, 100, 100);
    tap(300, 100);
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked Dog"}));
}

TEST_F(ActorsLayerTest, CancelledTouchNoLongerBlocksClicks) {
    placed("Cat", "blue.png", 100, 100);
    down(0, 100, 100);
    host->touchCancel(0, 0, 0);
    host->step();
    EXPECT_TRUE(layer()->getTouches()->empty());
    EXPECT_FALSE(layer()->isMouseDown());
    take(Runtime::RT_SPRITECLICKED);
    tap(100, 100);
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked Cat"}));
}

TEST_F(ActorsLayerTest, LeavingTheSceneForgetsTheFingersDown) {
    placed("Cat", "blue.png", 100, 100);
    down(0, 100, 100);
    engine::Node* parent = stage()->getParent();
    stage()->retain();
    stage()->removeFromParentAndCleanup(false);
    host->touchUp(0, 0, 0);
    host->step();
    parent->addChild(stage());
    stage()->release();
    EXPECT_TRUE(layer()->getTouches()->empty());
    EXPECT_FALSE(layer()->isMouseDown());
    take(Runtime::RT_SPRITECLICKED);
    tap(100, 100);
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked Cat"}));
}

TEST_F(ActorsLayerTest, DragMovesOnlyDraggableActorsAndSendsModifiedAndReleased) {
    runtime::Sprite* ball = placed("Ball", "blue.png", 100, 100);
    ball->setDraggable(true);
    runtime::Sprite* wall = placed("Wall", "green.png", 300, 100);
    down(0, 110, 95);
    take(Runtime::RT_SPRITEMODIFIED);
    move(0, 115, 100);
    // The actor's position, not an offset, follows the finger.
    EXPECT_NEAR(ball->getSpriteObj()->spriteGetPositionX(), 115, 0.01);
    EXPECT_NEAR(ball->getSpriteObj()->spriteGetPositionY(), 100, 0.01);
    move(0, 130, 120);
    EXPECT_NEAR(ball->getSpriteObj()->spriteGetPositionX(), 130, 0.01);
    EXPECT_EQ(take(Runtime::RT_SPRITEMODIFIED), (Events{"spritemodified Ball", "spritemodified Ball"}));
    up(0, 130, 120);
    EXPECT_EQ(take(Runtime::RT_SPRITERELEASED), (Events{"spritereleased Ball"}));

    // The wall is not draggable.
    down(0, 300, 100);
    move(0, 320, 110);
    up(0, 320, 110);
    EXPECT_NEAR(wall->getSpriteObj()->spriteGetPositionX(), 300, 0.01);
    EXPECT_TRUE(take(Runtime::RT_SPRITEMODIFIED).empty());

    // A finger that starts on the stage picks up a draggable actor it crosses.
    down(0, 250, 250);
    move(0, 130, 120);
    // It follows as long as each move lands on it again.
    for (int y = 130; y <= 200; y += 10) move(0, 140, y);
    EXPECT_NEAR(ball->getSpriteObj()->spriteGetPositionY(), 200, 0.01);
    up(0, 140, 200);
    Events events = take(Runtime::RT_SPRITERELEASED);
    EXPECT_EQ(events, (Events{"spritereleased Ball"}));
}

TEST_F(ActorsLayerTest, TouchableAreaIsTheStageOrTheTileWorld) {
    placed("Cat", "blue.png", 100, 100);
    take(Runtime::RT_SPRITECLICKED);
    // The window is wider than the letter-boxed stage: a touch right of it is not ours.
    down(0, 500, 100);
    EXPECT_FALSE(layer()->isMouseDown());
    EXPECT_TRUE(layer()->getTouches()->empty());
    up(0, 500, 100);
    EXPECT_TRUE(take(Runtime::RT_SPRITECLICKED).empty());

    // In a tile world twice the stage's width it is.
    runtime::TileLayer* tiles = stage()->getTileLayer();
    tiles->loadMap(std::vector<std::vector<int>>(5, std::vector<int>(12, 0)));
    tiles->setTilesEnabled(true);
    down(0, 500, 100);
    EXPECT_TRUE(layer()->isMouseDown());
    up(0, 500, 100);
    EXPECT_EQ(take(Runtime::RT_SPRITECLICKED), (Events{"spriteclicked"}));
}

TEST_F(ActorsLayerTest, PlayStateCorrectsTheTouchForTheWorldScroll) {
    layer()->getContent()->setPosition(-100, 40);
    down(0, 200, 150);
    EXPECT_NEAR(layer()->getMousePos().x, 300, 0.01);
    EXPECT_NEAR(layer()->getMousePos().y, 190, 0.01);
    up(0, 200, 150);
    rt->setPlaying(false);
    down(0, 200, 150);
    EXPECT_NEAR(layer()->getMousePos().x, 200, 0.01);
    EXPECT_NEAR(layer()->getMousePos().y, 150, 0.01);
    up(0, 200, 150);
}

TEST_F(ActorsLayerTest, InteractionsDisabledClaimNoTouch) {
    placed("Cat", "blue.png", 100, 100);
    take(Runtime::RT_SPRITECLICKED);
    rt->enableInteractions(false);
    tap(100, 100);
    EXPECT_TRUE(take(Runtime::RT_SPRITECLICKED).empty());
    EXPECT_FALSE(layer()->isMouseDown());
    // Tilt still presses keys.
    host->tilt(-0.9, 0);
    host->step();
    EXPECT_TRUE(rt->isKeyPressed("left arrow"));
}

TEST_F(ActorsLayerTest, TiltPressesAndReleasesArrowKeys) {
    host->tilt(-0.5, 0.9);
    host->step();
    EXPECT_FLOAT_EQ(layer()->getAccelPos().x, -0.5f);
    EXPECT_FLOAT_EQ(layer()->getAccelPos().y, 0.9f);
    EXPECT_TRUE(rt->isKeyPressed("left arrow"));
    EXPECT_TRUE(rt->isKeyPressed("up arrow"));
    EXPECT_EQ(layer()->getTilt().getLeft(), 1);
    host->tilt(0, 0);
    host->step();
    EXPECT_FALSE(rt->isKeyPressed("left arrow"));
    EXPECT_FALSE(rt->isKeyPressed("up arrow"));
    // Stopped: nothing is pressed, the counters still run.
    rt->setPlaying(false);
    host->tilt(0.5, 0);
    host->step();
    EXPECT_FALSE(rt->isKeyPressed("right arrow"));
    EXPECT_EQ(layer()->getTilt().getRight(), 1);
}

// Bubbles of every shape beside actors, one pushed to the left by the stage
// edge, one held below the top, and the stage's own message, over the actors.
TEST_F(ActorsLayerTest, BubblesAreDrawnOverTheActors) {
    runtime::Sprite* a = placed("A", "blue.png", 80, 200);
    a->setText("Hello, I am A");
    runtime::Sprite* b = placed("B", "green.png", 440, 150);
    b->setText("I stand at the right edge");
    b->getBubble().shape = "oval";
    runtime::Sprite* c = placed("C", "half.png", 200, 30);
    c->setText("Thinking...");
    c->getBubble().shape = "thought";
    runtime::Sprite* d = placed("D", "blue.png", 150, 300);
    d->setText("Box");
    d->getBubble().shape = "rectangular";
    d->getBubble().fillColor = 0xFFFFAAFF;
    // An actor above all the others is still under the bubbles.
    runtime::Sprite* over = placed("Over", "green.png", 170, 170);
    over->getSpriteObj()->spriteSetZIndex(50);
    runtime::Sprite* hidden = placed("Hidden", "blue.png", 300, 300);
    hidden->setText("never shown");
    hidden->getSpriteObj()->spriteHide();
    rt->getBackground()->setText("The stage speaks across the top");
    host->step();
    EXPECT_TRUE(actors_test::matchesGolden(*host, "actors-bubbles"));
}

TEST_F(ActorsLayerTest, ChildOperationsWorkOnTheContentNode) {
    runtime::ActorsLayer* l = layer();
    const std::size_t before = l->getChildrenCount();
    engine::Node* node = engine::Node::create();
    l->addChild(node, 3, 77);
    EXPECT_EQ(node->getParent(), l->getContent());
    EXPECT_EQ(l->getChildByTag(77), node);
    EXPECT_EQ(l->getChildrenCount(), before + 1);
    l->reorderChild(node, -5);
    EXPECT_EQ(node->getZOrder(), -5);
    l->removeChildByTag(77);
    EXPECT_EQ(l->getChildByTag(77), nullptr);
    // Emptying the layer keeps the content node.
    l->addChild(engine::Node::create());
    l->removeAllChildren();
    EXPECT_EQ(l->getChildrenCount(), 0u);
    EXPECT_EQ(l->getContent()->getParent(), l);
}

}  // namespace
