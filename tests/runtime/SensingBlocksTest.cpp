// Sensing blocks on a 480 × 360 stage painted in red, green and blue bands,
// with actors built from generated pictures: touching actors for
// overlapping, adjacent, fractional, rotated, scaled and transparent-cornered
// pictures; edges and the touch point; colours under red, green, blue and
// black actors; distances, properties, neighbours and tags; tilt, touch and
// keys; the timer across waits, resets and the 31-bit wrap; and the date
// and time on a pinned virtual clock and time zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Input.h"
#include "runtime/DisplayFixture.h"
#include "runtime/ScriptBuilder.h"
#include "runtime/Touching.h"

using namespace runtime;
using display_test::rgba;
using quibly_test::blk;
using quibly_test::lit;
using quibly_test::rep;
using quibly_test::stack;

namespace {

constexpr double PI = 3.141592653589793;

// Where a picture goes: its top-left corner (or its centre, when centred) at
// a stage point, turned and scaled.
struct Body {
    // The file name of one of the pictures written in SetUp. The actor also shows it as its
    // costume name, which is why the property test expects "square.png".
    const char* picture;
    // Stage pixels with the origin at the top left and y growing downwards. The blocks answer in
    // coordinates centred on the stage instead, so x 130 here is read back as 130 - 240 = -110.
    double x, y;
    // Degrees. An unturned actor has direction 90, so a rotation of 90 is read back as direction
    // 180.
    double rotation = 0;
    // A factor, not a percentage: 0.5 is answered as size 50 and makes a 20 pixel picture 10
    // pixels wide.
    double scale = 1;
    // Turning cases need this, because a picture placed by its corner would swing around that
    // corner rather than spin in place.
    bool centred = false;
};

// Fixture shared by all tests below. It paints the stage, writes the actors' pictures and offers
// three ways in: ask and text evaluate a reporter directly, run executes one command in a running
// script, and touchAt sends a touch through the host. A null actor stands for the stage in ask and
// text, but not in run.
class SensingTest : public display_test::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        engine::InputDispatcher::install();
        rt->setPlaying(true);
        // The pictures differ in the one thing a test turns on. The grey square is fully covered,
        // while clear.png has the same size but zero alpha, so a check that compared only
        // rectangles would wrongly report it as touching.
        writeSolid("square.png", 20, 20, rgba(200, 200, 200));
        writeSolid("clear.png", 20, 20, rgba(0, 0, 0, 0));
        writeSolid("big.png", 60, 60, rgba(90, 90, 90));
        // The pixel centre of a 20 × 20 picture is at 9.5, 9.5. Corner pixel (0, 0) gives 90.25 +
        // 90.25 = 180.5, above 100, and stays transparent; the edge pixel (0, 9) gives 90.5 and is
        // covered. The discs therefore reach the sides of their rectangle but leave its corners
        // open.
        writePicture("disc.png", 20, 20, [](int x, int y) {
            const double dx = x - 9.5, dy = y - 9.5;
            return dx * dx + dy * dy <= 100 ? rgba(200, 0, 0) : rgba(0, 0, 0, 0);
        });
        writeSolid("red.png", 20, 20, rgba(255, 0, 0));
        writeSolid("green.png", 20, 20, rgba(0, 255, 0));
        writeSolid("blue.png", 20, 20, rgba(0, 0, 255));
        writeSolid("black.png", 20, 20, rgba(0, 0, 0));
        // The two halves have different colours so that a test can tell which columns remain after
        // the stage edge cuts the picture. The value 200 is c8 in hex, hence "#c80000" and
        // "#0000c8" in the colour tests.
        writePicture("halves.png", 20, 20, [](int x, int) { return x < 10 ? rgba(200, 0, 0) : rgba(0, 0, 200); });
        // Red left of x 160, green to 320, blue beyond.
        writePicture("bands.png", 480, 360,
                     [](int x, int) { return x < 160 ? rgba(255, 0, 0) : x < 320 ? rgba(0, 255, 0) : rgba(0, 0, 255); });
        // The costume has to be in the list before index 0 can be selected. Every colour test
        // relies on these bands lying behind the actors.
        rt->getBackground()->addCostume(Costume::create("bands", "bands.png"));
        rt->getBackground()->setCostume(0, true);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the input dispatcher was installed after the base
        // fixture was set up, so it is reset before that is torn down.
        engine::InputDispatcher::reset();
        DisplayTest::TearDown();
    }

    // Creates an actor through the display fixture's own actor function, which takes a picture,
    // and not the script builder's function of the same name.
    Sprite* placed(const std::string& label, const Body& body) {
        // Half of 20, so centred is only right for the 20 × 20 pictures. A centred big.png would
        // need 30.
        const double centre = body.centred ? 10 : 0;
        Sprite* s = actor(label, body.picture, centre, centre);
        SpriteObj* obj = s->getSpriteObj();
        obj->spriteSetScale(body.scale);
        obj->spriteSetRotation(body.rotation);
        obj->spriteSetPosition(body.x, body.y);
        return s;
    }
    // A reporter with literal sockets, asked by an actor's script (none: the stage's).
    BlockValue* ask(Sprite* who, const char* step, const std::vector<std::string>& args = {}) {
        std::vector<Label*> sockets;
        for (const std::string& a : args) sockets.push_back(lit(a.c_str()));
        // The script has no top block and is never run; it only tells the reporter who is asking.
        // Without an actor the stage's background asks, which is how the tests cover reporters
        // used in the stage's scripts.
        Script* script = Script::create(who ? who : rt->getBackground(), nullptr);
        return script->evaluateExpression(rep(step, sockets));
    }
    // Compares answers in the text form a script would see, so one table can hold booleans,
    // numbers and names. Tests that need a tolerance call ask and read the double.
    std::string text(Sprite* who, const char* step, const std::vector<std::string>& args = {}) {
        return ask(who, step, args)->getStdString();
    }
    // One command run by an actor's script (a script starts after its top block).
    void run(Sprite* who, Block* command) {
        // The flag hat is only there to be stepped past; no flag is triggered. The command sits in
        // second place because that is where execution begins.
        Script* script = Script::create(who, stack({blk("registerFlagTrigger"), command}));
        // turn loops only while the script is running, so without this the command would never
        // execute.
        script->setRunning(true);
        // Gives a single turn, up to the first yield. A command that waits over several frames
        // would not be finished when this returns; such scripts need frames, as in the timer test.
        quibly_test::turn(script);
    }
    // A touch at a stage point, delivered in the next frame.
    void touchAt(double x, double y, bool down) {
        drawFrame();
        const engine::Vec2 w = stage()->stageToWindow(engine::Vec2(float(x), float(y)));
        if (down) host->touchDown(0, w.x, w.y);
        else host->touchUp(0, w.x, w.y);
        host->step();
    }
    // Global variables are the variables of the stage's background. Scripts of any actor can reach
    // them, provided the actor has no variable of its own by that name.
    void setGlobal(const char* name, BlockValue* value) {
        rt->getBackground()->getVariables()->setObject(value, name);
    }
    BlockValue* global(const char* name) { return rt->getBackground()->getVariables()->get<BlockValue>(name); }
};

