// Watchers on the stage: what each mode shows for each kind of value, the
// slider's range and knob, the box round label and value, the reader's
// watcher keys, drawing over actors and bubbles (golden frames), staying put
// when the stage changes size or the world scrolls, the knob setting its
// variable, the refresh of every reporter's watcher and the refresh after a
// stop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "runtime/ActorsGolden.h"
#include "runtime/BlockValue.h"
#include "runtime/DisplayFixture.h"
#include "runtime/ProjectFixtures.h"
#include "runtime/Watcher.h"
#include "runtime/blocks/LooksBlocks.h"
#include "runtime/blocks/MotionBlocks.h"
#include "runtime/blocks/SensingBlocks.h"
#include "runtime/blocks/SoundBlocks.h"
#include "runtime/blocks/VarBlocks.h"

using namespace runtime;
using display_test::rgba;

namespace {

// NaN compares false with everything, itself included, so a clamp made of plain comparisons would
// let it through. The cases below pin down where it must be caught.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class WatcherTest : public display_test::DisplayTest {
protected:
    // The base fixture runs first, since rt is used right after it. TearDown goes the other way
    // round and resets the dispatcher while the base fixture still stands.
    void SetUp() override {
        DisplayTest::SetUp();
        engine::InputDispatcher::install();
        rt->setPlaying(true);
    }
    void TearDown() override {
        engine::InputDispatcher::reset();
        DisplayTest::TearDown();
    }

    // A watcher of a stage variable, placed and added to the registry.
    Watcher* watcher(const std::string& label, int type, double x, double y) {
        Watcher* w = Watcher::create();
        // The name ties the watcher to its variable: the knob test makes a variable "speed" and
        // finds it changed through a watcher of that name. The label is only the text drawn, and
        // here both are the same.
        w->setName(label);
        w->setLabel(label);
        w->setType(type);
        // Stage points count down from the top left corner, so y 30 lies 30 below the top edge.
        w->watcherSetPosition(engine::Vec2(float(x), float(y)));
        rt->addWatcher(w);
        return w;
    }
    // The stage's own variables are the project's global ones. The value is looked up anew on each
    // call, so a test reads what the runtime holds now.
    BlockValue* global(const char* name) { return rt->getBackground()->getVariables()->get<BlockValue>(name); }
    // A stage point → the window point a finger touches.
    engine::Vec2 window(const engine::Vec2& p) const { return stage()->stageToWindow(p); }
};

// NONE is a null pointer and NIL is the runtime's nil object. They are two separate inputs, and a
// watcher must take both.
enum Kind { NONE, NIL, TEXT, INTEGER, DOUBLE, BOOLEAN };

// Builds the value for one table row. An INTEGER row needs a number that fits an int, because the
// cast of NaN or of a huge double is undefined. BOOLEAN falls to the default branch, where
// anything but 0 is true.
BlockValue* make(Kind kind, double number, const char* text) {
    switch (kind) {
        case NONE: return nullptr;
        case NIL: return BlockValue::getNil();
        case TEXT: return BlockValue::createString(text);
        case INTEGER: return BlockValue::createInteger(int(number));
        case DOUBLE: return BlockValue::createDouble(number);
        default: return BlockValue::createBoolean(number != 0);
    }
}

// One row: a watcher's set-up, the value given to it and the text expected. `number` counts for
// INTEGER, DOUBLE and BOOLEAN rows and `text` for TEXT rows only, while NONE and NIL use neither.
struct ValueCase {
    int type;
    double min, max;  // the slider's range
    Kind kind;
    double number;
    const char* text;
    std::string shown;
};

}  // namespace

