// Looks blocks, run from hand-written projects: costumes and scenes by number
// (wrapping), name and group, the scene-change scripts, speech for a time on
// exact frames, bubbles and labels, effects and size, layers, levels, tiles,
// the camera and the dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appui/InfoDialog.h"
#include "designer/RuntimeDialogs.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "runtime/AskPrompt.h"
#include "runtime/BlockProjectTest.h"
#include "runtime/Costume.h"
#include "runtime/DialogPresenter.h"
#include "runtime/ScriptBuilder.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"
#include "runtime/Utils.h"
#include "runtime/blocks/LooksBlocks.h"
#include "widget/DialogTestSupport.h"

using namespace runtime;
using quibly_test::BlockProjectTest;

namespace {

// Makes a double even of a whole number, so the blocks must accept 3.0 as a position.
BlockValue* num(double d) { return BlockValue::createDouble(d); }
BlockValue* str(const char* s) { return BlockValue::createString(s); }

std::string costumeName(Sprite* s) { return s->getCostume(s->getCurrentCostume())->getName(); }

// ------------------------------------------------------------ costumes

class CostumeTest : public BlockProjectTest {
protected:
    void SetUp() override {
        load("looks/costumes");
        a = actor("A");
    }
    void show(int index) { a->setCostume(index); }
    Sprite* a = nullptr;
};

// The value is a function, called when its case runs, so each block value is made just before it
// is stored. The index counts from 0, while the blocks count from 1.
struct SwitchCase {
    const char* what;
    BlockValue* (*value)();
    int index;
};

// A number n selects index (n − 1) mod 4, brought into 0..3: 5 gives 0, 0 gives −1 and so 3, −1
// gives −2 and so 2. A text is tried as a name first and as a number after that.
TEST_F(CostumeTest, SwitchByNumberWrapsByNameAndByNumberText) {
    // walk1, walk2, jump, walk3
    const SwitchCase cases[] = {
        {"1", [] { return num(1); }, 0},
        {"3", [] { return num(3); }, 2},
        {"5 wraps to the first", [] { return num(5); }, 0},
        {"0 is the last", [] { return num(0); }, 3},
        {"-1 counts back", [] { return num(-1); }, 2},
        {"true is 1", [] { return BlockValue::getTrue(); }, 0},
        {"jump", [] { return str("jump"); }, 2},
        {"the text 2", [] { return str("2"); }, 1},
        {"an unknown name is read as 0", [] { return str("swim"); }, 3},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at index 1 exposes a switch that does nothing, except in the case of the text
        // 2, whose target is 1 itself.
        show(1);
        setVar("v", c.value());
        send("switch");
        EXPECT_EQ(a->getCurrentCostume(), c.index);
        send("report");
        // The reporters and the watched readings must agree, both counting from 1.
        EXPECT_EQ(var("num")->getInteger(), c.index + 1);
        EXPECT_EQ(var("name")->getStdString(), costumeName(a));
        EXPECT_EQ(watched("costume #"), std::to_string(c.index + 1));
        EXPECT_EQ(watched("costume name"), costumeName(a));
    }
}

TEST_F(CostumeTest, NextCostumeWraps) {
    show(2);
    send("next");
    EXPECT_EQ(a->getCurrentCostume(), 3);
    send("next");
    EXPECT_EQ(a->getCurrentCostume(), 0);
}

// The from and to fields are indices counted from 0; count matters for "next n in group".
struct GroupCase {
    const char* message;
    const char* prefix;
    int count;
    int from, to;
};

// The walk group is indices 0, 1 and 3. From 3 the next one is 0, and three steps from 1 go 3, 0,
// 1. A prefix that nothing matches sends "first" to index 0 but leaves "next" where it is.
TEST_F(CostumeTest, GroupsByPrefix) {
    const GroupCase cases[] = {
        {"first in group", "walk", 1, 2, 0},
        {"first in group", "ju", 1, 0, 2},
        {"first in group", "swim", 1, 2, 0},  // none begins so: the first
        {"next in group", "walk", 1, 1, 3},
        {"next in group", "walk", 1, 3, 0},
        {"next in group", "walk", 1, 2, 0},   // not in the group: its first
        {"next n in group", "walk", 3, 1, 1},  // walk3, walk1, walk2
        {"next in group", "swim", 1, 1, 1},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + c.prefix + " from " + std::to_string(c.from));
        show(c.from);
        setText("t", c.prefix);
        setNumber("n", c.count);
        send(c.message);
        EXPECT_EQ(a->getCurrentCostume(), c.to);
    }
}