// Two placed pictures and whether they share a covered pixel on the stage. The expected answer
// holds in both directions, so a and b may be swapped.
struct TouchCase {
    const char* what;
    Body a, b;
    bool touching;
};

}  // namespace

TEST_F(SensingTest, ActorsTouchWhereBothAreCovered) {
    // A square at 100 covers columns 100 to 119: a neighbour at 120 shares none, one at 119 shares
    // one. The centred pair spans 90 to 110 and 112 to 132; turned by 45 degrees, the first
    // reaches about 114 and touches. The discs at 117 share only a 3 × 3 corner block, where even
    // the innermost pixel gives 112.5, above 100, in both. The last pair overlaps only outside the
    // stage, which does not count.
    const TouchCase cases[] = {
        {"overlapping squares", {"square.png", 100, 100}, {"square.png", 110, 110}, true},
        {"adjacent squares", {"square.png", 100, 100}, {"square.png", 120, 100}, false},
        {"one shared column", {"square.png", 100, 100}, {"square.png", 119, 100}, true},
        {"squares a pixel apart", {"square.png", 100, 100}, {"square.png", 100, 121}, false},
        // 10.5 + 20.9 wide: the scan must stay inside both buffers.
        {"fractional, covered", {"square.png", 10.5, 10.5, 0, 0.995}, {"big.png", 0, 0}, true},
        {"fractional, clear", {"clear.png", 10.5, 10.5, 0, 0.995}, {"big.png", 0, 0}, false},
        {"fractional, apart", {"square.png", 10.5, 10.5, 0, 0.995}, {"square.png", 31.4, 10}, false},
        {"discs overlapping", {"disc.png", 100, 100}, {"disc.png", 110, 100}, true},
        {"disc corners only", {"disc.png", 100, 100}, {"disc.png", 117, 117}, false},
        {"square beside", {"square.png", 100, 100, 0, 1, true}, {"square.png", 122, 100, 0, 1, true}, false},
        {"square turned into it", {"square.png", 100, 100, 45, 1, true}, {"square.png", 122, 100, 0, 1, true}, true},
        {"square grown into it", {"square.png", 100, 100, 0, 2}, {"square.png", 130, 100}, true},
        {"square shrunk away", {"square.png", 100, 100, 0, 0.5}, {"square.png", 115, 100}, false},
        {"partly off the stage", {"square.png", -10, 100}, {"square.png", 5, 100}, true},
        {"both off the stage", {"square.png", -100, 100}, {"square.png", -95, 100}, false},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* a = placed("A", c.a);
        Sprite* b = placed("B", c.b);
        // Asked both ways round, since the areas are cut and scanned from different origins and
        // the result must not depend on which actor asks.
        EXPECT_EQ(touching::spriteTouching(a->getSpriteObj(), b->getSpriteObj()), c.touching);
        EXPECT_EQ(touching::spriteTouching(b->getSpriteObj(), a->getSpriteObj()), c.touching);
        EXPECT_EQ(text(a, "valueSensingTouchingSprite", {"B"}), c.touching ? "true" : "false");
        // With just two actors present, "any" must agree with asking for B by name.
        EXPECT_EQ(text(a, "valueSensingTouchingSprite", {"any"}), c.touching ? "true" : "false");
        EXPECT_EQ(text(b, "valueSensingTouchedActorName"), c.touching ? "A" : "");
        // Both actors go before the next case. A leftover "B" would have the lower index and be
        // the one found by label, and it would also answer to "any".
        a->purgeActor();
        b->purgeActor();
    }
}

