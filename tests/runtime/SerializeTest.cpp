// Reading and writing project documents.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <string>
#include <vector>

#include "data/CppUtil.h"
#include "data/Tutorial.h"
#include "host/DesCipher.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/Script.h"
#include "runtime/Sound.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"
#include "runtime/Watcher.h"
#include "runtime/ProjectFixtures.h"

using namespace runtime;
using project_test::fixtureDir;
using project_test::loadProject;
using project_test::loadText;

namespace {

// All tests work on one shared runtime, so what the helpers below return is whatever the last
// successful load put there. A test therefore loads its own document before it looks at anything.
Runtime* rt() { return Runtime::sharedInstance(); }

// Global variables are kept on the background actor, not on the runtime itself. Tests use the
// result directly, so a missing name shows up as a failure at the point of use.
BlockValue* global(const std::string& name) { return rt()->getBackground()->getVariables()->get<BlockValue>(name); }

Sprite* actor(const char* name) { return rt()->getSpriteByName(name); }

// Turns the stored position, measured from the stage's left edge, into the document's "x",
// measured from the middle. On the 800 wide stage of "allkeys", a stored 412.5 gives 412.5 - 400 =
// 12.5.
double blockX(Sprite* s) { return s->getSpriteObj()->spriteGetPositionX() - rt()->getStage()->getWidth() / 2; }
// The operands are the other way round from blockX because the document's "y" grows upwards while
// the stored one grows downwards. With a stage height of 600, a stored 340 gives 300 - 340 = -40.
double blockY(Sprite* s) { return rt()->getStage()->getHeight() / 2 - s->getSpriteObj()->spriteGetPositionY(); }

// Gives the first block of script i; the rest of the script hangs off getNext(). The index is cast
// to an unsigned type, so it must not be negative, and tests check the script count first where a
// dropped record would shift the indices.
Block* script(Sprite* s, int i) { return s->getScripts()->at<Block>(static_cast<std::size_t>(i)); }

// A null step name becomes "", since building a std::string from a null pointer is undefined. The
// step info itself must exist.
std::string stepOf(Block* b) { return b->getStepInfo()->stepName ? b->getStepInfo()->stepName : ""; }

// A project document around one sprite record.
std::string withSprite(const std::string& record) {
    // The record is pasted in as it stands, so it must be the text of a whole JSON value. The
    // fixed 480 x 360 background puts the middle of the stage at 240, 180, which is what blockX
    // and blockY subtract from.
    return R"({"project": {"projectName": "t", "background": {"width": 480, "height": 360}, "sprites": [)" + record +
           "]}}";
}

// Like withSprite, but the background is the part under test and there is no "sprites" key at all.
std::string withBackground(const std::string& background) {
    return R"({"project": {"projectName": "t", "background": )" + background + "}}";
}

}  // namespace