// ------------------------------------------------------------ scenes

class SceneTest : public BlockProjectTest {
protected:
    void SetUp() override {
        load("looks/scenes");
        // Scenes are the costumes of the background sprite, so the tests read the current scene as
        // its current costume.
        bg = rt()->getBackground();
    }
    Sprite* bg = nullptr;
};

struct SceneCase {
    const char* what;
    BlockValue* (*value)();
    int index;  // afterwards; 0 (day1) is where each case starts
};

// Unlike an actor's costume switch, this one does not wrap: 5 and 0 are outside 1..4 and leave the
// scene alone, as does an unknown name.
TEST_F(SceneTest, PlainSwitchOnlyToScenesThatExist) {
    // day1, day2, night, dusk
    const SceneCase cases[] = {
        {"2", [] { return num(2); }, 1},
        {"4", [] { return num(4); }, 3},
        {"5, one above the count", [] { return num(5); }, 0},
        {"0", [] { return num(0); }, 0},
        {"night", [] { return str("night"); }, 2},
        {"an unknown name", [] { return str("noon"); }, 0},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts at day1, so a refused switch shows as index 0.
        bg->setCostume(0);
        setVar("v", c.value());
        send("switch");
        EXPECT_EQ(bg->getCurrentCostume(), c.index);
    }
}

// Print counts add up over the whole test, so the second visit to night must bring both of its
// lines to 2, and a refused switch must leave them there.
TEST_F(SceneTest, SceneChangeScriptsRunForTheirSceneAndForAny) {
    setNumber("v", 2);
    send("switch");
    frames(1);
    EXPECT_EQ(printed("any: day2"), 1);
    EXPECT_EQ(printed("night begins"), 0);

    setVar("v", str("night"));
    send("switch");
    frames(1);
    EXPECT_EQ(printed("any: night"), 1);
    EXPECT_EQ(printed("night begins"), 1);

    send("next");
    frames(1);
    EXPECT_EQ(printed("any: dusk"), 1);
    send("next");  // wraps
    frames(1);
    EXPECT_EQ(printed("any: day1"), 1);

    setText("t", "ni");
    send("first in group");
    frames(1);
    EXPECT_EQ(printed("any: night"), 2);
    EXPECT_EQ(printed("night begins"), 2);

    setNumber("v", 9);  // no such scene: nothing switches, nothing runs
    send("switch");
    frames(1);
    EXPECT_EQ(printed("any: night"), 2);
    EXPECT_EQ(bg->getCurrentCostume(), 2);

    send("report");
    EXPECT_EQ(var("num")->getInteger(), 3);
    EXPECT_EQ(var("name")->getStdString(), "night");
    EXPECT_EQ(watched("scene #"), "3");
    EXPECT_EQ(watched("scene name"), "night");
}

// The day group is indices 0 and 1. As with costumes, an unmatched prefix sends "first" to index 0
// (from 2 to 0) and leaves "next" alone (3 stays 3).
TEST_F(SceneTest, NextInGroupCyclesWithinTheGroup) {
    const GroupCase cases[] = {
        {"first in group", "day", 1, 2, 0},
        {"first in group", "x", 1, 2, 0},
        {"next in group", "day", 1, 0, 1},
        {"next in group", "day", 1, 1, 0},
        {"next in group", "day", 1, 2, 0},  // night is not a day: the first day
        {"next in group", "ni", 1, 2, 2},   // only night begins so
        {"next in group", "x", 1, 3, 3},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + c.prefix + " from " + std::to_string(c.from));
        bg->setCostume(c.from);
        setText("t", c.prefix);
        send(c.message);
        EXPECT_EQ(bg->getCurrentCostume(), c.to);
    }
}