TEST_F(SensingTest, OverlapLooksOnlyInsideBothAreas) {
    // Two 2 × 2 areas sharing one pixel, covered in A only, then in both.
    uint8_t a[16] = {}, b[16] = {};
    // An area is its pixels, its top-left corner on the stage, and its width and height. Each
    // pixel takes four bytes with alpha last. The shared pixel (11, 11) is A's last, bytes 12 to
    // 15, and B's first, bytes 0 to 3, so indexes 15 and 3 are its two alpha bytes.
    const touching::Area areaA{a, 10, 10, 2, 2}, areaB{b, 11, 11, 2, 2};
    a[15] = 255;  // A's (11, 11)
    EXPECT_FALSE(touching::opaqueOverlap(areaA, areaB));
    b[3] = 255;  // B's (11, 11)
    EXPECT_TRUE(touching::opaqueOverlap(areaA, areaB));
    EXPECT_FALSE(touching::opaqueOverlap(areaA, touching::Area{b, 12, 10, 2, 2}));  // side by side
    // An empty area overlaps nothing, even though A still has a covered pixel.
    EXPECT_FALSE(touching::opaqueOverlap(areaA, touching::Area{}));
    EXPECT_FALSE(touching::isFinite({std::nan(""), 0, 10, 10}));
    EXPECT_FALSE(touching::isFinite({0, 0, INFINITY, 10}));
}

TEST_F(SensingTest, HiddenMissingAndUnplacedActorsTouchNothing) {
    Sprite* a = placed("A", {"square.png", 100, 100});
    Sprite* b = placed("B", {"square.png", 105, 105});
    // B overlaps A by 15 × 15 pixels, so hiding is the only reason for the answer to be false.
    b->getSpriteObj()->spriteHide();
    EXPECT_EQ(text(a, "valueSensingTouchingSprite", {"B"}), "false");
    EXPECT_EQ(text(a, "valueSensingTouchingSprite", {"Nobody"}), "false");
    EXPECT_EQ(text(nullptr, "valueSensingTouchingSprite", {"A"}), "false");  // the stage has no picture
    b->getSpriteObj()->spriteShow();
    // A position that is not a number must end in a plain "false" and never reach the pixel scan,
    // where it could not be turned into a valid index.
    a->getSpriteObj()->spriteSetPosition(std::nan(""), 100);
    EXPECT_EQ(text(a, "valueSensingTouchingSprite", {"B"}), "false");
    // B stands on the red band and still answers correctly, which shows that the false answer for
    // A comes from its own position and not from the colour check as a whole.
    EXPECT_EQ(text(b, "valueSensingTouchingColor", {"#ff0000"}), "true");
    EXPECT_EQ(text(a, "valueSensingTouchingColor", {"#ff0000"}), "false");
}

TEST_F(SensingTest, ByLabelTheFirstIsTriedAndByCloneEveryOne) {
    Sprite* self = placed("Self", {"square.png", 100, 100});
    placed("Cat", {"square.png", 300, 300});  // far away, the lower index
    placed("Cat", {"square.png", 110, 110});  // touching
    // Looking up by label stops at the first "Cat", which is far away, so the touching one is not
    // considered. The clone form below goes through every match and finds it.
    EXPECT_EQ(text(self, "valueSensingTouchingSprite", {"Cat"}), "false");
    EXPECT_EQ(text(self, "valueSensingTouchingCloneOf", {"Cat"}), "true");
    EXPECT_EQ(text(self, "valueSensingTouchedActorName"), "Cat");
    Sprite* clone = placed("Kitten", {"square.png", 90, 90});
    // The label and the origin now differ: the clone form matches "Tiger" through the origin,
    // while the plain form compares labels only and finds no such actor.
    clone->setInstantiatedFrom("Tiger");
    EXPECT_EQ(text(self, "valueSensingTouchingCloneOf", {"Tiger"}), "true");
    EXPECT_EQ(text(self, "valueSensingTouchingSprite", {"Tiger"}), "false");
    EXPECT_EQ(text(self, "valueSensingTouchingCloneOf", {"Self"}), "false");  // never itself
}