// Loads one fixture that uses the whole format and checks the model part by part. The ASSERT lines
// guard counts and pointers that the lines after them index or follow, so a wrong count ends the
// test instead of reading past the end.
TEST(SerializeRead, EveryKeyOfTheProjectFile) {
    ASSERT_TRUE(loadProject("allkeys"));
    EXPECT_EQ(rt()->getTitle(), "Every key");
    EXPECT_EQ(rt()->getFirstLevelName(), "Opening");
    EXPECT_EQ(rt()->getDescription(), "A project that uses every key of the format.");
    EXPECT_EQ(rt()->getInstructions(), "Tap the cat.");
    EXPECT_EQ(rt()->getOriginalId(), "orig-77");

    // Global variables after the clean-up: defaults put back, the
    // background's variables win over the project's.
    Sprite* stageActor = rt()->getBackground();
    EXPECT_EQ(stageActor->getLabel(), "Stage");
    EXPECT_EQ(global("score")->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(global("score")->getInteger(), 0);
    EXPECT_EQ(global("name")->getStdString(), "Ada");
    EXPECT_EQ(global("ratio")->getType(), BlockValue::TYPE_DOUBLE);
    // Compared by pointer: true and nil are shared objects, so a loaded flag must be that very
    // object and not merely an equal one.
    EXPECT_EQ(global("flag"), BlockValue::getTrue());
    EXPECT_EQ(global("nothing"), BlockValue::getNil());
    EXPECT_EQ(global("shadowed")->getStdString(), "background");
    engine::Dictionary* lists = stageActor->getLists();
    EXPECT_EQ(lists->get<BlockValue>("numbers")->getStdString(), "1 2 3 4");  // merged
    // The nested object and array survive as one value, with the keys in their written order.
    EXPECT_EQ(lists->get<BlockValue>("record")->toJson(), R"({"a":1,"b":[true,false],"c":"see"})");
    EXPECT_EQ(lists->get<BlockValue>("fresh")->getStdString(), "x");
    EXPECT_FALSE(lists->hasKey("ignored"));

    Stage* stage = rt()->getStage();
    EXPECT_EQ(stage->getInitialCanvasWidth(), 800);
    EXPECT_EQ(stage->getInitialCanvasHeight(), 600);
    EXPECT_EQ(stage->getWidth(), 800);
    EXPECT_FALSE(stage->isExpandCanvas());
    EXPECT_EQ(stage->getScaleType(), "fit");
    EXPECT_EQ(stage->getInitialGravityX(), 1.5);
    EXPECT_EQ(stage->getInitialGravityY(), 0);  // not a number
    ASSERT_EQ(stageActor->getNumCostumes(), 2);
    EXPECT_EQ(stageActor->getCostume(1)->getCx(), 0);  // backgrounds without a centre
    EXPECT_EQ(stageActor->getCurrentCostume(), 1);
    // Pointer equality again: the stage must show the very costume object the background actor
    // holds at its current index, not a second copy.
    EXPECT_EQ(stage->getBackgroundCostume(), stageActor->getCostume(1));
    EXPECT_EQ(stageActor->getSound(0)->getName(), "wind");
    EXPECT_EQ(rt()->getKeyTriggers()->count(), 1u);
    TileLayer* tiles = stage->getTileLayer();
    EXPECT_EQ(tiles->getNumRows(), 2);
    EXPECT_EQ(tiles->getNumCols(), 3);
    EXPECT_EQ(tiles->getMap()[0][2], 79);  // ruins, its piece chosen by the auto-tiling (alone: 15)
    EXPECT_TRUE(tiles->isTilesEnabled());
    EXPECT_TRUE(tiles->getScrollBgOffset());

    // Sprites, with the second "Cat" renamed.
    ASSERT_EQ(rt()->getSpriteCount(), 3);
    Sprite* cat = rt()->getSprite(0);
    EXPECT_EQ(cat->getLabel(), "Cat");
    EXPECT_EQ(rt()->getSprite(1)->getLabel(), "Cat1");
    // "x" and "y" are compared through the helpers, so these two lines also depend on the 800 x
    // 600 canvas having been settled before the sprites were placed.
    EXPECT_EQ(blockX(cat), 12.5);
    EXPECT_EQ(blockY(cat), -40);
    SpriteObj* obj = cat->getSpriteObj();
    EXPECT_EQ(obj->spriteGetRotation(), 45);
    EXPECT_EQ(obj->spriteGetScale(), 1.5);
    EXPECT_EQ(obj->spriteGetRotateLock(), 1);
    EXPECT_EQ(obj->spriteGetZIndex(), 3);
    EXPECT_TRUE(cat->isDraggable());
    EXPECT_TRUE(cat->isVisible());
    EXPECT_EQ(cat->getVolume(), 80);
    EXPECT_EQ(cat->getClassname(), "Pet");
    const PhysicsProperties& physics = obj->getPhysicsProperties();
    EXPECT_TRUE(physics.isStatic);
    EXPECT_FALSE(physics.isActive);
    EXPECT_EQ(physics.geometry, "rectangular");
    EXPECT_EQ(physics.density, 2.5);
    EXPECT_EQ(physics.friction, 0.1);
    EXPECT_EQ(physics.restitution, 0.9);
    ASSERT_EQ(cat->getNumCostumes(), 3);
    EXPECT_EQ(cat->getCostume(1)->getCx(), 12.5);  // a text centre, no "cy"
    EXPECT_EQ(cat->getCostume(1)->getCy(), 0);
    EXPECT_EQ(cat->getCostume(2)->getName(), "sit1");
    // Costume indices in the model start at 0, so 1 is the second costume.
    EXPECT_EQ(cat->getCurrentCostume(), 1);  // "walk"
    EXPECT_EQ(cat->getSound(1)->getName(), "meow1");
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("lives")->getInteger(), 9);
    EXPECT_EQ(cat->getLists()->get<BlockValue>("stats")->getType(), BlockValue::TYPE_OBJECT);
    Sprite* cat1 = rt()->getSprite(1);
    EXPECT_FALSE(cat1->isVisible());
    EXPECT_EQ(cat1->getVolume(), 20);

    // Scripts: flags, ids, custom labels, branches, comments, the mark.
    ASSERT_EQ(cat->getScripts()->count(), 5u);
    Block* flag = script(cat, 0);
    EXPECT_EQ(stepOf(flag), "registerFlagTrigger");
    EXPECT_TRUE(flag->isUiHidden());
    EXPECT_TRUE(flag->isUiLocked());
    EXPECT_EQ(flag->getWebId(), 10);
    // A lower bound is enough here, as other scripts of the project may start with the flag as
    // well.
    EXPECT_TRUE(rt()->getFlagTriggers()->count() >= 1u);
    Block* scriptVar = flag->getNext();
    EXPECT_EQ(stepOf(scriptVar), "blockControlScriptVar");
    EXPECT_EQ(scriptVar->getCustomLabel(), "script variables tmp");
    Block* ifElse = scriptVar->getNext();
    EXPECT_EQ(ifElse->getCategoryOverride(), "looks");
    ASSERT_EQ(ifElse->getNumContainers(), 2);  // one given, at least two
    EXPECT_EQ(ifElse->getContainerAt(1), nullptr);
    // Labels sit between containers, so there is one fewer of them: two containers have one label
    // here, and the three of the else-if below have two.
    ASSERT_EQ(ifElse->getNumContainerLabels(), 1);
    EXPECT_EQ(ifElse->getContainerLabelAt(0)->getLabelText(), "else {button:add}");
    // A "{button:...}" part of the label text is not a socket, although it uses the same braces as
    // "{string:...}".
    EXPECT_EQ(ifElse->getContainerLabelAt(0)->getNumSockets(), 0);
    Block* call = ifElse->getContainerAt(0);
    EXPECT_EQ(call->getName(), "purr");
    EXPECT_EQ(call->getCustomLabel(), "purr {string:p1}");
    Block* elseIf = ifElse->getNext();
    EXPECT_EQ(elseIf->getNumContainers(), 3);
    EXPECT_EQ(elseIf->getNumContainerLabels(), 2);
    // The condition in the first socket is itself a label with sockets, so reporters nest: the
    // else-if holds the comparison, and the comparison holds the variable "lives".
    Label* less = elseIf->getLabel()->getSocketAt(0);
    EXPECT_EQ(less->getSocketAt(0)->getName(), "lives");
    EXPECT_EQ(less->getSocketAt(0)->getWebId(), 15);
    // The lookup returns the definition block standing among the scripts, here the second one, and
    // not a copy of it.
    EXPECT_EQ(cat->findFunction("purr"), script(cat, 1));
    Block* comment = script(cat, 2);
    EXPECT_EQ(comment->getWidth(0), 220);
    EXPECT_EQ(comment->getHeight(0), 80);
    EXPECT_EQ(comment->getCustomLabel(), "Remember to feed the cat");
    Block* marked = script(cat, 3);
    EXPECT_TRUE(marked->isUiMarked());
    EXPECT_EQ(marked->getNext(), nullptr);
    Block* loose = script(cat, 4);
    // A reporter lying on its own among the scripts is kept as a label block, with its place on
    // the canvas. WrittenRecords expects the same record back as a "wrapper" with "x" 600.
    EXPECT_EQ(loose->getBlockType(), Block::BLOCK_TYPE_LABEL);
    EXPECT_EQ(loose->getUiX(), 600);

    // A skeleton character: its own "blank" costume, then the records after the first.
    Sprite* robot = rt()->getSprite(2);
    EXPECT_EQ(robot->getSkeletonType(), "Male");
    ASSERT_NE(robot->getSkeletonParts(), nullptr);
    EXPECT_EQ(robot->getSkeletonParts()->get<engine::String>("head")->getString(), "pirate");
    ASSERT_EQ(robot->getNumCostumes(), 2);
    EXPECT_EQ(robot->getCostume(0)->getName(), "blank");
    EXPECT_EQ(robot->getCostume(1)->getName(), "pose");

    // Libraries, watchers, keys, levels, notes, metadata.
    ASSERT_EQ(rt()->getLibraryCount(), 1);
    Sprite* helpers = rt()->getLibrary(0);
    EXPECT_EQ(helpers->getLabel(), "Helpers");
    EXPECT_EQ(helpers->getLibraryName(), "helpers");
    EXPECT_NE(helpers->findFunction("hello"), nullptr);
    EXPECT_EQ(rt()->getLibraryByName("helpers"), helpers);
    ASSERT_EQ(rt()->getNumWatchers(), 3);  // the record without name or label is skipped
    EXPECT_EQ(rt()->getWatcherAt(0)->getSprite(), stageActor);
    EXPECT_EQ(rt()->getWatcherAt(1)->getSprite(), cat);
    // One side is made a std::string so that the characters are compared; two plain character
    // pointers would be compared by address.
    EXPECT_EQ(rt()->getWatcherAt(2)->getFunc()->stepName, std::string("valueLooksCostumeNum"));
    ASSERT_EQ(rt()->getNumKeysUsed(), 2);
    EXPECT_STREQ(rt()->getKeyUsedAt(1), "up arrow");
    ASSERT_EQ(rt()->getNumLevels(), 2);
    EXPECT_EQ(rt()->getLevelSummaries()[0].getScreenshotId(), "s-1");
    EXPECT_EQ(rt()->getLevelSummaries()[1].getName(), "untitled");
    EXPECT_EQ(rt()->getCurrentLevel(), 0);
    ASSERT_NE(rt()->getTutorial(), nullptr);
    ASSERT_EQ(rt()->getTutorial()->getNumTutorialSteps(), 2u);
    EXPECT_EQ(rt()->getTutorial()->getTutorialStep(1)->getDataEncodedAsHtml(), "<p>Step two</p>");
    ProjectMetadata* metadata = rt()->getProjectMetadata();
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->getDifficulty(), "easy");
    // The outer parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(metadata->getTags(), (std::vector<std::string>{"maths", "games"}));
    EXPECT_EQ(metadata->getDerivedFrom(), "abc123");
    EXPECT_EQ(metadata->getPublishedUsing(), "editor 5");
}