// The scene changes at once; only the sending script is held. After 20 frames the night script is
// still in its half-second wait, and after 40 both scripts have finished.
TEST_F(SceneTest, SwitchAndWaitWaitsForTheSceneScripts) {
    setVar("v", str("night"));
    send("switch and wait");
    EXPECT_EQ(bg->getCurrentCostume(), 2);
    frames(20);
    EXPECT_EQ(printed("night begins"), 1);
    EXPECT_EQ(printed("waited"), 0);
    frames(20);  // the night script waits half a second
    EXPECT_EQ(printed("night settled"), 1);
    EXPECT_EQ(printed("waited"), 1);

    // Numbers wrap here, unlike the plain switch.
    setNumber("v", 6);
    // (6 − 1) mod 4 = 1 is day2, where the wait is over within two frames. The count of 2 includes
    // the earlier send.
    send("switch and wait");
    frames(2);
    EXPECT_EQ(bg->getCurrentCostume(), 1);
    EXPECT_EQ(printed("waited"), 2);
}

// ------------------------------------------------------------ speech

class RecordingPresenter : public LooksPresenter {
public:
    // The parent is null unless a test sets it, which to the dialog blocks means that there is no
    // screen.
    engine::Node* getDialogParent() override { return parent; }
    // A null text is recorded like an empty one.
    void setMessage(const char* text) override { calls.push_back(std::string("set ") + (text ? text : "")); }
    void showMessage(bool show, bool animated) override {
        calls.push_back(std::string(show ? "show" : "hide") + (animated ? " animated" : ""));
    }
    engine::Node* parent = nullptr;
    std::vector<std::string> calls;
};

class SpeechTest : public BlockProjectTest {
protected:
    void SetUp() override {
        load("looks/speech");
        a = actor("A");
        setLooksPresenter(&presenter);
    }
    void TearDown() override {
        // The presenter is a member of this fixture while the registration is global, so it must
        // be withdrawn before the member is destroyed.
        setLooksPresenter(nullptr);
        BlockProjectTest::TearDown();
    }
    Sprite* a = nullptr;
    RecordingPresenter presenter;
};

// The speech lasts 2000 ms. It must still be there after every step that begins within that time,
// and be gone, with the script moved on, after the first step that begins later.
TEST_F(SpeechTest, SayForEndsOnTheFirstStepAfterItsTime) {
    const double start = Utils::now();
    send("say for");
    EXPECT_EQ(a->getText(), "Hello");
    bool cleared = false;
    // The limit of 200 frames makes speech that never ends fail the final check instead of looping
    // forever.
    for (int frame = 1; frame < 200 && !cleared; ++frame) {
        // Read before the step, so that the frame is judged by the clock as it stood when the
        // frame began.
        bool over = Utils::now() > start + 2000;
        frames(1);
        SCOPED_TRACE(frame);
        if (over) {
            EXPECT_EQ(a->getText(), "");
            EXPECT_EQ(printed("said"), 1);
            cleared = true;
        } else {
            EXPECT_EQ(a->getText(), "Hello");
            EXPECT_EQ(printed("said"), 0);
        }
    }
    EXPECT_TRUE(cleared);
}

TEST_F(SpeechTest, ThinkForTakesItsSecondsFirst) {
    setNumber("v", 0.5);
    send("think for");
    EXPECT_EQ(a->getText(), "Hmm");
    // Half a second is about 30 frames: the thought must outlast 29 and be gone after 32.
    frames(29);
    EXPECT_EQ(a->getText(), "Hmm");
    frames(3);
    EXPECT_EQ(a->getText(), "");
    EXPECT_EQ(printed("thought"), 1);
}

TEST_F(SpeechTest, SayJoinsItsTextsAndAnEmptyThoughtClears) {
    send("say");
    EXPECT_EQ(a->getText(), "Hi there");
    setText("t", "");
    send("think");
    EXPECT_EQ(a->getText(), "");
}

// The stage's text goes to the presenter, set before the panel is shown and hidden again after its
// time. The background's own text must end up empty.
TEST_F(SpeechTest, TheStageSpeaksThroughTheMessagePanel) {
    send("stage says");
    EXPECT_EQ(presenter.calls, (std::vector<std::string>{"set Welcome", "show animated"}));
    frames(62);
    EXPECT_EQ(presenter.calls, (std::vector<std::string>{"set Welcome", "show animated", "hide animated"}));
    EXPECT_EQ(rt()->getBackground()->getText(), "");
}