TEST_F(SensingTest, EdgesAndTheTouchPoint) {
    // The stage is 480 × 360 and the picture 20 × 20. At x 470 it reaches 490, past the right
    // edge; at y 350 it reaches 370, past the bottom. Each corner case sets two edges as well as
    // the general "edge".
    const struct {
        double x, y;
        std::vector<std::string> touched;  // of edge, left, right, top, bottom
    } cases[] = {
        {100, 100, {"false", "false", "false", "false", "false"}},
        {-5, 100, {"true", "true", "false", "false", "false"}},  // dragged partly off the left
        {470, 100, {"true", "false", "true", "false", "false"}},
        {100, -1, {"true", "false", "false", "true", "false"}},
        {-5, 350, {"true", "true", "false", "false", "true"}},
    };
    Sprite* a = placed("A", {"square.png", 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        a->getSpriteObj()->spriteSetPosition(c.x, c.y);
        std::vector<std::string> got;
        for (const char* edge : {"edge", "left edge", "right edge", "top edge", "bottom edge"}) {
            got.push_back(text(a, "valueSensingTouchingSprite", {edge}));
            // Both steps must understand the edge names and give the same answer, even though they
            // look up actors differently.
            EXPECT_EQ(text(a, "valueSensingTouchingCloneOf", {edge}), got.back());
        }
        EXPECT_EQ(got, c.touched);
    }
    // The last case left the actor across the left and bottom edges, so only hiding it can turn
    // "edge" to false.
    a->getSpriteObj()->spriteHide();
    EXPECT_EQ(text(a, "valueSensingTouchingSprite", {"edge"}), "false");
    a->getSpriteObj()->spriteShow();

    // The picture now covers 200 to 219 across and 100 to 119 down: the touch at (210, 110) is
    // inside it, the release at (250, 110) outside.
    a->getSpriteObj()->spriteSetPosition(200, 100);
    touchAt(210, 110, true);
    EXPECT_EQ(text(a, "valueSensingTouchingSprite", {"mouse-pointer"}), "true");
    touchAt(250, 110, false);
    EXPECT_EQ(text(a, "valueSensingTouchingSprite", {"mouse-pointer"}), "false");
}

TEST_F(SensingTest, ColoursUnderAnActorAreSeenWhereverItIsDrawn) {
    // The first step takes one colour and looks for it behind the actor. The second takes two: a
    // colour of the actor itself and the colour behind it at the same pixel. Colours match on the
    // top five bits of each channel, so FA and FF agree (250 / 8 and 255 / 8 both give 31), as do
    // 05 and 00.
    const struct {
        const char* picture;
        double x;  // the bands: red below 160, green to 320, blue beyond
        const char* step;
        std::vector<std::string> colors;
        bool seen;
    } cases[] = {
        {"red.png", 50, "valueSensingTouchingColor", {"#ff0000"}, true},
        {"red.png", 50, "valueSensingTouchingColor", {"#00ff00"}, false},
        // Blue and green actors have no red byte, and cover all the same.
        {"blue.png", 400, "valueSensingTouchingColor", {"#0000ff"}, true},
        {"green.png", 50, "valueSensingTouchingColor", {"#ff0000"}, true},
        {"green.png", 150, "valueSensingTouchingColor", {"#00ff00"}, true},  // across two bands
        {"green.png", 150, "valueSensingTouchingColor", {"rgb(0, 255, 0)"}, true},
        {"green.png", 150, "valueSensingTouchingColor", {"#f8f8f8"}, false},
        {"clear.png", 50, "valueSensingTouchingColor", {"#ff0000"}, false},
        {"blue.png", 200, "valueSensingSeeColor", {"#0000ff", "#00ff00"}, true},
        {"blue.png", 200, "valueSensingSeeColor", {"#0000FA", "#00FF05"}, true},  // the top five bits
        {"blue.png", 200, "valueSensingSeeColor", {"#ff0000", "#00ff00"}, false},
        {"red.png", 200, "valueSensingSeeColor", {"#ff0000", "#00ff00"}, true},
        // A text too short for six digits, or none, reads as black.
        {"black.png", 200, "valueSensingSeeColor", {"", "#00ff00"}, true},
        {"black.png", 200, "valueSensingSeeColor", {"#12", "#00ff00"}, true},
        {"black.png", 200, "valueSensingSeeColor", {"#f00", "#00ff00"}, true},
        {"black.png", 200, "valueSensingSeeColor", {"#ff0000", ""}, false},
        // A transparent corner is no black pixel.
        {"disc.png", 200, "valueSensingSeeColor", {"#000000", "#00ff00"}, false},
        {"disc.png", 200, "valueSensingSeeColor", {"#c80000", "#00ff00"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " at " + std::to_string(c.x) + " " + c.step + " " + c.colors[0]);
        Sprite* a = placed("A", {c.picture, c.x, 100});
        EXPECT_EQ(text(a, c.step, c.colors), c.seen ? "true" : "false");
        // Removed before the next case because another actor's pixels count as part of what lies
        // behind, and would change the colours seen there.
        a->purgeActor();
    }
    // hexColor packs red, green, blue and alpha from the highest byte down, with alpha always FF
    // here: the "cc" of an eight-digit text is dropped. Digits that are not hex count as zero for
    // their channel, so "#zz8000" keeps its green.
    EXPECT_EQ(touching::hexColor(""), 0x000000FFu);
    EXPECT_EQ(touching::hexColor("#12"), 0x000000FFu);
    EXPECT_EQ(touching::hexColor("#ff8000"), 0xFF8000FFu);
    EXPECT_EQ(touching::hexColor("#FF8000cc"), 0xFF8000FFu);
    EXPECT_EQ(touching::hexColor("#zz8000"), 0x008000FFu);
}

TEST_F(SensingTest, ColoursAreReadBehindTheActorOnly) {
    // Another actor counts as the stage; the asking actor itself does not.
    Sprite* a = placed("A", {"red.png", 200, 100});
    // A is red but stands on the green band. A true answer here would mean that the actor had seen
    // its own pixels.
    EXPECT_EQ(text(a, "valueSensingTouchingColor", {"#ff0000"}), "false");
    placed("B", {"red.png", 210, 110});
    EXPECT_EQ(text(a, "valueSensingTouchingColor", {"#ff0000"}), "true");
    // Cut by the stage's left edge its blue half is left; moved to the right
    // edge, cut to the same size, its red half: the pixels go with the cut.
    Sprite* edge = placed("Edge", {"halves.png", -12, 300});
    // At x -12 the first twelve picture columns are off the stage, leaving 12 to 19, all from the
    // blue half, over the red band.
    EXPECT_EQ(text(edge, "valueSensingSeeColor", {"#0000c8", "#ff0000"}), "true");
    EXPECT_EQ(text(edge, "valueSensingSeeColor", {"#c80000", "#ff0000"}), "false");
    // At x 471 only columns 0 to 8 remain on the stage, all from the red half, over the blue band.
    // Reading the pixels from the wrong offset would give the colours of the other half.
    edge->getSpriteObj()->spriteSetPosition(480 - 9, 300);
    EXPECT_EQ(edge->getSpriteObj()->getBufferWidth(), 9);
    EXPECT_EQ(text(edge, "valueSensingSeeColor", {"#c80000", "#0000ff"}), "true");
    EXPECT_EQ(text(edge, "valueSensingSeeColor", {"#0000c8", "#0000ff"}), "false");
}

TEST_F(SensingTest, DistancesPropertiesAndTheStage) {
    Sprite* a = placed("A", {"square.png", 100, 100});
    Sprite* b = placed("B", {"square.png", 130, 140, 90, 0.5});
    // The same name exists on A and on the stage. A must get its own value, while B, which has
    // none, falls back to the stage's.
    a->getVariables()->setObject(BlockValue::createString("mine"), "own");
    setGlobal("own", BlockValue::createString("stage's"));
    setGlobal("shared", BlockValue::createInteger(12));
    // B is 30 across and 40 down from A, which gives 50. Edges are measured straight: 480 - 100 =
    // 380 to the right, 360 - 100 = 260 to the bottom. B's y of 140 reads as 180 - 140 = 40. An
    // unknown actor name is answered from the stage for backgrounds and global variables, but "x
    // position" then gives an empty text.
    const struct {
        Sprite* who;
        const char* step;
        std::vector<std::string> args;
        const char* answer;
    } cases[] = {
        {a, "valueSensingDistanceToSprite", {"B"}, "50"},
        {a, "valueSensingDistanceToSprite", {"left edge"}, "100"},
        {a, "valueSensingDistanceToSprite", {"right edge"}, "380"},
        {a, "valueSensingDistanceToSprite", {"top edge"}, "100"},
        {a, "valueSensingDistanceToSprite", {"bottom edge"}, "260"},
        {a, "valueSensingDistanceToSprite", {"Nobody"}, "0"},
        {nullptr, "valueSensingDistanceToSprite", {"B"}, "0"},
        {a, "valueSensingSpriteProperty", {"x position", "B"}, "-110"},
        {a, "valueSensingSpriteProperty", {"y position", "B"}, "40"},
        {a, "valueSensingSpriteProperty", {"direction", "B"}, "180"},
        {a, "valueSensingSpriteProperty", {"size", "B"}, "50"},
        {a, "valueSensingSpriteProperty", {"width", "B"}, "10"},
        {a, "valueSensingSpriteProperty", {"height", "self"}, "20"},
        {a, "valueSensingSpriteProperty", {"costume #", "self"}, "1"},
        {a, "valueSensingSpriteProperty", {"costume name", "self"}, "square.png"},
        {a, "valueSensingSpriteProperty", {"volume", "self"}, "0"},
        {a, "valueSensingSpriteProperty", {"own", "self"}, "mine"},
        {b, "valueSensingSpriteProperty", {"own", "self"}, "stage's"},
        {a, "valueSensingSpriteProperty", {"shared", "B"}, "12"},
        {a, "valueSensingSpriteProperty", {"nothing", "B"}, ""},
        {nullptr, "valueSensingSpriteProperty", {"x position", "self"}, "0"},
        {nullptr, "valueSensingSpriteProperty", {"size", "self"}, "100"},
        {nullptr, "valueSensingSpriteProperty", {"width", "self"}, "480"},
        {nullptr, "valueSensingSpriteProperty", {"costume #", "self"}, "1"},
        {nullptr, "valueSensingSpriteProperty", {"costume name", "self"}, "bands"},
        {a, "valueSensingSpriteProperty", {"background #", "Nobody"}, "1"},
        {a, "valueSensingSpriteProperty", {"shared", "Nobody"}, "12"},
        {a, "valueSensingSpriteProperty", {"x position", "Nobody"}, ""},
        {a, "valueSensingScreenLeft", {}, "-240"},
        {a, "valueSensingScreenRight", {}, "240"},
        {a, "valueSensingScreenTop", {}, "180"},
        {a, "valueSensingScreenBottom", {}, "-180"},
        {a, "valueSensingStageProperty", {"width"}, "480"},
        {nullptr, "valueSensingStageProperty", {"height"}, "360"},
        {a, "valueSensingStageProperty", {"design width"}, "480"},
        {a, "valueSensingStageProperty", {"left"}, "-240"},
        {a, "valueSensingStageProperty", {"bottom"}, "-180"},
        {a, "valueSensingStageProperty", {"world width"}, "0"},
        {a, "valueSensingStageProperty", {"number of actors"}, "2"},
        {a, "valueSensingStageProperty", {"last key pressed"}, "0"},
        {a, "valueSensingNumActors", {}, "2"},
        {a, "valueSensingActorName", {}, "A"},
        {a, "valueSensingUserId", {}, ""},
        {a, "valueSensingUserFirstName", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.args.empty() ? "" : " " + c.args[0]));
        EXPECT_EQ(text(c.who, c.step, c.args), c.answer);
    }
}

TEST_F(SensingTest, NeighboursByDistanceAndTag) {
    Sprite* self = placed("Self", {"square.png", 100, 100});
    Sprite* near = placed("Near", {"square.png", 130, 100});
    Sprite* tie = placed("Tie", {"square.png", 70, 100});  // as near, a higher index
    Sprite* far = placed("Far", {"square.png", 100, 1100});
    Sprite* farther = placed("Farther", {"square.png", 1200, 100});
    const std::vector<std::string> red = {"red"}, redBig = {"red", "big"};
    tie->setTags(&red);
    far->setTags(&redBig);
    farther->setTags(&red);
    // Near and Tie are both 30 away, Far 1000 and Farther 1100. A tie goes to the lower index.
    // "closest" accepts only distances below 1000, while "furthest" has no such limit. An unknown
    // tag, a missing tag or a word other than these two answers "0".
    const struct {
        const char* property;
        const char* answer;
    } cases[] = {
        {"closest actor", "Near"},
        {"furthest actor", "Farther"},
        {"closest red", "Tie"},
        {"furthest red", "Farther"},
        {"closest big", "0"},  // 1000 away: too far for "closest"
        {"furthest big", "Far"},
        {"closest blue", "0"},
        {"furthest ", "0"},
        {"nearest red", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(text(self, "valueSensingStageProperty", {c.property}), c.answer);
    }
    far->getSpriteObj()->spriteSetPosition(100, 1098);  // 998 away
    EXPECT_EQ(text(self, "valueSensingStageProperty", {"closest big"}), "Far");
    // Puts every other actor exactly on the limit, to show that 1000 itself is already too far.
    for (Sprite* s : {near, tie, far, farther}) s->getSpriteObj()->spriteSetPosition(100, 1100);
    EXPECT_EQ(text(self, "valueSensingStageProperty", {"closest actor"}), "0");  // all 1000 away
    EXPECT_EQ(text(nullptr, "valueSensingStageProperty", {"closest actor"}), "0");
}

TEST_F(SensingTest, TagsSetAndRead) {
    Sprite* a = placed("A", {"square.png", 100, 100});
    Sprite* b = placed("B", {"square.png", 200, 100});
    EXPECT_EQ(text(a, "valueSensingGetTag", {"self"}), "");
    // One text holds both tags, split at the comma: hasTag finds "big" alone, and reading the tags
    // joins them again in the same order.
    run(a, blk("blockSensingSetTag", {lit("red,big")}));
    EXPECT_TRUE(a->hasTag("big"));
    EXPECT_EQ(text(b, "valueSensingGetTag", {"A"}), "red,big");
    EXPECT_EQ(text(b, "valueSensingGetTag", {"Nobody"}), "");
    EXPECT_EQ(text(b, "valueSensingStageProperty", {"closest big"}), "A");
}

TEST_F(SensingTest, NameOfActorAtWrapsAndIsEmptyWithoutActors) {
    // Positions count from 1 and wrap past the end: 4 among three actors is the first again.
    // Fractions are cut off, so 2.9 means 2. Zero, text that is not a number, and -2 among three
    // all give the first actor, and without actors the name is empty.
    const struct {
        int actors;
        const char* n;
        const char* name;
    } cases[] = {
        {0, "1", ""}, {0, "0", ""},
        {1, "0", "A"}, {1, "1", "A"}, {1, "5", "A"},
        {3, "0", "A"}, {3, "1", "A"}, {3, "2", "B"}, {3, "3", "C"}, {3, "4", "A"}, {3, "-2", "A"},
        {3, "2.9", "B"}, {3, "x", "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.actors) + " actors, at " + c.n);
        while (rt->getSpriteCount() > c.actors) rt->getSprite(rt->getSpriteCount() - 1)->purgeActor();
        // Actors are removed from the end and named by the current count, so whatever remains is
        // always A, B, C in index order.
        while (rt->getSpriteCount() < c.actors) {
            placed(std::string(1, char('A' + rt->getSpriteCount())), {"square.png", 10, 10});
        }
        EXPECT_EQ(text(nullptr, "valueSensingActorNameAt", {c.n}), c.name);
    }
}

TEST_F(SensingTest, TiltTouchAndKeys) {
    drawFrame();
    host->tilt(0.3, 0.4);
    host->step();
    EXPECT_NEAR(ask(nullptr, "valueSensingAccelerometerX")->getDouble(), 0.3, 1e-6);
    EXPECT_NEAR(ask(nullptr, "valueSensingAccelerometerY")->getDouble(), 0.4, 1e-6);
    // The amount is the length of the tilt vector, the root of 0.09 + 0.16, and the angle is
    // measured from the x axis in degrees, about 53.13.
    EXPECT_NEAR(ask(nullptr, "valueSensingTiltAmount")->getDouble(), 0.5, 1e-6);
    EXPECT_NEAR(ask(nullptr, "valueSensingTiltAngle")->getDouble(), std::atan2(0.4, 0.3) * 180 / PI, 1e-4);

    EXPECT_EQ(text(nullptr, "valueSensingMouseDown"), "false");
    touchAt(300, 100, true);
    EXPECT_EQ(text(nullptr, "valueSensingMouseDown"), "true");
    // Touch positions are answered from the stage's centre with y upwards: 300 - 240 = 60 and 180
    // - 100 = 80. The tolerance allows for the float conversion to window coordinates and back.
    EXPECT_NEAR(ask(nullptr, "valueSensingMouseX")->getDouble(), 60, 0.01);
    EXPECT_NEAR(ask(nullptr, "valueSensingMouseY")->getDouble(), 80, 0.01);
    Sprite* a = placed("A", {"square.png", 300, 130});
    EXPECT_NEAR(ask(a, "valueSensingDistanceToSprite", {"mouse-pointer"})->getDouble(), 30, 0.01);
    touchAt(300, 100, false);
    EXPECT_EQ(text(nullptr, "valueSensingMouseDown"), "false");

    EXPECT_EQ(text(nullptr, "valueSensingKeyPressed", {"a"}), "false");
    // Keys are reported straight to the runtime, so the state changes at once and no frame has to
    // run in between, unlike with touches.
    rt->triggerKeyDown("a");
    EXPECT_EQ(text(nullptr, "valueSensingKeyPressed", {"a"}), "true");
    EXPECT_EQ(text(nullptr, "valueSensingKeyPressed", {"b"}), "false");
    rt->triggerKeyUp("a");
    EXPECT_EQ(text(nullptr, "valueSensingKeyPressed", {"a"}), "false");
}

// A script on the virtual clock: waits, reads the timer, resets it, reads again.
TEST_F(SensingTest, TimerCountsFromTheLastResetAcrossWaits) {
    // Starts at -1, a value the timer does not give, so a script that never got as far as setting
    // the variable fails the test.
    setGlobal("t1", BlockValue::createInteger(-1));
    setGlobal("t2", BlockValue::createInteger(-1));
    // The script builder's actor is needed here because it registers the scripts; the flag can
    // only start a registered hat.
    quibly_test::actor("Timer", {stack({
                                    blk("registerFlagTrigger"),
                                    blk("blockControlWait", {lit("1.5")}),
                                    blk("blockVarSet", {lit("t1"), rep("valueSensingTimer")}),
                                    blk("blockSensingResetTimer"),
                                    blk("blockControlWait", {lit("0.5")}),
                                    blk("blockVarSet", {lit("t2"), rep("valueSensingTimer")}),
                                })});
    // Reset just before the flag, so that the first reading measures the wait and not the time
    // spent on setting up.
    rt->resetTimer();
    rt->triggerFlag();
    // 150 frames at 60 a second are 2.5 s, enough for both waits, 2 s together, with some frames
    // to spare.
    quibly_test::frames(150);
    // A wait ends on a frame boundary, so a reading may be late by up to one frame, plus a
    // millisecond for rounding.
    EXPECT_NEAR(global("t1")->getDouble(), 1.5, 1.0 / 60 + 0.001);
    EXPECT_NEAR(global("t2")->getDouble(), 0.5, 1.0 / 60 + 0.001);
}

TEST_F(SensingTest, TimerRunsOnAcrossTheThirtyOneBitWrap) {
    // 0.5 s before the milliseconds wrap at 2^31.
    const int64_t beforeWrap = (int64_t(1) << 41) - 500;
    engine::Clock::instance().useVirtualTime(beforeWrap);
    // The reset must follow the change of clock so that the starting mark lies before the wrap.
    // The 60 frames then take one second, half of it on each side.
    rt->resetTimer();
    quibly_test::frames(60);
    const double seconds = ask(nullptr, "valueSensingTimer")->getDouble();
    // Puts back the default virtual start once the timer has been read; changing the clock earlier
    // would alter the reading.
    engine::Clock::instance().useVirtualTime();
    EXPECT_NEAR(seconds, 1.0, 0.02);
}

TEST_F(SensingTest, DatePartsOnThePinnedClockAndZone) {
    const char* savedZone = std::getenv("TZ");
    // Copied because setenv may invalidate the text getenv points to. The pointer itself is later
    // used only to tell an unset variable from one that was set but empty.
    const std::string saved = savedZone ? savedZone : "";
    auto pinZone = [](const char* zone) {
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; setting the variable alone need not affect local time
        // conversions.
        tzset();
    };
    // Months count from zero, so 8 is September, while days count from one. The zone shifts the
    // hours but not the unix time: 1234 ms after the start gives hour 2 and second 1, with a unix
    // time just one higher. The milliseconds part is expected as 0 there too.
    const struct {
        const char* zone;
        int64_t startMs;
        std::vector<std::string> parts;  // year … unix time, then the text
    } cases[] = {
        {"UTC", engine::Clock::DEFAULT_VIRTUAL_START_MS,
         {"2026", "0", "1", "0", "0", "0", "0", "1767225600", "Thu Jan 01 2026 00:00:00 UTC"}},
        // Two hours east of Greenwich (POSIX signs are west-positive).
        {"XYZ-2", engine::Clock::DEFAULT_VIRTUAL_START_MS + 1234,
         {"2026", "0", "1", "2", "0", "1", "0", "1767225601", "Thu Jan 01 2026 02:00:01 XYZ"}},
        // Past 2^31 seconds.
        {"UTC", 2200000000000LL,
         {"2039", "8", "18", "23", "6", "40", "0", "2200000000", "Sun Sep 18 2039 23:06:40 UTC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.startMs));
        pinZone(c.zone);
        // No frame runs while the parts are read, so the virtual clock stands still and all nine
        // belong to the same instant.
        engine::Clock::instance().useVirtualTime(c.startMs);
        std::vector<std::string> got;
        for (const char* part :
             {"year", "month", "day", "hours", "minutes", "seconds", "milliseconds", "unix time", "text"}) {
            got.push_back(text(nullptr, "valueSensingDateTime", {part}));
        }
        EXPECT_EQ(got, c.parts);
    }
    // Clock and zone are shared by the whole process, so both are restored for the tests that
    // follow; a zone that was not set before is removed rather than left empty.
    engine::Clock::instance().useVirtualTime();
    if (savedZone) pinZone(saved.c_str());
    else {
        unsetenv("TZ");
        tzset();
    }
}

TEST_F(SensingTest, SetPropertyOfAnActorMovesIt) {
    Sprite* a = placed("A", {"square.png", 100, 100});
    Sprite* b = placed("B", {"square.png", 200, 100});
    run(a, blk("blockSensingSpriteProperty", {lit("x position"), lit("B"), lit("50")}));
    // The block takes x from the stage's centre, while the actor stores it from the left edge, so
    // 50 becomes 290. A's script changes B, the actor named in the second socket.
    EXPECT_EQ(b->getSpriteObj()->spriteGetPositionX(), 240 + 50);
}