TEST_F(WatcherTest, EachModeShowsEachKindOfValue) {
    // A normal watcher rounds doubles to tenths and drops a trailing zero: 2.96 becomes 3.0 and
    // shows "3". It pays no heed to the range, as 1e300 with 0..100 shows. A slider does the
    // reverse: it keeps 3.14159 whole but holds 12 to its end, 10.
    const ValueCase cases[] = {
        {WATCHER_NORMAL, 0, 100, DOUBLE, 3.14159, "", "3.1"},
        {WATCHER_NORMAL, 0, 100, DOUBLE, 2.96, "", "3"},
        {WATCHER_NORMAL, 0, 100, INTEGER, 7, "", "7"},
        {WATCHER_NORMAL, 0, 100, DOUBLE, 1e300, "", BlockValue::formatDouble(1e300)},  // too large for tenths
        {WATCHER_NORMAL, 0, 100, DOUBLE, NaN, "", "nan"},
        {WATCHER_NORMAL, 0, 100, TEXT, 0, "3.14159", "3.14159"},  // a text keeps its digits
        {WATCHER_NORMAL, 0, 100, TEXT, 0, "hello", "hello"},
        {WATCHER_NORMAL, 0, 100, BOOLEAN, 1, "", "true"},
        {WATCHER_NORMAL, 0, 100, NONE, 0, "", "0"},
        {WATCHER_NORMAL, 0, 100, NIL, 0, "", "0"},
        {WATCHER_VALUE_ONLY, 0, 100, DOUBLE, 3.14159, "", "3.1"},
        {WATCHER_SLIDER, 0, 10, DOUBLE, 3.14159, "", "3.14159"},  // unrounded
        {WATCHER_SLIDER, 0, 10, DOUBLE, 12, "", "10"},
        {WATCHER_SLIDER, 0, 10, INTEGER, -3, "", "0"},
        {WATCHER_SLIDER, 0, 10, TEXT, 0, "7", "7"},
        {WATCHER_SLIDER, 0, 10, NONE, 0, "", "0"},
        {WATCHER_SLIDER, 2, 8, NIL, 0, "", "2"},
        {WATCHER_SLIDER, 2, 8, DOUBLE, NaN, "", "2"},  // NaN shows the start of the range
        {WATCHER_SLIDER, 5, 5, DOUBLE, 12, "", "5"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " shows " + c.shown);
        // These watchers never join the registry. Each row gets a new one, so no mode, range or
        // text is carried over from the row before.
        Watcher* w = Watcher::create();
        w->setType(c.type);
        w->setSliderRange(c.min, c.max);
        // The update comes after type and range, so the text is worked out with both already in
        // force.
        w->update(make(c.kind, c.number, c.text));
        EXPECT_EQ(w->getValueText(), c.shown);
    }
}

TEST_F(WatcherTest, SliderRangeRefusesReversedOrUnreadableEndsAndKeepsTheKnobOnTheBar) {
    Watcher* w = Watcher::create();
    w->setType(WATCHER_SLIDER);
    w->setSliderRange(0, 10);
    // Each bad pair is tried on a slider that already has 0..10, and a refused call must leave
    // both ends alone. Taking over just the readable one, such as the 5 of NaN..5, would fail
    // here.
    for (auto range : {std::make_pair(10.0, 0.0), std::make_pair(NaN, 5.0), std::make_pair(0.0, std::numeric_limits<double>::infinity())}) {
        w->setSliderRange(range.first, range.second);
        EXPECT_EQ(w->getMin(), 0);
        EXPECT_EQ(w->getMax(), 10);
    }
    const float start = Watcher::SLIDER_X;
    // The end is measured once, before the loop. It holds for every row because the values are
    // short, so the value box keeps its width. A long number in the table could widen the box and
    // move the end.
    const float end = w->getBoxWidth() - 9 - 7 + start;  // the bar is label + value width − 7 long
    struct Knob {
        // The knob's share of the bar is (value - min) / (max - min), held to 0..1. For 5 in 0..10
        // that is 0.5, the middle of the bar. For 5..5 the divisor is 0, which is why that row is
        // here.
        double min, max, value;
        float x;
    };
    const Knob knobs[] = {
        {0, 10, 0, start}, {0, 10, 10, end}, {0, 10, 5, (start + end) / 2}, {0, 10, 12, end},
        {5, 5, 5, start},  // an empty range: the knob stays at the start
        {0, 10, NaN, start},
    };
    for (const Knob& k : knobs) {
        SCOPED_TRACE(std::to_string(k.min) + ".." + std::to_string(k.max) + " at " + std::to_string(k.value));
        w->setSliderRange(k.min, k.max);
        w->update(BlockValue::createDouble(k.value));
        EXPECT_NEAR(w->getKnobPosition().x, k.x, 1e-3);
        EXPECT_EQ(w->getKnobPosition().y, Watcher::SLIDER_Y);
    }
    // Types outside 1..3 are ignored.
    w->setType(0);
    w->setType(4);
    // The slider type set at the start of the test must have outlived both calls.
    EXPECT_EQ(w->getType(), WATCHER_SLIDER);
}