TEST_F(SpeechTest, BubbleStyleDockAndClampedWidth) {
    setText("t", "thought");
    send("bubble");
    setText("t", "dialog");
    send("dock");
    EXPECT_EQ(a->getBubble().shape, "thought");
    EXPECT_EQ(a->getBubble().dock, "dialog");
    // Pairs of the width asked for and the width kept, which is limited to 0..100: 150 becomes 100
    // and −5 becomes 0, while the limits themselves pass unchanged.
    const std::pair<double, int> widths[] = {{150, 100}, {-5, 0}, {50, 50}, {100, 100}, {0, 0}};
    for (const auto& w : widths) {
        setNumber("v", w.first);
        send("width");
        EXPECT_EQ(a->getBubble().widthPercent, w.second) << w.first;
    }
}

TEST_F(SpeechTest, LabelTakesTheActorsFontSizeAndColour) {
    // A list of font families, as in CSS; the label must use the first, put through mapFont.
    a->setLabelFontName("Courier, monospace");
    a->setLabelFontSize(14);
    // The colour is read from the highest byte down as red, green and blue: 0x11, 0x22, 0x33.
    a->setLabelColor(0x11223344);
    send("label");
    SpriteObj* obj = a->getSpriteObj();
    EXPECT_EQ(obj->spriteGetLabel(), "Score 5");
    engine::Label* label = obj->getLabelNode();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontName(), Utils::mapFont("Courier"));
    EXPECT_FLOAT_EQ(label->getFontSize(), 14);
    EXPECT_EQ(label->getColor().r, 0x11);
    EXPECT_EQ(label->getColor().g, 0x22);
    EXPECT_EQ(label->getColor().b, 0x33);
}

// ------------------------------------------------------------ effects and size

class EffectTest : public BlockProjectTest {
protected:
    void SetUp() override {
        load("looks/effects");
        a = actor("A");
        obj = a->getSpriteObj();
    }
    // The scripts read the effect's name from the variable t and its amount from v, so both must
    // be set before the message is sent.
    void effect(const char* message, const char* name, double value) {
        setText("t", name);
        setNumber("v", value);
        send(message);
    }
    Sprite* a = nullptr;
    SpriteObj* obj = nullptr;
};

// Ghost is a percentage of transparency, and the opacity is cut down to a whole number: 50 gives
// 255 × 0.5 = 127.5, so 127, and 75 gives 63.75, so 63. The record keeps both the percentage and
// the fraction.
TEST_F(EffectTest, GhostChangesOpacityOtherEffectsAreIgnored) {
    effect("set effect", "ghost", 50);
    EXPECT_EQ(obj->getOpacity(), 127);
    engine::Dictionary* record = a->getFilter("ghost");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->get<engine::Integer>("value")->getValue(), 50);
    EXPECT_DOUBLE_EQ(record->get<engine::Double>("amount")->getValue(), 0.5);

    effect("change effect", "ghost", 25);  // 75
    EXPECT_EQ(obj->getOpacity(), 63);
    // An effect other than ghost must leave no record behind and must not touch the opacity.
    effect("change effect", "color", 25);
    EXPECT_EQ(a->getFilter("color"), nullptr);
    effect("set effect", "whirl", 80);
    EXPECT_EQ(a->getFilter("whirl"), nullptr);
    EXPECT_EQ(obj->getOpacity(), 63);

    send("clear");
    EXPECT_EQ(obj->getOpacity(), 255);
    // The name "opacity" fades the actor just as ghost does: 10 gives 255 × 0.9 = 229.5, so 229.
    effect("change effect", "opacity", 10);  // from nothing: starts at 0
    EXPECT_EQ(obj->getOpacity(), 229);
}