// The project's keys may stand at the top level or inside "project", and a "project" that is no
// object is passed over. "name" has two roles: next to a text "projectName" it names the first
// level, otherwise it supplies the title and the level falls back to "Level 1". So "projectName":
// 7 with "name": "From name" gives the title "From name".
TEST(SerializeRead, ProjectLevelDefaultsAndOddTypes) {
    struct Case {
        const char* document;
        const char* title;
        const char* firstLevel;
    } cases[] = {
        {R"({"projectName": "Wrapped", "name": "Start"})", "Wrapped", "Start"},
        {R"({"project": {"projectName": "Wrapped", "name": "Start"}})", "Wrapped", "Start"},
        {R"({"project": {"projectName": 7, "name": "From name"}})", "From name", "Level 1"},
        {R"({"project": {"projectName": "No name"}})", "No name", "Level 1"},
        {R"({"project": {"projectName": null, "name": null}})", "", "Level 1"},
        {R"({"project": "not an object", "projectName": "Top"})", "Top", "Level 1"},
    };
    // The document is streamed into each check because all cases share the same lines; without it
    // a failure would not tell which row broke.
    for (const Case& c : cases) {
        ASSERT_TRUE(loadText(c.document)) << c.document;
        EXPECT_EQ(rt()->getTitle(), c.title) << c.document;
        EXPECT_EQ(rt()->getFirstLevelName(), c.firstLevel) << c.document;
        // Without "levels" there is one level, "Level 1".
        ASSERT_EQ(rt()->getNumLevels(), 1);
        // The level list does not follow the first level's name: the "Start" rows still list
        // "Level 1" here.
        EXPECT_EQ(rt()->getLevelSummaries()[0].getName(), "Level 1");
    }
    // Unlike the title, a description that is a number is kept, as its text.
    ASSERT_TRUE(loadText(R"({"project": {"projectName": "d", "description": 42}})"));
    EXPECT_EQ(rt()->getDescription(), "42");
}

// A size is taken as a pair. "width" and "height" come first, then "canvasWidth" and
// "canvasHeight", then 600 x 400, and one unusable member rejects its whole pair. In the third row
// the width 0.5 is refused although 300 would do, and the canvas pair -800, 500 is used without
// its sign, giving 800 x 500. A number written as text is unusable too, so "480" falls through to
// 320 x 240.
TEST(SerializeRead, CanvasSizeRules) {
    struct Case {
        const char* background;
        double width, height;
        bool expanded;
    } cases[] = {
        {R"({"width": 480, "height": 360})", 480, 360, false},
        {R"({})", 600, 400, false},
        {R"({"width": 0.5, "height": 300, "canvasWidth": -800, "canvasHeight": 500})", 800, 500, false},
        {R"({"width": 0.5, "height": 300})", 600, 400, false},
        {R"({"width": "480", "height": 360, "canvasWidth": 320, "canvasHeight": 240})", 320, 240, false},
        {R"({"canvasWidth": 320, "canvasHeight": "240"})", 600, 400, false},
        {R"({"width": 1024, "height": 768, "canvasExpand": true})", 1024, 768, false},
        {R"({"width": 1024, "height": 769, "canvasExpand": true})", 1024, 768, true},
        {R"({"width": 480, "height": 360, "canvasExpand": "true"})", 480, 360, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadText(withBackground(c.background))) << c.background;
        Stage* stage = rt()->getStage();
        // The flag alone does not expand the canvas: 1024 x 768 with "canvasExpand" stays fixed,
        // while one more pixel of height, 769, turns expansion on.
        EXPECT_EQ(stage->isExpandCanvas(), c.expanded) << c.background;
        // For an expanded canvas the table holds the size after expansion, not the size in the
        // document, so only the resulting width and height are compared for it.
        if (!c.expanded) {
            EXPECT_EQ(stage->getInitialCanvasWidth(), c.width) << c.background;
            EXPECT_EQ(stage->getInitialCanvasHeight(), c.height) << c.background;
        }
        // An expanded canvas takes the window's size (a headless window of 1024 x 768).
        EXPECT_EQ(stage->getWidth(), c.width) << c.background;
        EXPECT_EQ(stage->getHeight(), c.height) << c.background;
    }
}