TEST_F(WatcherTest, BoxHoldsTheLabelAndTheValue) {
    Watcher* normal = Watcher::create();
    normal->setLabel("score");
    normal->update(BlockValue::createInteger(1));
    const Watcher::Corners value = normal->getValueRect();
    EXPECT_EQ(value.to.x - value.from.x, 40);  // a short value gets the smallest box
    // The value box sits against the right side with a margin of 3, so it starts 43 before the
    // box's right edge. The label takes what is left in front of it.
    EXPECT_EQ(value.from.x, normal->getBoxWidth() - 40 - 3);
    EXPECT_EQ(normal->getBoxHeight(), 18);
    normal->update(BlockValue::createString("a much longer value than before"));
    EXPECT_GT(normal->getValueRect().to.x - normal->getValueRect().from.x, 40);
    // The margin of 3 stays when the value grows: the whole box widens and the text is not
    // squeezed.
    EXPECT_EQ(normal->getBoxWidth(), normal->getValueRect().to.x + 3);

    Watcher* slider = Watcher::create();
    slider->setType(WATCHER_SLIDER);
    // A slider needs a second row for its bar, which makes it 10 higher than the 18 of a normal
    // watcher.
    EXPECT_EQ(slider->getBoxHeight(), 28);

    // The value alone: no name, a box as wide as the value box plus 9.
    Watcher* bare = Watcher::create();
    bare->setLabel("score");
    bare->setType(WATCHER_VALUE_ONLY);
    bare->update(BlockValue::createInteger(1));
    EXPECT_EQ(bare->getBoxWidth(), 40 + 9);
    // The extra 9 is a margin of 6 on the left and 3 on the right: 6 + 40 + 3 = 49. The label set
    // above adds nothing to the width in this mode.
    EXPECT_EQ(bare->getValueRect().from.x, 6);
}

TEST_F(WatcherTest, ReaderTakesEveryWatcherKey) {
    // The capture has to exist before the load, because the line about the missing actor is logged
    // while the project is read.
    engine::ScopedLogCapture log;
    // The four watchers each leave out or spoil something: the second has one end of a range and
    // one coordinate, the third a mode outside 1..3 and a stored value that the load's refresh
    // replaces, the fourth an actor that isn't there.
    ASSERT_TRUE(project_test::loadText(R"json({"v": 2, "project": {
      "variables": {"speed": 12, "score": 3, "lives": 2},
      "background": {"width": 480, "height": 360},
      "sprites": [{"label": "Cat", "variables": {"lives": 9}}],
      "watchers": [
        {"name": "speed", "label": "Speed", "mode": 2, "sliderMin": 0, "sliderMax": 10, "sliderFraction": true,
         "x": 20, "y": 30, "color": "#ffd23c"},
        {"name": "score", "mode": 3, "sliderMin": 5, "x": 40, "color": "rgba(0, 128, 255, 0.5)"},
        {"name": "lives", "label": "Cat lives", "target": "Cat", "mode": 7, "value": "9 lives"},
        {"name": "lives", "label": "Dog lives", "target": "Dog"}
      ]}})json",
                                       dir));
    // The watcher of a missing actor is left out, with a line that says so.
    ASSERT_EQ(rt->getNumWatchers(), 3);
    EXPECT_TRUE(log.contains("watcher of a missing actor left out: Dog"));

    // Registry order is the order of the list in the project, so the indexes 0 to 2 stand for
    // speed, score and the cat's lives.
    Watcher* speed = rt->getWatcherAt(0);
    EXPECT_EQ(speed->getLabel(), "Speed");
    EXPECT_EQ(speed->getType(), WATCHER_SLIDER);
    EXPECT_EQ(speed->getMin(), 0);
    EXPECT_EQ(speed->getMax(), 10);
    EXPECT_TRUE(speed->isAllowFraction());
    ASSERT_TRUE(speed->hasStagePosition());
    EXPECT_EQ(speed->getStagePosition().x, 20);
    EXPECT_EQ(speed->getStagePosition().y, 30);
    EXPECT_EQ(speed->getPosition().y, 360 - 30);  // the node hangs from the stage's top edge
    EXPECT_EQ(speed->getColor(), 0xFFD23CFFu);    // gold, as written
    EXPECT_EQ(speed->getValueText(), "10");       // 12 on a slider to 10

    Watcher* score = rt->getWatcherAt(1);
    EXPECT_EQ(score->getType(), WATCHER_VALUE_ONLY);
    EXPECT_EQ(score->getMax(), 100);          // one end of a range is no range
    EXPECT_FALSE(score->hasStagePosition());  // nor is one coordinate a place
    // Alpha is cut, not rounded: 0.5 * 255 is 127.5 and becomes 127, or 7F. A colour written as
    // #RRGGBB, like the gold one, gets FF.
    EXPECT_EQ(score->getColor(), 0x0080FF7Fu);

    Watcher* lives = rt->getWatcherAt(2);
    // The project has a global "lives" of 2 and the cat has its own of 9. The target decides which
    // one is read, so a watcher that lost its actor would show 2.
    EXPECT_EQ(lives->getSprite(), rt->getSpriteByName("Cat"));
    // Mode 7 is not an error: the watcher is kept and stays in the normal mode.
    EXPECT_EQ(lives->getType(), WATCHER_NORMAL);
    EXPECT_EQ(lives->getColor(), Watcher::DEFAULT_COLOR);
    EXPECT_EQ(lives->getValueText(), "9");  // the load's refresh reads the actor's variable
}