TEST_F(EffectTest, SizeVisibilityAndTheirReporters) {
    // The steps build on one another, so their order matters: −20 is held at 0, 150 gives 1.5,
    // adding 10 gives 1.6, and 160 − 200 = −40 is held at 0 again.
    const std::pair<const char*, double> steps[] = {
        {"size", -20}, {"size", 150}, {"change size", 10}, {"change size", -200}};
    const double scales[] = {0, 1.5, 1.6, 0};
    for (int i = 0; i < 4; ++i) {
        setNumber("v", steps[i].second);
        send(steps[i].first);
        EXPECT_NEAR(obj->spriteGetScale(), scales[i], 1e-12) << steps[i].first << " " << steps[i].second;
    }
    setNumber("v", 37);
    send("size");
    send("report");
    // The size is kept as a scale, yet a whole percentage must come back as an integer value, not
    // as a double.
    EXPECT_EQ(var("size")->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(var("size")->getInteger(), 37);
    // This compares pointers: the reporter must return the shared false object itself.
    EXPECT_EQ(var("hidden"), BlockValue::getFalse());
    send("hide");
    send("report");
    EXPECT_FALSE(obj->spriteIsVisible());
    EXPECT_EQ(var("hidden"), BlockValue::getTrue());
    send("show");
    EXPECT_TRUE(obj->spriteIsVisible());
}

// ------------------------------------------------------------ layers

class LayerTest : public BlockProjectTest {
protected:
    void SetUp() override { load("looks/layers"); }
    // The result is in the order A, B, C, D, not from bottom to top: {3, 0, 1, 2} means that A is
    // in front.
    std::vector<int> layers() {
        std::vector<int> out;
        for (const char* name : {"A", "B", "C", "D"}) out.push_back(display(name)->spriteGetZIndex());
        return out;
    }
};

// The messages are sent in turn to one loaded project, each with its number stored in v first.
struct LayerCase {
    std::vector<std::pair<const char*, double>> messages;
    std::vector<int> layers;  // A, B, C, D afterwards; they start at 0, 1, 2, 3
};

// To the front, A takes 3 and the others close up to 0, 1, 2. To the back, A takes 0 and the
// others move up by one, so from the start they become 2, 3, 4 and leave a gap. Setting layer 7
// changes A alone.
TEST_F(LayerTest, MovesAmongTheOtherActors) {
    const LayerCase cases[] = {
        {{{"front", 0}}, {3, 0, 1, 2}},
        {{{"front", 0}, {"back", 0}}, {0, 1, 2, 3}},
        {{{"back", 0}}, {0, 2, 3, 4}},
        {{{"front", 0}, {"back n", 1}}, {2, 0, 1, 3}},
        {{{"forward n", 9}}, {4, 0, 1, 2}},
        {{{"layer", 7}}, {7, 1, 2, 3}},
    };
    for (const LayerCase& c : cases) {
        // Loading again puts the layers back to 0, 1, 2, 3, so that no case inherits the order
        // left by the one before.
        load("looks/layers");
        std::string trace;
        for (const auto& m : c.messages) {
            trace += std::string(m.first) + " ";
            setNumber("v", m.second);
            send(m.first);
        }
        EXPECT_EQ(layers(), c.layers) << trace;
    }
    // This relies on the layer case being the last in the table, as it leaves A at 7.
    send("report");
    EXPECT_EQ(var("layer")->getInteger(), 7);
}

// ------------------------------------------------------------ levels

class LevelTest : public BlockProjectTest {
protected:
    void SetUp() override {
        load("looks/levels");
        // The flag runs the first level's start script, so each test begins in a level that is
        // already playing.
        rt()->triggerFlag();
        frames(1);
    }
};

// Levels are numbered from 0, so Castle, the last of three, is number 2. The change replaces the
// whole project: A is gone, L2 is there, and the blocks after the level block never run.
TEST_F(LevelTest, SetLevelByNameOrNumberEndsTheScript) {
    EXPECT_EQ(printed("level 0 started"), 1);
    send("report");
    EXPECT_EQ(var("name")->getStdString(), "Meadow");
    EXPECT_EQ(var("number")->getInteger(), 0);
    EXPECT_EQ(var("count")->getInteger(), 3);

    setVar("v", str("Castle"));
    send("go");
    frames(1);
    EXPECT_EQ(rt()->getCurrentLevel(), 2);
    EXPECT_NE(actor("L2"), nullptr);
    EXPECT_EQ(actor("A"), nullptr);
    EXPECT_EQ(printed("level 2 started"), 1);
    EXPECT_EQ(printed("after the level block"), 0);
}

TEST_F(LevelTest, NumbersAndTextsThatNameNoLevel) {
    setNumber("v", 1);
    send("go");
    frames(1);
    EXPECT_EQ(rt()->getCurrentLevel(), 1);
    EXPECT_EQ(printed("level 1 started"), 1);

    // Back to the first level through a level actor's own block.
    rt()->loadLevel(0, false);
    frames(1);
    setVar("v", str("2"));  // names no level: read as a number
    send("go");
    frames(1);
    EXPECT_EQ(rt()->getCurrentLevel(), 2);

    rt()->loadLevel(0, false);
    frames(1);
    setNumber("v", 0);  // the level shown: nothing changes
    send("go");
    frames(1);
    EXPECT_EQ(rt()->getCurrentLevel(), 0);
    // The script ends at the level block even when the level asked for is the one already shown.
    EXPECT_EQ(printed("after the level block"), 0);
}

// ------------------------------------------------------------ tiles and camera

class TileTest : public BlockProjectTest {
protected:
    void SetUp() override { load("looks/tiles"); }
    // The script leaves its answer in the variable tile, where an empty text means that there is
    // no tile.
    std::string tileAt(const char* message, double x, double y) {
        setNumber("v", x);
        setNumber("n", y);
        send(message);
        return var("tile")->getStdString();
    }
    void place(const char* message, double x, double y, const char* set) {
        setNumber("v", x);
        setNumber("n", y);
        setText("t", set);
        send(message);
    }
};

TEST_F(TileTest, ReadAndPlaceByCellAndByPoint) {
    EXPECT_EQ(tileAt("get", 3, 2), "castle");
    EXPECT_EQ(tileAt("get", 0, 0), "ruins");
    EXPECT_EQ(tileAt("get", 1, 1), "");
    // Column 30 is outside the map and reads as empty.
    EXPECT_EQ(tileAt("get", 30, 1), "");
    // Block point (0, 0) on a 480 x 360 stage is column 3, row 2.
    EXPECT_EQ(tileAt("get at point", 0, 0), "castle");
    // This is stage point (1, 1), just inside the first cell. One column further left, x = −1 must
    // round down to column −1; cutting off the fraction would wrongly give column 0.
    EXPECT_EQ(tileAt("get at point", -239, 179), "ruins");
    EXPECT_EQ(tileAt("get at point", -241, 179), "");  // column −1

    place("set", 1, 1, "ice");
    EXPECT_EQ(tileAt("get", 1, 1), "ice");
    // An unknown set name empties the cell instead of leaving the castle tile there.
    place("set", 3, 2, "no such set");
    EXPECT_EQ(tileAt("get", 3, 2), "");
    place("set at point", 0, 0, "stone");
    EXPECT_EQ(tileAt("get", 3, 2), "stone");
}

TEST_F(TileTest, CameraFollowsSelfAnActorOrNobody) {
    TileLayer* tiles = rt()->getStage()->getTileLayer();
    // B stands before each of the two cases that expect nobody, so they must really clear a camera
    // that was following an actor.
    const std::pair<const char*, Sprite*> cases[] = {
        {"self", actor("A")}, {"B", actor("B")}, {"stage", nullptr}, {"B", actor("B")}, {"nobody", nullptr}};
    for (const auto& c : cases) {
        setText("t", c.first);
        send("camera");
        EXPECT_EQ(tiles->getCamera(), c.second) << c.first;
    }
}

// ------------------------------------------------------------ dialogs

class DialogBlockTest : public dialog_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        editor::installRuntimeDialogs();  // the app's dialogs, as the player has them
        ASSERT_TRUE(project_test::loadFolder(project_test::fixtureDir("looks/dialogs")));
        rt()->setPlaying(true);
        // Capturing starts after the project is loaded, so the log holds only what the test itself
        // causes.
        log = std::make_unique<engine::ScopedLogCapture>();
    }
    void TearDown() override {
        log.reset();
        // The runtime is reset while the scene still exists, since a dialog left open is a child
        // of that scene.
        rt()->reset();
        DialogPresenter::set(nullptr);
        SceneFixture::TearDown();
    }
    static Runtime* rt() { return Runtime::sharedInstance(); }
    void send(const char* message) {
        rt()->broadcastEvent(message);
        project_test::stepFrame();
    }
    // Gives null when no child has the tag, and also when the child with it is not an InfoDialog.
    // The cast is needed because the constant is too large for a signed int.
    appui::InfoDialog* shown() {
        return dynamic_cast<appui::InfoDialog*>(scene->getChildByTag(static_cast<int>(0xABCDEF12u)));
    }
    std::unique_ptr<engine::ScopedLogCapture> log;
    quibly_test::EventRecorder recorder;
};