// First a record with nothing but a label shows the defaults, then each row of the table changes a
// few keys. A value of the wrong type counts as missing and never makes the load fail.
TEST(SerializeRead, SpriteRecordDefaultsAndOddTypes) {
    ASSERT_TRUE(loadText(withSprite(R"({"label": "A"})")));
    Sprite* a = actor("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(blockX(a), 0);
    EXPECT_EQ(blockY(a), 0);
    EXPECT_EQ(a->getSpriteObj()->spriteGetScale(), 0);  // no scale: size 0
    EXPECT_FALSE(a->isDraggable());
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->getVolume(), 100);
    EXPECT_EQ(a->getSpriteObj()->spriteGetZIndex(), 0);
    // -1 stands for no costume at all.
    EXPECT_EQ(a->getCurrentCostume(), -1);
    EXPECT_EQ(a->getSpriteObj()->getPhysicsProperties().geometry, "circular");

    struct Case {
        const char* record;
        double x, y;
        int zIndex;
        bool draggable, visible;
        int costume;
        const char* classname;
    } cases[] = {
        {R"({"label": "B", "x": null, "y": 100})", 0, 100, 0, false, true, -1, ""},
        {R"({"label": "B", "zIndex": 99999999999})", 0, 0, 2147483647, false, true, -1, ""},
        {R"({"label": "B", "zIndex": -99999999999})", 0, 0, -2147483647 - 1, false, true, -1, ""},
        {R"({"label": "B", "zIndex": 2.5})", 0, 0, 0, false, true, -1, ""},
        {R"({"label": "B", "draggable": "true", "isHidden": 1})", 0, 0, 0, false, true, -1, ""},
        {R"({"label": "B", "draggable": true, "isHidden": true})", 0, 0, 0, true, false, -1, ""},
        {R"({"label": "B", "classname": 5, "variables": [1], "lists": "no"})", 0, 0, 0, false, true, -1, ""},
        {R"({"label": "B", "classname": "Enemy"})", 0, 0, 0, false, true, -1, "Enemy"},
        {R"({"label": "B", "costumes": [{"name": "a"}, {"name": "b"}, {"name": "c"}], "currentCostume": 2})", 0, 0, 0,
         false, true, 1, ""},
        {R"({"label": "B", "costumes": [{"name": "a"}, {"name": "b"}], "currentCostume": "b"})", 0, 0, 0, false, true,
         1, ""},
        {R"({"label": "B", "costumes": [{"name": "a"}, {"name": "b"}], "currentCostume": "2"})", 0, 0, 0, false, true,
         1, ""},
        {R"({"label": "B", "costumes": [{"name": "a"}, {"name": "2"}, {"name": "c"}], "currentCostume": "2"})", 0, 0, 0,
         false, true, 1, ""},
        {R"({"label": "B", "costumes": [{"name": "a"}, {"name": "b"}], "currentCostume": "0"})", 0, 0, 0, false, true,
         1, ""},
    };
    // In the rows, an integer "zIndex" out of range is held at the nearest int limit, while the
    // fraction 2.5 is dropped for 0. "currentCostume" counts from 1 in the document: 2 becomes
    // index 1. Given as text it may be a costume's name, such as "b", or a number, such as "2".
    // The text "0" with two costumes lands on the last, index 1.
    for (const Case& c : cases) {
        ASSERT_TRUE(loadText(withSprite(c.record))) << c.record;
        Sprite* b = actor("B");
        ASSERT_NE(b, nullptr) << c.record;
        EXPECT_EQ(blockX(b), c.x) << c.record;
        EXPECT_EQ(blockY(b), c.y) << c.record;
        // The lowest int is spelled -2147483647 - 1 in the table because 2147483648 does not fit
        // an int literal before the minus is applied.
        EXPECT_EQ(b->getSpriteObj()->spriteGetZIndex(), c.zIndex) << c.record;
        EXPECT_EQ(b->isDraggable(), c.draggable) << c.record;
        EXPECT_EQ(b->isVisible(), c.visible) << c.record;
        EXPECT_EQ(b->getCurrentCostume(), c.costume) << c.record;
        EXPECT_EQ(b->getClassname(), c.classname) << c.record;
        // Holds for the row with "variables": [1] and "lists": "no" as well: containers of the
        // wrong type leave the dictionaries empty rather than half filled.
        EXPECT_TRUE(b->getVariables()->empty()) << c.record;
        EXPECT_TRUE(b->getLists()->empty()) << c.record;
    }
}