// Every mode, the default and a project's colours, a long label and value,
// and a watcher over the stage's own message: watchers draw over actors and
// bubbles.
TEST_F(WatcherTest, EveryModeDrawsOverActorsAndBubbles) {
    writeSolid("box.png", 60, 60, rgba(40, 90, 200));
    Sprite* a = actor("A", "box.png");
    // The actor stands where the watcher at 40, 120 will be drawn, so the picture shows which of
    // the two is on top.
    a->getSpriteObj()->spriteSetPosition(60, 130);
    rt->getBackground()->setText("The stage speaks under a watcher");

    // The values go straight into update, without any variables behind them, so the picture
    // depends only on the drawing.
    watcher("score", WATCHER_NORMAL, 10, 10)->update(BlockValue::createInteger(42));
    Watcher* gold = watcher("gold", WATCHER_NORMAL, 10, 40);
    gold->setColor(0xFFD23CFF);
    gold->update(BlockValue::createDouble(3.14159));
    Watcher* speed = watcher("speed", WATCHER_SLIDER, 10, 70);
    speed->setSliderRange(0, 10);
    speed->update(BlockValue::createInteger(4));
    Watcher* bare = watcher("bare", WATCHER_VALUE_ONLY, 10, 110);
    bare->setColor(0x20A060FF);
    bare->update(BlockValue::createString("value only"));
    Watcher* over = watcher("over the actor", WATCHER_NORMAL, 40, 120);
    over->setColor(0xC03030FF);
    over->update(BlockValue::createString("a longer value"));
    // A hidden watcher is still registered, but must leave no mark in the picture at 300, 300.
    watcher("hidden", WATCHER_NORMAL, 300, 300)->watcherSetVisible(false);
    watcher("on the message", WATCHER_NORMAL, 200, 14)->update(BlockValue::createInteger(7));
    drawFrame();
    // The whole frame is compared, so a change to the font, the box or the drawing order shows up
    // here too. If it is wanted, the golden picture has to be made again.
    EXPECT_TRUE(actors_test::matchesGolden(*host, "watchers-modes", "watchers"));
}

TEST_F(WatcherTest, SlidersShowTheirRange) {
    // Both ends and the middle, a value past the end, an empty range and one that starts below
    // zero. There the knob stands at (25 + 50) / 100, three quarters along.
    const struct {
        double min, max, value;
    } sliders[] = {{0, 10, 0}, {0, 10, 5}, {0, 10, 10}, {0, 10, 12}, {5, 5, 5}, {-50, 50, 25}};
    double y = 10;
    for (const auto& s : sliders) {
        Watcher* w = watcher("slider", WATCHER_SLIDER, 10, y);
        w->setSliderRange(s.min, s.max);
        w->update(BlockValue::createDouble(s.value));
        // A slider is 28 high, so steps of 40 leave 12 between them and no watcher covers the
        // next.
        y += 40;
    }
    drawFrame();
    EXPECT_TRUE(actors_test::matchesGolden(*host, "watchers-sliders", "watchers"));
}