TEST_F(DialogBlockTest, DialogWaitsUntilDismissedThenShowsTheChrome) {
    rt()->addRuntimeListener(&recorder);
    send("dialog");
    appui::InfoDialog* dialog = shown();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), 10);
    EXPECT_EQ(AskPrompt::getAskPromptState(), AskPrompt::STATE_WAITING);
    // Frames alone must not end the wait: after 30 of them the script still stands at its dialog
    // block.
    for (int i = 0; i < 30; ++i) project_test::stepFrame();
    EXPECT_FALSE(log->contains("dismissed"));

    seconds(1);
    dialog->dismiss(nullptr);
    seconds(1);
    // Frames after the dismissal let the waiting script go on and print its line.
    project_test::stepFrame();
    project_test::stepFrame();
    EXPECT_TRUE(log->contains("dismissed"));
    EXPECT_EQ(AskPrompt::getAskPromptState(), AskPrompt::STATE_NONE);
    EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "broadcast quibly.showchrome show"), recorder.events.end());
    // The recorder belongs to the fixture and the runtime is shared, so it must be taken off
    // before the fixture is destroyed.
    rt()->removeRuntimeListener(&recorder);
}

TEST_F(DialogBlockTest, ANewDialogReplacesTheOldAndChoicesDoNotWait) {
    send("choices");
    // Kept, so that the new dialog cannot be made at the freed one's address.
    engine::RefPtr<appui::InfoDialog> first(shown());
    ASSERT_NE(first.get(), nullptr);
    EXPECT_TRUE(log->contains("went on"));
    EXPECT_EQ(AskPrompt::getAskPromptState(), AskPrompt::STATE_NONE);
    send("choices");
    appui::InfoDialog* second = shown();
    EXPECT_NE(second, first.get());
    int tagged = 0;
    // Counting the tagged children shows that the first dialog was removed and not just covered by
    // the second.
    for (engine::Node* child : scene->getChildren()) tagged += child->getTag() == static_cast<int>(0xABCDEF12u);
    EXPECT_EQ(tagged, 1);
}