// Six records go in and four scripts come out, so the indices below count the survivors: 0 is the
// flag script, 1 the marked one, 2 the hidden one and 3 the one with odd containers.
TEST(SerializeRead, BlockRecords) {
    ASSERT_TRUE(loadText(withSprite(R"({"label": "S", "scripts": [
        {"func": "registerFlagTrigger",
         "next": {"func": "blockControlIfElse", "values": [{"type": "boolean", "value": true}],
                  "containers": [{"func": "blockControlPrint", "values": [{"type": "string", "value": "a"}]}],
                  "next": {"func": "blockControlWait", "values": [{"type": "number", "value": 2}]}}},
        {"func": "blockControlPrint", "marked": true, "values": [], "next": {"func": "blockControlPrint"}},
        {"func": "blockControlWait", "hiddenInSandbox": true},
        {"func": "blockControlPrint", "containers": ["not a block", {"func": "blockControlPrint"}]},
        {"values": [{"type": "string", "value": "no func"}]},
        {"type": "string", "value": "loose literal", "x": 3}
    ]})")));
    Sprite* s = actor("S");
    // Records without "func" (a loose literal among them) are dropped.
    ASSERT_EQ(s->getScripts()->count(), 4u);
    // The record gives one container, yet the block has two with the second empty, and it still
    // gets its "else" label. Code that walks containers must expect null entries.
    Block* ifElse = script(s, 0)->getNext();
    ASSERT_EQ(ifElse->getNumContainers(), 2);
    EXPECT_EQ(ifElse->getContainerAt(1), nullptr);
    EXPECT_EQ(ifElse->getNumContainerLabels(), 1);
    EXPECT_EQ(stepOf(ifElse->getNext()), "blockControlWait");
    Label* seconds = ifElse->getNext()->getLabel()->getSocketAt(0);
    // The document knows only "number"; the reader picks the type from the value, so 2 is an
    // integer while a value such as 2.5 becomes a double.
    EXPECT_EQ(seconds->getValue()->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(script(s, 1)->getNext(), nullptr);       // marked: first block only
    EXPECT_TRUE(script(s, 2)->isUiHidden());            // hidden in the sandbox
    EXPECT_EQ(script(s, 3)->getNumContainers(), 2);
    // An entry that is no block leaves its slot empty instead of being removed. Removing it would
    // move the following container from slot 1 to slot 0.
    EXPECT_EQ(script(s, 3)->getContainerAt(0), nullptr);
    EXPECT_NE(script(s, 3)->getContainerAt(1), nullptr);
}

// A record's "values" replace the template's sockets; without them the
// template's stay. Of a repeated key the first counts.
TEST(SerializeRead, SocketsComeFromTheRecordOrElseTheTemplate) {
    // Each block appears with a different state of "values": missing, empty or filled. Missing and
    // empty mean different things, which is the point of the checks below.
    ASSERT_TRUE(loadText(withSprite(R"({"label": "S", "scripts": [
        {"func": "blockControlWait", "next": {"func": "blockControlWait", "values": []}},
        {"func": "blockControlPrint", "values": [
            {"type": "wrapper", "func": "valueOpJoin"},
            {"type": "wrapper", "func": "valueOpJoin", "values": [{"type": "string", "value": "a"}]},
            {"type": "wrapper", "func": "valueOpJoin", "values": [], "name": "n", "name": "m"}]},
        {"func": "blockControlPrint", "func": "blockControlWait", "hidden": true, "hidden": false}
    ]})")));
    Sprite* s = actor("S");
    ASSERT_EQ(s->getScripts()->count(), 3u);
    Block* wait = script(s, 0);
    ASSERT_EQ(wait->getLabel()->getNumSockets(), 1);
    EXPECT_EQ(wait->getLabel()->getSocketAt(0)->getValue()->getDouble(), 1.0);
    // An empty "values" list is still a list: it replaces the template's single socket with none.
    EXPECT_EQ(wait->getNext()->getLabel()->getNumSockets(), 0);

    // The same join reporter three times over: without "values" it shows the template's "hello"
    // and "world", with one value it has just that one, and with an empty list it has no sockets.
    Label* sockets = script(s, 1)->getLabel();
    ASSERT_EQ(sockets->getNumSockets(), 3);
    Label* templated = sockets->getSocketAt(0);
    ASSERT_EQ(templated->getNumSockets(), 2);
    EXPECT_EQ(templated->getSocketAt(0)->getValue()->getStdString(), "hello");
    EXPECT_EQ(templated->getSocketAt(1)->getValue()->getStdString(), "world");
    ASSERT_EQ(sockets->getSocketAt(1)->getNumSockets(), 1);
    EXPECT_EQ(sockets->getSocketAt(1)->getSocketAt(0)->getValue()->getStdString(), "a");
    EXPECT_EQ(sockets->getSocketAt(2)->getNumSockets(), 0);
    EXPECT_EQ(sockets->getSocketAt(2)->getName(), "n");

    // The record names two steps and two "hidden" values; print and true are the first of each.
    EXPECT_EQ(stepOf(script(s, 2)), "blockControlPrint");
    EXPECT_TRUE(script(s, 2)->isUiHidden());
}

// Shallow texts take a faster reader; every text, shallow or deep, valid or
// not, handed over or copied, reads as the iterative reader reads it, with
// its errors. (A handed-over text without escapes is read in place and must
// come back whole when that fails.)
TEST(SerializeRead, EveryTextReadsAsTheIterativeReaderReadsIt) {
    // Puts inner inside depth arrays, themselves inside "variables" and the root object. For
    // example nested(2, "7") gives "v": [[7]].
    auto nested = [](int depth, const std::string& inner) {
        return R"({"projectName": "n", "variables": {"v": )" + std::string(depth, '[') + inner +
               std::string(depth, ']') + "}}";
    };
    // The depths 1020 and 1030 stand for a shallow and a deep text, each once valid, once with a
    // stray comma and once with strings. Texts with a NUL byte are built with an explicit length,
    // 22 and 26 bytes, as a plain literal would end at the NUL.
    const std::vector<std::string> texts = {
        R"({"projectName": "a", "variables": {"v": [1, -0, 2.5e3, 12345678901234567890, "\u00e9\n", true, null, {}]}})",
        nested(1020, "7"), nested(1030, "7"), nested(1020, "7,"), nested(1030, "7,"),
        "{", "[1,]", R"({"a":})", R"({"projectName": "x"} junk)", R"({"projectName": "x\u12"})",
        "{\"projectName\": \"a\x01\"}", std::string("{\"projectName\": \"a\0b\"}", 22),
        std::string("{\"projectName\": \"a\"}\0 junk", 26), R"({"projectName": 1e400})", "nul", "[]", "\"text\"",
        R"({"projectName": "x", "v": 01})",
        R"({"projectName": "s", "variables": {"v": ["a\"b", "c\\d\u00e9e\nf", "a plain text longer than sixteen", ""]}})",
        nested(1030, R"("deep", "text")"), nested(1020, R"("shallow", "text")"), R"({"projectName": "cut)",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        rapidjson::Document reference;
        // The iterative flag makes RapidJSON keep its own stack instead of recursing, so depth
        // does not matter to the reference. The length is passed because some of the texts hold a
        // NUL byte.
        reference.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
        std::string error;
        bool ok = Serialize::checkDocument(text, &error);
        // For a broken text the message must match too, including the byte offset, so both readers
        // have to stop at the same place for the same reason. There is no value to compare
        // afterwards.
        if (reference.HasParseError()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, std::string("not JSON (") + rapidjson::GetParseError_En(reference.GetParseError()) +
                                 " at byte " + std::to_string(reference.GetErrorOffset()) + ")");
            continue;
        }
        // Valid JSON is not enough: "[]" and a bare string parse, yet are refused. Being an object
        // settles it here only because each object in the list that parses has a "projectName".
        EXPECT_EQ(ok, reference.IsObject()) << error;
        if (!ok || !reference.HasMember("variables")) continue;
        rapidjson::Document written;
        rapidjson::Value theirs;
        // The reference value takes the same way through a block value and back, so whatever that
        // conversion changes or leaves out affects both sides alike and only the parsing is
        // compared.
        Serialize::getFromBlockValue(Serialize::makeBlockValue(reference["variables"]["v"]), theirs,
                                     written.GetAllocator());
        // Both overloads are tried, since a copied text and a handed-over one may be parsed
        // differently.
        for (bool handOver : {false, true}) {
            SCOPED_TRACE(handOver ? "handed over" : "copied");
            if (handOver) {
                // A fresh copy for each handing over, because the call consumes it and the text is
                // needed again.
                std::string handed = text;
                ASSERT_TRUE(Serialize::deserialize(std::move(handed)));
            } else {
                ASSERT_TRUE(loadText(text));
            }
            rapidjson::Value mine;
            // Uses the allocator of "written", which outlives both values, so their strings stay
            // valid while they are turned into text.
            Serialize::getFromBlockValue(global("v"), mine, written.GetAllocator());
            EXPECT_EQ(Serialize::toCompactText(mine), Serialize::toCompactText(theirs));
        }
    }
    // Texts that are no project fail alike when handed over.
    for (const std::string& text : texts) {
        std::string copiedError;
        std::string handedError;
        std::string handed = text;
        bool copied = Serialize::checkDocument(text, &copiedError);
        bool handedOk = Serialize::deserialize(std::move(handed), &handedError);
        EXPECT_EQ(handedOk, copied) << text.substr(0, 60);
        if (!copied) EXPECT_EQ(handedError, copiedError) << text.substr(0, 60);
    }
}

