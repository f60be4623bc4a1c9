// A project that answers taps, drags and tilt, loaded from its folder and
// played headless under injected input as the player plays it.
#include <gtest/gtest.h>

#include <string>

#include "ActorsGolden.h"
#include "DisplayFixture.h"
#include "ProjectFixtures.h"
#include "engine/Input.h"
#include "runtime/ActorsLayer.h"
#include "runtime/BlockValue.h"

namespace {

class ActorsProjectTest : public display_test::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        engine::InputDispatcher::install();
        ASSERT_TRUE(project_test::loadFolder(project_test::fixtureDir("projects/tap-tilt")));
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        runtime::Stage::showIn(scene);
        rt->setPlaying(true);
        rt->triggerFlag();
        host->step();
    }
    void TearDown() override {
        engine::InputDispatcher::reset();
        DisplayTest::TearDown();
    }
    int global(const char* name) const {
        runtime::BlockValue* v = rt->getBackground()->getVariables()->get<runtime::BlockValue>(name);
        return v ? v->getInteger() : -1;
    }
    runtime::SpriteObj* obj(const char* label) const { return rt->getSpriteByName(label)->getSpriteObj(); }
    engine::Vec2 window(double x, double y) const { return stage()->stageToWindow(engine::Vec2(float(x), float(y))); }
    void tap(double x, double y) {
        engine::Vec2 w = window(x, y);
        host->touchDown(0, w.x, w.y);
        host->step();
        host->touchUp(0, w.x, w.y);
        host->step(2);
    }
    void tilt(double x, double y, int readings) {
        for (int i = 0; i < readings; ++i) {
            host->tilt(x, y);
            host->step();
        }
    }

    engine::Scene* scene = nullptr;
};

TEST_F(ActorsProjectTest, TapsDragsAndTiltRunTheProjectsScripts) {
    // The button (a disc) lies over the back square; its transparent corner does not.
    tap(215, 145);
    EXPECT_EQ(global("buttonTaps"), 1);
    EXPECT_EQ(global("backTaps"), 0);
    tap(195, 165);
    EXPECT_EQ(global("buttonTaps"), 1);
    EXPECT_EQ(global("backTaps"), 1);
    // Empty stage: the stage's click script and "space".
    tap(420, 60);
    EXPECT_EQ(global("stageTaps"), 1);
    EXPECT_EQ(global("spaces"), 1);
    EXPECT_EQ(global("buttonTaps") + global("backTaps"), 2);

    // The ball follows the finger and stays where it is let go.
    engine::Vec2 from = window(360, 280);
    host->touchDown(0, from.x, from.y);
    host->step();
    for (int i = 1; i <= 8; ++i) {
        engine::Vec2 at = window(360 - 10 * i, 280 - 5 * i);
        host->touchMove(0, at.x, at.y);
        host->step();
    }
    engine::Vec2 to = window(280, 240);
    host->touchUp(0, to.x, to.y);
    host->step();
    EXPECT_NEAR(obj("Ball")->spriteGetPositionX(), 280, 0.01);
    EXPECT_NEAR(obj("Ball")->spriteGetPositionY(), 240, 0.01);
    EXPECT_FALSE(rt->isKeyPressed("space"));

    // A gentle left tilt presses on every second reading, a steep up tilt on every one.
    tilt(-0.5, 0.9, 4);
    host->step();
    EXPECT_EQ(global("lefts"), 2);
    EXPECT_EQ(global("ups"), 4);
    EXPECT_TRUE(rt->isKeyPressed("left arrow"));
    tilt(0, 0, 1);
    EXPECT_FALSE(rt->isKeyPressed("left arrow"));
    EXPECT_FALSE(rt->isKeyPressed("up arrow"));
    tilt(0.6, -0.6, 3);
    host->step();
    EXPECT_EQ(global("rights"), 2);
    EXPECT_EQ(global("downs"), 2);
}

}  // namespace

namespace {

// Every actor tapped says something in its own bubble style (the stage's
// own words go to the player's message panel, not to a bubble).
TEST_F(ActorsProjectTest, TappedActorsSpeakInTheirBubbles) {
    tap(215, 145);  // the button: a thought
    tap(195, 165);  // the back square, through the button's corner: an oval
    tap(360, 280);  // the ball: the rounded default
    EXPECT_EQ(rt->getSpriteByName("Button")->getText(), "Ouch!");
    EXPECT_EQ(rt->getSpriteByName("Back")->getBubble().shape, "oval");
    host->step();
    EXPECT_TRUE(actors_test::matchesGolden(*host, "tap-tilt-bubbles"));
}

}  // namespace