// The first script is waiting for an answer when another dialog takes its place. The replacement
// must release it, or it would wait forever and the prompt state would stay at waiting.
TEST_F(DialogBlockTest, AReplacedDialogAnswersItsQuestion) {
    send("dialog");
    engine::RefPtr<appui::InfoDialog> first(shown());  // kept: see above
    send("choices");
    EXPECT_NE(shown(), first.get());
    project_test::stepFrame();
    EXPECT_TRUE(log->contains("dismissed"));
    EXPECT_EQ(AskPrompt::getAskPromptState(), AskPrompt::STATE_NONE);
}

// The app's dialogs are installed here but have no node to be shown in. The block that normally
// waits must finish at once and leave no question open.
TEST_F(DialogBlockTest, WithoutAScreenTheBlocksGoOn) {
    RecordingPresenter headless;  // no dialog parent
    setLooksPresenter(&headless);
    send("dialog");
    send("choices");
    // The presenter is local to this test, so its registration must end before it goes out of
    // scope.
    setLooksPresenter(nullptr);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(log->contains("dismissed"));
    EXPECT_TRUE(log->contains("went on"));
    EXPECT_EQ(AskPrompt::getAskPromptState(), AskPrompt::STATE_NONE);
}

TEST_F(DialogBlockTest, WithoutTheAppsDialogsTheBlocksGoOn) {
    // The opposite case to the one above: there is a scene to show a dialog in, but nothing that
    // can make one.
    DialogPresenter::set(nullptr);  // a program that installed none
    send("dialog");
    send("choices");
    EXPECT_EQ(scene->getChildByTag(static_cast<int>(0xABCDEF12u)), nullptr);
    EXPECT_TRUE(log->contains("dismissed"));
    EXPECT_TRUE(log->contains("went on"));
    EXPECT_EQ(AskPrompt::getAskPromptState(), AskPrompt::STATE_NONE);
}

TEST_F(DialogBlockTest, AnEmptyTextFinishesAtOnce) {
    // The script takes the dialog's text from the background's variable t; with nothing to show,
    // it must not wait.
    rt()->getBackground()->getVariables()->setObject(BlockValue::createString(""), "t");
    send("dialog");
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(log->contains("dismissed"));
    EXPECT_EQ(AskPrompt::getAskPromptState(), AskPrompt::STATE_NONE);
}

}  // namespace