// A text handed over is read as a copy is, and dropped once parsed.
TEST(SerializeRead, AHandedOverTextReadsTheSame) {
    std::string text = withBackground(R"({"variables": {"v": [1, "two"]}})");
    std::string copy = text;
    ASSERT_TRUE(Serialize::deserialize(copy));
    // The model is compared through its written form, so this text has to be taken before the
    // second load replaces the project.
    std::string written = Serialize::serializeToString();
    ASSERT_TRUE(Serialize::deserialize(std::move(text)));
    // std::move by itself changes nothing; the text is empty only because deserialize really took
    // it over.
    EXPECT_TRUE(text.empty());  // NOLINT: the moved-from text is what is checked
    EXPECT_EQ(Serialize::serializeToString(), written);

    std::string bad = "{\"projectName\": ";
    std::string why;
    EXPECT_FALSE(Serialize::deserialize(std::move(bad), &why));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the prefix.
    EXPECT_EQ(why.rfind("not JSON (", 0), 0u) << why;
}

// A block whose step is not known must not cost the user the rest of the script: it stays in the
// chain with its sockets and containers.
TEST(SerializeRead, UnknownBlocksKeepTheirPlaceAndAreLoggedOncePerName) {
    // The capture has to be in place before the load, as the lines are logged while the document
    // is read.
    engine::ScopedLogCapture log;
    ASSERT_TRUE(loadProject("unknown-blocks"));
    int teleport = 0;
    int phase = 0;
    int hat = 0;
    for (const std::string& line : log.lines()) {
        // Each comparison adds 1 when the whole line matches, so the counters hold the number of
        // log lines per name and a repeated line would give 2.
        teleport += line == "not found: blockTeleportToMoon";
        phase += line == "not found: valueMoonPhase";
        hat += line == "not found: registerWhenMoonRises";
    }
    EXPECT_EQ(teleport, 1);
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(hat, 1);
    // The script goes on past the unknown block.
    Block* top = script(rt()->getBackground(), 0);
    Block* unknown = top->getNext()->getNext();
    // An unknown block is told by its missing step function. Its name is kept apart and is read
    // through getUnknownStepName.
    EXPECT_EQ(unknown->getScriptFunc(), nullptr);
    EXPECT_EQ(Serialize::getUnknownStepName(unknown), "blockTeleportToMoon");
    EXPECT_EQ(unknown->getNumContainers(), 1);
    EXPECT_EQ(unknown->getLabel()->getNumSockets(), 2);
    EXPECT_NE(unknown->getNext(), nullptr);
}

TEST(SerializeRead, RefusesWhatIsNoProjectAndLeavesTheRuntimeAlone) {
    // This project is the state to be preserved: its two sprites are counted again after each
    // refused text.
    ASSERT_TRUE(loadProject("hello"));
    ASSERT_EQ(rt()->getSpriteCount(), 2);
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"  \n", "empty"},
        {"{\"project\": ", "not JSON"},
        {"[1, 2, 3]", "not a project"},
        {"\"text\"", "not a project"},
        {"{\"title\": \"a shopping list\"}", "not a project"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a reason left over from the row before cannot satisfy
        // the check.
        std::string error;
        EXPECT_FALSE(Serialize::deserialize(c.text, &error)) << c.text;
        // Only a part of the message is compared, which leaves its wording free. Blank text counts
        // as empty, and an object without a project's keys is "not a project" although its JSON is
        // valid.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(rt()->getSpriteCount(), 2) << "untouched after " << c.text;
    }
    // An empty object shows nothing that marks it as a project, while an empty "project" inside it
    // is enough. Both calls pass a null error pointer, which is allowed when the reason is not
    // wanted.
    EXPECT_TRUE(Serialize::checkDocument("{}", nullptr) == false);
    EXPECT_TRUE(Serialize::checkDocument(R"({"project": {}})", nullptr));
}

// A level has a document of its own, read over the project already loaded; a library is a document
// that a project names and that becomes a sprite without a body.
TEST(SerializeRead, LevelAndLibraryDocuments) {
    std::string dir = fixtureDir("projects/levels");
    ASSERT_TRUE(project_test::loadFolder(dir));
    EXPECT_EQ(rt()->getNumLevels(), 2);
    EXPECT_EQ(global("coins")->getInteger(), 0);  // its default
    std::string level = quibly_test::readFile(dir + "/level/1/index.json");
    ASSERT_TRUE(Serialize::deserialize(level));
    // The level document moves the runtime to level 1, counted from 0, and brings its own sprites,
    // canvas size and globals.
    EXPECT_EQ(rt()->getCurrentLevel(), 1);
    EXPECT_EQ(rt()->getCurrentLevelName(), "Cave");
    ASSERT_EQ(rt()->getSpriteCount(), 2);
    EXPECT_EQ(rt()->getSprite(1)->getLabel(), "Bat1");
    EXPECT_EQ(rt()->getStage()->getWidth(), 640);
    EXPECT_EQ(global("depth")->getInteger(), 3);

    ASSERT_TRUE(loadProject("library"));
    ASSERT_EQ(rt()->getLibraryCount(), 1);  // "missing" is skipped
    Sprite* arith = rt()->getLibraryByName("arith");
    ASSERT_NE(arith, nullptr);
    EXPECT_EQ(arith->getLabel(), "Arithmetic");
    // A library has no object on the stage, so blockX, blockY and anything else that goes through
    // getSpriteObj() must not be used on it.
    EXPECT_EQ(arith->getSpriteObj(), nullptr);
    EXPECT_NE(arith->findFunction("twice"), nullptr);
    EXPECT_TRUE(arith->getLists()->hasKey("history"));
    // A library name never reaches outside the lib folder.
    EXPECT_EQ(Serialize::deserializeLibraryFromFile("../index"), nullptr);
}