TEST_F(WatcherTest, StayPutWhenTheStageChangesSizeOrTheWorldScrolls) {
    Watcher* w = watcher("score", WATCHER_NORMAL, 20, 30);
    // The parent is the layer itself and not its content node. Scrolling moves the content, so a
    // watcher hung in there would move along with the actors.
    EXPECT_EQ(w->getParent(), stage()->getActorsLayer());
    // Node y counts up from the bottom: 360 - 30 = 330. After the resize below it is 480 - 30 =
    // 450, so the node has to be placed again whenever the height changes.
    EXPECT_EQ(w->getPosition(), engine::Vec2(20, 330));
    stage()->setCanvasSize(640, 480);
    EXPECT_EQ(w->getPosition(), engine::Vec2(20, 450));  // still 30 below the top edge
    // Only the content moves, by -200, 100. The watcher's origin must still map to the point that
    // the unmoved layer gives for 20, 450.
    stage()->getActorsLayer()->getContent()->setPosition(-200, 100);
    EXPECT_EQ(w->convertToWorldSpace(engine::Vec2()),
              stage()->getActorsLayer()->convertToWorldSpace(engine::Vec2(20, 450)));
    // Without an actor and a reporter step, the name alone finds the watcher of a stage variable.
    // Removal must also take the node off the layer, or it would go on being drawn.
    rt->removeWatcher(nullptr, nullptr, "score");
    EXPECT_EQ(w->getParent(), nullptr);
}

TEST_F(WatcherTest, ColourReadsSeeNeitherWatchersNorBubbles) {
    writeSolid("ground.png", 480, 360, rgba(120, 140, 160));
    rt->getBackground()->addCostume(Costume::create("ground", "ground.png"));
    rt->getBackground()->setCostume(0, true);
    rt->getBackground()->setText("A bubble across the top");
    // Pure red is far from the ground's grey blue, so a watcher that got into the buffer could not
    // pass as near it.
    watcher("score", WATCHER_VALUE_ONLY, 0, 0)->setColor(0xFF0000FF);
    drawFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = stage()->getBuffer(nullptr, &w, &h);
    // An assert, because the width is the row length that the pixel lookups below count with.
    ASSERT_EQ(w, 480);
    // The watcher's corner and the bubble's middle read as the bare stage does far from both.
    const engine::Color4B bare = display_test::pixelOf(pixels.data(), w, 240, 300);
    // The bare point is checked against the known ground colour first. Without this, a buffer of
    // one wrong colour would pass the two comparisons that follow.
    EXPECT_TRUE(display_test::near(bare, rgba(120, 140, 160)));
    EXPECT_TRUE(display_test::near(display_test::pixelOf(pixels.data(), w, 5, 5), bare));
    EXPECT_TRUE(display_test::near(display_test::pixelOf(pixels.data(), w, 240, 30), bare));
}