namespace {

// ------------------------------------------------------------ character parts

// Hero wears head pirate, body knight and feet blank; the test catalogue
// (tests/fixtures/resources/skel) gives the Male type's groups, options and
// the macro "everything" (head and body).
class CharacterTest : public BlockProjectTest {
protected:
    void SetUp() override {
        auto& files = engine::FileUtils::instance();
        savedPaths = files.getSearchPaths();
        files.setSearchPaths({project_test::fixtureDir("resources")});
        // The character catalogue is kept between loads, so it is marked for reading again after
        // the search paths change and before the project is loaded. TearDown does the same, or
        // later tests would see this catalogue.
        Sprite::markCharactersDirty();
        load("looks/character");
        hero = actor("Hero");
    }
    void TearDown() override {
        engine::FileUtils::instance().setSearchPaths(savedPaths);
        Sprite::markCharactersDirty();
        BlockProjectTest::TearDown();
    }
    std::string get(const char* part) {
        setText("t", part);
        send("get");
        return var("part")->getStdString();
    }
    void set(const char* part, const char* skin) {
        setText("t", part);
        setText("v", skin);
        send("set");
    }
    // Reads what a sub-part is drawn with. "(none)" marks a sub-part without an entry, which is
    // different from one that wears the skin "blank".
    std::string image(const char* subPart) {
        auto* skin = hero->getSpriteObj()->getSkeletonImages()->get<engine::String>(subPart);
        return skin ? skin->getString() : "(none)";
    }
    std::vector<std::string> savedPaths;
    Sprite* hero = nullptr;
};

// What is shown wins over what the actor's own entry says: the torso reads plain although the
// body's entry is knight.
TEST_F(CharacterTest, GetReadsTheShownSkinThenTheActorsOwn) {
    EXPECT_EQ(get("type"), "Male");
    EXPECT_EQ(get("head"), "pirate");
    EXPECT_EQ(get("everything"), "pirate");  // the macro's first group
    EXPECT_EQ(get("torso"), "plain");        // knight is no preset: dressed as the first
    EXPECT_EQ(get("feet"), "blank");         // no sub-parts: the actor's own entry
    EXPECT_EQ(get("tail"), "blank");
    setText("t", "head");
    send("get plain");
    EXPECT_EQ(var("part")->getStdString(), "blank");
}

TEST_F(CharacterTest, SetDressesEveryGroupOfAMacroAndResetPutsBackTheOwnSkins) {
    set("head", "plain");
    // One part covers several sub-parts, so setting the head must also change the hair.
    EXPECT_EQ(image("head"), "plain");
    EXPECT_EQ(image("hair"), "plain");
    EXPECT_EQ(image("torso"), "plain");

    set("everything", "pirate");  // allowed for the head, not for the body
    EXPECT_EQ(image("ears"), "pirate");
    // A group that does not offer the chosen skin is blanked; it does not keep its old one.
    EXPECT_EQ(image("left arm"), "blank");

    set("everything", "reset");
    // The head returns to pirate although plain was set above, so setting a part changes only what
    // is shown and leaves the actor's own entry alone.
    EXPECT_EQ(image("head"), "pirate");
    EXPECT_EQ(image("torso"), "knight");
    EXPECT_EQ(hero->getSkeletonParts()->get<engine::String>("body")->getString(), "knight");
}

// Reading All gives an object holding the type and the parts, one entry for each of the three
// groups.
TEST_F(CharacterTest, AllReadsAndDressesTheWholeCharacter) {
    setText("t", "All");
    send("get");
    BlockValue* all = var("part");
    ASSERT_EQ(all->getType(), BlockValue::TYPE_OBJECT);
    EXPECT_EQ(all->getObj()->get<BlockValue>("type")->getStdString(), "Male");
    engine::Dictionary* parts = all->getObj()->get<BlockValue>("parts")->getObj();
    EXPECT_EQ(parts->count(), 3u);
    EXPECT_EQ(parts->get<BlockValue>("head")->getStdString(), "pirate");

    // A changed copy dresses the character anew.
    parts->setObject(BlockValue::createString("plain"), "head");
    setVar("v", all);
    send("set");
    // Unlike setting a single part, dressing with a whole object also rewrites the actor's own
    // entries.
    EXPECT_EQ(hero->getSkeletonParts()->get<engine::String>("head")->getString(), "plain");
    EXPECT_EQ(image("head"), "plain");

    // A plain text cannot describe a character, so it must leave the type as it was.
    setText("v", "not an object");
    send("set");
    EXPECT_EQ(hero->getSkeletonType(), "Male");
}

}  // namespace