// An enciphered index.json must load like the plain one. The reader looks at the first byte to
// tell them apart and passes what is not plain JSON to the host.
TEST(SerializeRead, EncipheredDocumentsGoThroughTheHost) {
    const std::string key = "k3y-8byt";
    data::CppUtil::setCipherKey(key);
    std::string plain = quibly_test::readFile(fixtureDir("projects/hello/index.json"));
    std::string cipher;
    ASSERT_TRUE(host::DesCipher::encrypt(plain, key, cipher));
    // Checks a condition of the test itself: ciphertext that happened to begin with "{" or "["
    // would be taken for plain JSON, and the load below would prove nothing.
    ASSERT_TRUE(cipher[0] != '{' && cipher[0] != '[');

    std::string dir = quibly_test::makeTempDir();
    quibly_test::writeFile(dir + "/index.json", cipher);
    EXPECT_TRUE(project_test::loadFolder(dir));
    EXPECT_EQ(rt()->getTitle(), "Hello");
    EXPECT_EQ(rt()->getSpriteCount(), 2);

    // Only the very first byte tells: a space before "{" means enciphered.
    engine::ScopedLogCapture log;
    // decryptJson changes its argument in place, hence the copies of "plain".
    std::string json = plain;
    Utils::decryptJson(json);
    EXPECT_EQ(json, plain);
    EXPECT_TRUE(log.lines().empty());
    std::string spaced = " " + plain;
    Utils::decryptJson(spaced);
    EXPECT_TRUE(log.contains("decrypt")) << "handed to the host's cipher";
    // The key is static state shared by all tests, so it is set again before leaving.
    data::CppUtil::setCipherKey("");
    quibly_test::removeTree(dir);
}

// Plain file names are looked up in the project's own folders, and names with the "medialib/"
// prefix in the asset folders, in the order these were set.
TEST(SerializeRead, MediaLookUpOrder) {
    std::string dir = fixtureDir("projects/media");
    // Set before the load, because the costumes look for their files while the project is read.
    rt()->setAssetPaths({fixtureDir("asset-folders/first"), fixtureDir("asset-folders/second")});
    ASSERT_TRUE(project_test::loadFolder(dir));
    std::string p = rt()->getProjectPath();
    struct Case {
        const char* file;
        std::string path;
    } cases[] = {
        {"both.png", p + "assets/both.png"},             // assets first
        {"only-commit.png", p + "commit/only-commit.png"},
        {"nowhere.png", p + "commit/nowhere.png"},         // commit, existing or not
        {"medialib/shared/moon.png", fixtureDir("asset-folders/first") + "/assets/shared/moon.png"},
        {"medialib/shared/star.png", fixtureDir("asset-folders/second") + "/assets/shared/star.png"},
        {"medialib/shared/none.png", "shared/none.png"},
    };
    // moon.png is answered by the first asset folder and star.png only by the second. If no folder
    // has the file, the name comes back without its "medialib/" prefix, as for none.png.
    for (const Case& c : cases) EXPECT_EQ(Costume::findAssetPath(c.file, true), c.path) << c.file;
    // With false as the second argument the folders are not searched: the result is the bare name,
    // even though the second folder holds this file.
    EXPECT_EQ(Costume::findAssetPath("medialib/shared/star.png", false), "shared/star.png");

    Sprite* box = actor("Box");
    ASSERT_NE(box, nullptr);
    // Without a centre in the record the middle of the image is used: 40 / 2 = 20 and 30 / 2 = 15.
    // This works only if the file was found, so it also checks the lookup.
    EXPECT_EQ(box->getCostume(0)->getCx(), 20);  // the middle of assets/both.png (40 x 30)
    EXPECT_EQ(box->getCostume(0)->getCy(), 15);
    EXPECT_EQ(box->getCostume(1)->getCx(), 2.5);
    EXPECT_EQ(box->getCostume(3)->getCx(), 3);   // first asset folder's moon (6 x 6)
    EXPECT_EQ(box->getCurrentCostume(), 1);
    EXPECT_EQ(box->getWidth(), 10);               // only-commit.png is 10 x 20
    EXPECT_EQ(box->getHeight(), 20);
    // Sounds follow the same order as costumes: assets first, then commit, which is also the
    // answer when nothing was found.
    EXPECT_EQ(box->getSound(0)->getPath(), p + "assets/meow.wav");
    EXPECT_EQ(box->getSound(1)->getPath(), p + "commit/bark.wav");
    EXPECT_EQ(box->getSound(2)->getPath(), p + "commit/gone.wav");
    // The asset folders belong to the shared runtime and would otherwise stay set for the tests
    // that follow.
    rt()->setAssetPaths({});
}

// The first written text is compared with the second, not with the fixture, since writing leaves
// some keys out and puts defaults in. What must hold is that a written document, read and written
// again, no longer changes.
TEST(SerializeWrite, WritingBackAndReadingAgainGivesTheSameModel) {
    for (const char* name : {"allkeys", "hello", "counter", "clones", "messages", "unknown-blocks", "library",
                             "levels", "media", "skeleton", "toplevel"}) {
        ASSERT_TRUE(loadProject(name)) << name;
        std::string first = Serialize::serializeToString();
        ASSERT_TRUE(Serialize::deserialize(first)) << name;
        std::string second = Serialize::serializeToString();
        EXPECT_EQ(first, second) << name;
    }
}

// Looks for exact fragments of the compact text, so the order of keys and the lack of spaces are
// part of what is checked. A new key written in the middle of a record breaks the matching
// fragment.
TEST(SerializeWrite, WrittenRecords) {
    ASSERT_TRUE(loadProject("allkeys"));
    std::string text = Serialize::serializeToString();
    for (const char* piece : {
             R"("v":2)",
             R"("notes":[{"comment":"<p>Step one: press <b>play</b>.</p>"},{"comment":"<p>Step two</p>"}])",
             R"("metadata":{"difficulty":"easy","derivedFrom":"abc123","publishedUsing":"editor 5","tags":["maths","games"]})",
             R"("libs":["helpers"])",
             R"("levels":[{"name":"Opening","screenshotid":"s-1"},{"name":"untitled","screenshotid":"s-2"}],"currentLevel":0)",
             R"("tiles":[[47,0,79],[0,47,0]],"scrollBgOffset":true,"tilesEnabled":true)",
             R"("physics":{"gravity":{"x":1.5,"y":0.0}})",
             R"("func":"registerFunction","name":"purr","label":"purr {param:times}","hasFlap":false)",
             R"("func":"blockControlCall","name":"purr","label":"purr {string:times}")",
             R"({"type":"number","value":3})",
             R"({"type":"number","value":2.5})",
             R"({"type":"boolean","value":true})",
             R"({"type":"wrapper","func":"valueVar","name":"lives","id":15})",
             R"("func":"blockComment","height":80,"width":220,"label":"Remember to feed the cat")",
             R"("label":"Cat","scripts":)",
             R"("skeletonType":"Male","skeletonParts":{"head":"pirate","body":"knight"})",
             R"("physics":{"isStatic":true,"isActive":false,"geometry":"rectangular","density":2.5,"friction":0.1,"restitution":0.9})",
             R"("originalid":"orig-77")",
             R"("type":"wrapper","func":"valueOpAdd","values":[{"type":"number","value":1},{"type":"number","value":2}],"x":600,"y":40)",
         }) {
        // Among the pieces, the tile map holds 79, the piece the auto-tiling chose, and the
        // gravity that was no number is written as 0.0. Whole and fractional numbers share the
        // type "number", as 3 and 2.5 show.
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    }
    // Read only: instructions, watchers, keys; a marked script's tail is gone.
    for (const char* absent : {"instructions", "watchers", "\"keys\"", "dropped by the mark"}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    }
}