TEST_F(WatcherTest, DraggingTheKnobSetsTheVariable) {
    // The variable starts at 0, a value that none of the drags below produces, so every expected
    // number must come from the knob.
    rt->getBackground()->getVariables()->setObject(BlockValue::createInteger(0), "speed");
    Watcher* speed = watcher("speed", WATCHER_SLIDER, 20, 100);
    speed->setSliderRange(0, 10);
    Watcher* plain = watcher("speed", WATCHER_NORMAL, 20, 200);
    drawFrame();
    // A point along the bar (share 0..1), in window points.
    auto along = [&](double share) {
        // The width is read on each call, since the box may grow with the value shown.
        const float length = speed->getBoxWidth() - 9 - 7;
        return speed->convertToWorldSpace(
            engine::Vec2(Watcher::SLIDER_X + float(share) * length, Watcher::SLIDER_Y));
    };
    // 0.68 of 0..10 is 6.8, which rounds to 7. Cutting off the fraction would give 6.
    engine::Vec2 p = along(0.68);
    host->touchDown(0, p.x, p.y);
    host->step();
    EXPECT_EQ(global("speed")->getStdString(), "7");  // whole numbers unless fractions are allowed
    EXPECT_EQ(speed->getValueText(), "7");
    EXPECT_FALSE(stage()->stageIsMouseDown());  // the actors layer never saw the finger
    // The finger is now half a bar past the end, yet still drags the knob, and the value stops at
    // 10.
    p = along(1.5);
    host->touchMove(0, p.x, p.y);
    host->step();
    EXPECT_EQ(global("speed")->getStdString(), "10");
    speed->setAllowFraction(true);
    p = along(0.25);
    // The finger lifts at a new place without a move before it, so the lift itself has to set the
    // value: 0.25 of 10 is 2.5.
    host->touchUp(0, p.x, p.y);
    host->step();
    // Kept as the exact value to compare with at the end, where even a small change must fail.
    const double fraction = global("speed")->getDouble();
    EXPECT_NEAR(fraction, 2.5, 0.05);

    // Off the bar, on a watcher without a slider, or while interactions are off: no change.
    rt->enableInteractions(false);
    // A touch at 0.9 would set the variable to about 9 if it got through.
    p = along(0.9);
    host->touchDown(1, p.x, p.y);
    host->step();
    host->touchUp(1, p.x, p.y);
    // Interactions are back on before the plain watcher is touched, so that only its mode can be
    // the reason for no change there.
    rt->enableInteractions(true);
    // Inside the watcher y goes down as negative numbers, so -8 is about the middle of a box 18
    // high.
    const engine::Vec2 label = plain->convertToWorldSpace(engine::Vec2(10, -8));
    host->touchDown(2, label.x, label.y);
    host->step();
    host->touchUp(2, label.x, label.y);
    host->step();
    EXPECT_EQ(global("speed")->getDouble(), fraction);
}

TEST_F(WatcherTest, ShownByABlockTheyStackDownTheLeftEdge) {
    rt->getBackground()->getVariables()->setObject(BlockValue::createInteger(1), "first");
    rt->getBackground()->getVariables()->setObject(BlockValue::createInteger(2), "second");
    rt->showWatcher(nullptr, valueVar, "first", true);
    rt->showWatcher(nullptr, valueVar, "second", true);
    ASSERT_EQ(rt->getNumWatchers(), 2);
    Watcher* first = rt->getWatcherAt(0);
    Watcher* second = rt->getWatcherAt(1);
    EXPECT_EQ(first->getStagePosition(), engine::Vec2(5, 5));
    // The second place is the first one's y, plus its height of 18 and a gap of 4: 5 + 18 + 4 =
    // 27.
    EXPECT_EQ(second->getStagePosition(), engine::Vec2(5, 5 + 18 + 4));
    EXPECT_EQ(second->getValueText(), "2");
    // Hiding and showing again keeps the place.
    rt->showWatcher(nullptr, valueVar, "first", false);
    rt->showWatcher(nullptr, valueVar, "first", true);
    // Hiding leaves the watcher in the registry. Showing it again finds the same one, so the count
    // stays at 2.
    EXPECT_EQ(rt->getNumWatchers(), 2);
    EXPECT_EQ(first->getStagePosition(), engine::Vec2(5, 5));
}