// Clones exist only while a project runs. The test lets some appear, writes the project to a file
// and expects a single sprite after reading it back.
TEST(SerializeWrite, ClonesAreNotWrittenAndTheFileIsReplacedWhole) {
    ASSERT_TRUE(loadProject("clones"));
    // Playing is switched on before the flag is triggered, and the frames after that give the
    // scripts time to make their clones.
    rt()->setPlaying(true);
    rt()->triggerFlag();
    for (int i = 0; i < 10; ++i) project_test::stepFrame();
    EXPECT_GT(rt()->getSpriteCount(), 1);

    std::string dir = quibly_test::makeTempDir();
    std::string path = dir + "/written.json";
    std::string error;
    ASSERT_TRUE(Serialize::serialize(path, &error)) << error;
    std::string text = quibly_test::readFile(path);
    // The file and the string must be the same text, so checks made on serializeToString hold for
    // saved files too.
    EXPECT_EQ(text, Serialize::serializeToString());
    ASSERT_TRUE(Serialize::deserialize(text));
    EXPECT_EQ(rt()->getSpriteCount(), 1);

    // A folder that does not exist is not created: the call returns false, and the message names
    // the file.
    EXPECT_FALSE(Serialize::serialize(dir + "/no/such/folder/x.json", &error));
    EXPECT_NE(error.find("x.json"), std::string::npos);
    quibly_test::removeTree(dir);
}

TEST(SerializeWrite, TheTutorialLivesWithTheLoadedProject) {
    ASSERT_TRUE(loadProject("allkeys"));
    // The frames after loading release what nobody kept.
    project_test::stepFrame();
    project_test::stepFrame();
    // Still there two frames after the load, so the runtime must hold its own reference to the
    // tutorial; the next line then reads its content through the writer.
    ASSERT_NE(rt()->getTutorial(), nullptr);
    EXPECT_NE(Serialize::serializeToString().find("<p>Step two</p>"), std::string::npos);
    ASSERT_TRUE(loadProject("hello"));
    // Loading another project drops the old tutorial instead of carrying it over.
    EXPECT_EQ(rt()->getTutorial(), nullptr);
}

// Three kinds of depth are tried, each treated in its own way: nested arrays are cut off, long
// scripts are kept whole, and nested containers are cut off. A recursive reader or writer could
// run out of stack on any of them.
TEST(Serialize, HostileNestingAndLongScripts) {
    // Arrays nested far deeper than any project: read without exhausting the
    // stack, the deepest levels left out.
    std::string deep = R"({"projectName": "deep", "variables": {"v": )" + std::string(100000, '[') +
                       std::string(100000, ']') + "}}";
    ASSERT_TRUE(loadText(deep));
    // Only the outermost value is checked, as the depth at which the rest is cut off is not fixed
    // here.
    EXPECT_EQ(global("v")->getType(), BlockValue::TYPE_LIST);

    // A script of 20000 blocks one under the other reads and writes whole.
    std::string chain;
    // In the document each block sits inside the "next" of the one above, so a flat script of
    // 20000 blocks is JSON nested at least 20000 deep. A depth limit meant for containers must not
    // apply to "next".
    const int length = 20000;
    for (int i = 0; i < length; ++i) chain += R"({"func": "blockControlWait", "next": )";
    chain += "null";
    for (int i = 0; i < length; ++i) chain += "}";
    ASSERT_TRUE(loadText(R"({"projectName": "long", "background": {"scripts": [)" + chain + "]}}"));
    int count = 0;
    // Counts by walking the chain, which would show a script cut short; a script count would be 1
    // either way.
    for (Block* b = script(rt()->getBackground(), 0); b; b = b->getNext()) ++count;
    EXPECT_EQ(count, length);
    std::string written = Serialize::serializeToString();
    ASSERT_TRUE(Serialize::deserialize(written));
    // Written text is compared rather than blocks, so the writer has to get through the full
    // length twice as well.
    EXPECT_EQ(Serialize::serializeToString(), written);

    // Containers nested deeper than any editor makes are left out.
    std::string nested;
    // Here the depth lies in "containers", 1000 loops one inside the other around a null. The
    // outermost loop must remain as a script even though the inner ones are cut off.
    for (int i = 0; i < 1000; ++i) nested += R"({"func": "blockControlForever", "containers": [)";
    nested += "null";
    for (int i = 0; i < 1000; ++i) nested += "]}";
    ASSERT_TRUE(loadText(R"({"projectName": "nested", "background": {"scripts": [)" + nested + "]}}"));
    EXPECT_EQ(rt()->getBackground()->getScripts()->count(), 1u);

    // A list that holds itself is written with null where it meets itself.
    BlockValue* list = BlockValue::createList(nullptr);
    list->getList()->addObject(BlockValue::createInteger(1));
    // Makes the list its own second element, a cycle the writer would follow for ever if it did
    // not notice the list it is already writing.
    list->getList()->addObject(list);
    rt()->getBackground()->getVariables()->setObject(list, "self");
    // The element before the cycle is kept, and only the inner meeting with the list turns into
    // null: [1, itself] is written as [1,null].
    EXPECT_NE(Serialize::serializeToString().find(R"("self":[1,null])"), std::string::npos);
    // Has to come after the writing, which needs the cycle. The list holds a reference to itself,
    // so dropping the variable alone would not release it.
    list->getList()->removeAllObjects();  // no cycle left behind
}