TEST_F(WatcherTest, RefreshShowsEveryReporterOfItsActor) {
    writeSolid("box.png", 40, 40, rgba(200, 0, 0));
    writeSolid("other.png", 20, 20, rgba(0, 200, 0));
    Sprite* cat = actor("Cat", "box.png");
    cat->addCostume(Costume::create("other", "other.png"));
    Sprite* background = rt->getBackground();
    background->addCostume(Costume::create("sky", "box.png"));
    background->addCostume(Costume::create("sea", "other.png"));
    // Costume indexes start at 0 but the reporters count from 1, so index 1 is shown as "2", here
    // and for the cat.
    background->setCostume(1);
    // Each row is a reporter step, its owner (null is the stage), and the label and text it must
    // have after the refresh.
    const struct {
        Sprite* owner;
        const char* step;
        const char* label;
        const char* shown;
    } rows[] = {
        {cat, "valueMotionXPosition", "x position", "60"},
        {cat, "valueMotionYPosition", "y position", "80"},
        {cat, "valueMotionDirection", "direction", "-135"},
        {cat, "valueLooksCostumeNum", "costume #", "2"},
        {cat, "valueLooksSize", "size", "29"},
        {cat, "valueSoundVolume", "volume", "40"},
        {nullptr, "valueSoundVolume", "volume", "70"},  // the stage's own
        {nullptr, "valueLooksBackground", "background #", "2"},
        {nullptr, "valueSensingTimer", "timer", "3"},    // whole seconds, label kept
        {nullptr, "valueMotionXPosition", "old", "0"},   // the stage has no place: left as it is
    };
    std::vector<Watcher*> watchers;
    for (const auto& row : rows) {
        Watcher* w = Watcher::create();
        w->setSprite(row.owner);
        w->setFunc(row.step);
        // Starting from "old" proves that the refresh writes the label. The timer starts with its
        // own, because its label is not touched.
        w->setLabel(row.step == std::string("valueSensingTimer") ? "timer" : "old");
        rt->addWatcher(w);
        // Kept in the order of `rows`, as the checks at the end pair the two by index.
        watchers.push_back(w);
    }
    // The reporters count from the stage's middle with y up: 300 - 240 = 60 and 180 - 100 = 80.
    cat->getSpriteObj()->spriteSetPosition(300, 100);
    // A rotation of 0 is direction 90, so 135 gives 225, which is brought into the half turn
    // either side of 0 as 225 - 360 = -135.
    cat->getSpriteObj()->spriteSetRotation(135);
    // 0.29 * 100 comes out just below 29 in binary, so a size that was cut and not rounded would
    // show 28.
    cat->getSpriteObj()->spriteSetScale(0.29);
    cat->setCostume(1);
    cat->setVolume(40);
    background->setVolume(70);
    rt->resetTimer();
    // 210 frames are 3.5 seconds at 60 a second. The half second keeps the timer clear of the
    // change from 2 to 3 or from 3 to 4.
    quibly_test::runtimeFrames(3 * 60 + 30);
    rt->updateAllWatchers();
    for (std::size_t i = 0; i < watchers.size(); ++i) {
        SCOPED_TRACE(rows[i].step);
        EXPECT_EQ(watchers[i]->getLabel(), rows[i].label);
        EXPECT_EQ(watchers[i]->getValueText(), rows[i].shown);
    }
}

TEST_F(WatcherTest, AfterAStopWatchersShowTheDefaultsPutBack) {
    // The watchers come before the sprites in this text, so the one aimed at the cat can only be
    // tied to it once the actors are known. The defaults equal the starting values, and these are
    // what a stop must bring back.
    ASSERT_TRUE(project_test::loadText(R"json({"v": 2, "project": {
      "variables": {"score": 3}, "varDefaults": {"score": 3},
      "watchers": [{"name": "score", "label": "Score"}, {"name": "lives", "target": "Cat"}],
      "background": {"width": 480, "height": 360, "scripts": [
        {"func": "registerBroadcastTrigger", "values": [{"type": "string", "value": "play"}],
         "next": {"func": "blockVarSet", "values": [{"type": "string", "value": "score"}, {"type": "number", "value": 5}]}},
        {"func": "registerBroadcastTrigger", "values": [{"type": "string", "value": "stop"}],
         "next": {"func": "blockControlStopAll"}}]},
      "sprites": [{"label": "Cat", "variables": {"lives": 9}, "varDefaults": {"lives": 9}, "scripts": [
        {"func": "registerBroadcastTrigger", "values": [{"type": "string", "value": "play"}],
         "next": {"func": "blockVarChangeBy", "values": [{"type": "string", "value": "lives"}, {"type": "number", "value": -1}]}}]}]
    }})json",
                                       dir));
    rt->setPlaying(true);
    ASSERT_EQ(rt->getNumWatchers(), 2);
    Watcher* score = rt->getWatcherAt(0);
    Watcher* lives = rt->getWatcherAt(1);
    // One event starts a script on the stage and one on the cat: score is set to 5, and lives goes
    // from 9 to 8.
    rt->broadcastEvent("play");
    project_test::stepFrame();
    // No refresh is asked for in this test. The watchers have to follow the blocks by themselves
    // within the one frame.
    EXPECT_EQ(score->getValueText(), "5");
    EXPECT_EQ(lives->getValueText(), "8");
    rt->broadcastEvent("stop");
    project_test::stepFrame();
    // The stop puts the defaults back in the variables, and the watchers must be refreshed after
    // that. Refreshed earlier, they would stay at 5 and 8.
    EXPECT_EQ(score->getValueText(), "3");
    EXPECT_EQ(lives->getValueText(), "9");
}
