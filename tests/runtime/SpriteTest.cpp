// Sprites: names, costumes, sounds, effects, clones, skeleton characters.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/Boxed.h"
#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/Sound.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Watcher.h"
#include "runtime/ProjectFixtures.h"

using namespace runtime;
using project_test::fixtureDir;
using project_test::loadProject;
using project_test::loadText;

namespace {

// One shared runtime serves all the tests here, so a test starts by loading a project of its own
// instead of relying on what an earlier one left.
Runtime* rt() { return Runtime::sharedInstance(); }

// An empty project of 480 x 360 with the given sprite records.
Sprite* freshSprite(const char* name) {
    // The name goes into the JSON unescaped, so a quote or backslash in it would break the text.
    // The record lists no costumes or sounds, so what a test adds gets indices from 0.
    loadText(std::string(R"({"project": {"projectName": "t", "background": {"width": 480, "height": 360}, "sprites": [{"label": ")") +
             name + R"(", "scale": 1}]}})");
    // The project holds a single actor, so its label needs no number and the lookup by the given
    // name finds it.
    return rt()->getSpriteByName(name);
}

// Names come in index order, so comparing the whole list checks the places as well as the names.
std::vector<std::string> costumeNames(Sprite* s) {
    std::vector<std::string> names;
    for (int i = 0; i < s->getNumCostumes(); ++i) names.push_back(s->getCostume(i)->getName());
    return names;
}

// Costumes go in one at a time, so a repeated name is settled against those added before it. The
// picture file is built from the name as given, not from the one the actor ends up with.
void addCostumes(Sprite* s, const std::vector<std::string>& names) {
    for (const std::string& name : names) s->addCostume(Costume::create(name, name + ".png", 0, 0));
}

// A filter entry carries its strength twice: "value" as a whole percentage and "amount" as a
// fraction, so 50 is stored as 50 and 0.5.
engine::Dictionary* effect(const char* name, int value) {
    engine::Dictionary* entry = engine::Dictionary::create();
    entry->setObject(engine::String::create(name), "filter");
    entry->setObject(engine::Integer::create(value), "value");
    // Dividing by 100.0 keeps the fraction; an integer division would turn 50 into 0.
    entry->setObject(engine::Double::create(value / 100.0), "amount");
    return entry;
}

}  // namespace

TEST(Sprite, CostumeAndSoundNamesAreMadeUnique) {
    Sprite* s = freshSprite("A");
    addCostumes(s, {"cat", "cat", "cat", "", ""});
    // The first "cat" stays bare and later ones count from 1. An empty name never stays empty: the
    // first one already becomes "1".
    EXPECT_EQ(costumeNames(s), (std::vector<std::string>{"cat", "cat1", "cat2", "1", "2"}));
    // A rename to a taken name is refused and leaves the old name in place; it is not numbered as
    // an added costume would be.
    EXPECT_FALSE(s->renameCostume(s->getCostume(0), "cat1"));
    EXPECT_EQ(s->getCostume(0)->getName(), "cat");
    EXPECT_TRUE(s->renameCostume(s->getCostume(0), "dog"));
    s->addSound(Sound::create("meow", "meow.wav"));
    s->addSound(Sound::create("meow", "meow.wav"));
    EXPECT_EQ(s->getSound(1)->getName(), "meow1");
    EXPECT_EQ(s->getSound(2), nullptr);
    EXPECT_EQ(s->getSoundByName("meow1"), s->getSound(1));
    // No sound is named "2", so the text is read as a number counted from 1 and gives the sound at
    // index 1.
    EXPECT_EQ(s->getSoundByName("2"), s->getSound(1));
    // The volume is held within 0 to 100 and passed on to the actor's sounds as a fraction: 150
    // becomes 100 and 1.0, -3 becomes 0.0.
    s->setVolume(150);
    EXPECT_EQ(s->getVolume(), 100);
    EXPECT_EQ(s->getSound(0)->getVolume(), 1.0f);
    s->setVolume(-3);
    EXPECT_EQ(s->getSound(1)->getVolume(), 0.0f);
}

// A new name is the first free one even after names were freed by a
// deletion or a rename, or taken through an array another actor shares.
TEST(Sprite, UniqueNamesAreTheFirstFreeAfterDeletionsRenamesAndSharing) {
    Sprite* s = freshSprite("A");
    addCostumes(s, {"cat", "cat", "cat", "cat"});
    // Leaves cat, cat2 and cat3. The next "cat" takes the freed 1, not 4, and goes to the end of
    // the list.
    s->deleteCostumeByName("cat1");
    addCostumes(s, {"cat"});
    EXPECT_EQ(costumeNames(s), (std::vector<std::string>{"cat", "cat2", "cat3", "cat1"}));
    // Index 1 holds cat2, so this rename frees the 2. Of the next two cats the first takes it, and
    // the second skips the used 3 and becomes cat4.
    EXPECT_TRUE(s->renameCostume(s->getCostume(1), "dog"));
    addCostumes(s, {"cat", "cat"});
    EXPECT_EQ(costumeNames(s), (std::vector<std::string>{"cat", "dog", "cat3", "cat1", "cat2", "cat4"}));
    // A clone shares the array: a name it adds is taken for the source too.
    Sprite* clone = s->clone(false);
    // The six names so far use cat and 1 to 4, so the clone's costume is cat5. The source must see
    // it in the shared array and go on with cat6.
    addCostumes(clone, {"cat"});
    addCostumes(s, {"cat"});
    EXPECT_EQ(costumeNames(s).back(), "cat6");
    EXPECT_EQ(costumeNames(s)[6], "cat5");

    // Actors' labels likewise: a clone deleted frees its label, a renamed actor its old one.
    Sprite* c1 = s->clone(false);
    // The first clone already holds A1, so these two are A2 and A3.
    Sprite* c2 = s->clone(false);
    EXPECT_EQ(c2->getLabel(), "A3");
    EXPECT_EQ(c1->getLabel(), "A2");
    // Removing c1 gives A2 back at once, and the next clone takes it.
    rt()->removeSprite(c1);
    EXPECT_EQ(s->clone(false)->getLabel(), "A2");
    // Once A1 is renamed to B its number is free again. After that A1, A2 and A3 are all in use,
    // so the last clone becomes A4.
    EXPECT_TRUE(rt()->renameSprite(clone, "B"));
    EXPECT_EQ(s->clone(false)->getLabel(), "A1");
    EXPECT_EQ(s->clone(false)->getLabel(), "A4");
}

// Thousands of one name, as a hostile project has them: each gets its own.
TEST(Sprite, ThousandsOfOneNameAreNumberedInOrder) {
    // Large enough that a search starting again from 1 for each new name would be noticeably slow.
    const int n = 3000;
    std::string sprites;
    for (int i = 0; i < n; ++i) {
        // The first actor gets no costume but does get a sound "s". Costumes added to it below
        // therefore start at index 0 with the bare name, while added sounds start at index 1 with
        // "s1".
        sprites += std::string(i ? "," : "") + R"({"label": "A", "scale": 1, "costumes": [)" +
                   (i ? std::string(R"({"name": "c", "img": "c.png", "cx": 0, "cy": 0})") : std::string()) +
                   R"(], "sounds": [{"name": "s", "sound": "s.wav"}]})";
    }
    loadText(R"({"project": {"projectName": "t", "background": {"width": 480, "height": 360}, "sprites": [)" + sprites +
             "]}}");
    ASSERT_EQ(rt()->getSpriteCount(), n);
    Sprite* first = rt()->getSprite(0);
    for (int i = 0; i < n; ++i) {
        // Labels are numbered across the project in reading order: actor 0 keeps "A" and actor
        // 2999 is "A2999".
        EXPECT_EQ(rt()->getSprite(i)->getLabel(), i ? "A" + std::to_string(i) : "A");
        first->addCostume(Costume::create("c", "c.png", 0, 0));
        first->addSound(Sound::create("s", "s.wav"));
    }
    for (int i = 0; i < n; ++i) {
        const std::string expected = i ? std::to_string(i) : "";
        // ASSERT stops at the first wrong name; otherwise one slip in the numbering could be
        // reported thousands of times.
        ASSERT_EQ(first->getCostume(i)->getName(), "c" + expected);
        // Index 0 is the sound from the project, so the sound added in round i sits at i + 1 and
        // carries that number: round 0 gives "s1".
        ASSERT_EQ(first->getSound(i + 1)->getName(), "s" + std::to_string(i + 1));
    }
}

TEST(Sprite, CostumeIndicesWrapAndNamesFallBackToNumbers) {
    Sprite* s = freshSprite("A");
    addCostumes(s, {"a", "b", "c", "d"});
    // The watcher serves as a probe: its text shows whether setCostume sent out a new value. It
    // counts costumes from 1, so index 3 reads "4".
    Watcher* watcher = Watcher::create();
    watcher->setFunc("valueLooksCostumeNum");
    watcher->setSprite(s);
    rt()->addWatcher(watcher);

    // Indices wrap both ways over the four costumes: -1 gives 3, and 5 gives 1.
    s->setCostume(-1);
    EXPECT_EQ(s->getCurrentCostume(), 3);
    EXPECT_EQ(watcher->getValueText(), "4");
    s->setCostume(5);
    EXPECT_EQ(s->getCurrentCostume(), 1);
    EXPECT_EQ(watcher->getValueText(), "2");
    // The same index again changes nothing, unless forced.
    watcher->update(BlockValue::createString("untouched"));
    s->setCostume(1);
    EXPECT_EQ(watcher->getValueText(), "untouched");
    s->setCostume(1, true);
    EXPECT_EQ(watcher->getValueText(), "2");

    // A name is looked up first, then the text is taken as a number from 1. "2" gives index 1, and
    // "0" gives -1, which wraps to 3.
    EXPECT_EQ(s->getCostumeIdxByName("c"), 2);
    EXPECT_EQ(s->getCostumeIdxByName("2"), 1);
    EXPECT_EQ(s->getCostumeIdxByName("0"), 3);
    EXPECT_EQ(s->getCostumeIdxByName("none"), 3);  // 0 - 1 wraps to the last
    // Now a costume really is named "2", and the name wins over the number: index 3 instead of 1.
    s->renameCostume(s->getCostume(3), "2");
    EXPECT_EQ(s->getCostumeIdxByName("2"), 3);

    // Deleting the costume on show at index 3 leaves indices 0 to 2, so the current index has to
    // move.
    s->setCostume(3);
    s->deleteCostumeByName("2");
    EXPECT_EQ(s->getCurrentCostume(), 0);  // the last one went: back to the first
    // With no costumes there is nothing to wrap around; the answer is 0.
    EXPECT_EQ(freshSprite("B")->getCostumeIdxByName("x"), 0);
}

// The group "walk" is made of indices 0, 1 and 3. Steps are counted within the group, wrap round
// at its end and pass over "jump" at index 2.
TEST(Sprite, NextCostumeInAGroup) {
    struct Case {
        int shown;
        int count;
        int expected;
    } cases[] = {
        {1, 1, 3},  // walk2 -> walk3
        {1, 3, 1},  // walk3, walk1, walk2
        {1, 0, 3},  // a count of 0 counts as 1
        {2, 1, 0},  // jump is not in the group: the first walk
    };
    for (const Case& c : cases) {
        Sprite* s = freshSprite("A");
        addCostumes(s, {"walk1", "walk2", "jump", "walk3"});
        s->setCostume(c.shown);
        s->nextCostumeInGroup("walk", c.count);
        EXPECT_EQ(s->getCurrentCostume(), c.expected) << c.shown << " " << c.count;
    }
    // When no costume belongs to the group, the current one stays.
    Sprite* s = freshSprite("A");
    addCostumes(s, {"jump"});
    s->setCostume(0);
    s->nextCostumeInGroup("walk", 1);
    EXPECT_EQ(s->getCurrentCostume(), 0);
}

// Opacity is 255 times the part not ghosted, cut to a whole number: 50 gives 127.5 and so 127.
// Values outside 0 to 100 count as the nearer end.
TEST(Sprite, GhostEffectSetsTheOpacity) {
    struct Case {
        int ghost;
        int opacity;
    } cases[] = {{0, 255}, {50, 127}, {100, 0}, {-10, 255}, {150, 0}};
    for (const Case& c : cases) {
        Sprite* s = freshSprite("A");
        s->setFilter("ghost", effect("ghost", c.ghost));
        // setFilter just records the effect; the node keeps its full opacity until updateCostume
        // applies it.
        EXPECT_EQ(s->getSpriteObj()->getOpacity(), 255) << "applied with the frame";
        s->updateCostume();
        EXPECT_EQ(s->getSpriteObj()->getOpacity(), c.opacity) << c.ghost;
    }
    // Entries are kept by effect name, so the second ghost takes the place of the first while
    // color stays beside it.
    Sprite* s = freshSprite("A");
    s->setFilter("ghost", effect("ghost", 20));
    s->setFilter("color", effect("color", 20));
    s->setFilter("ghost", effect("ghost", 60));
    ASSERT_EQ(s->getFilters()->count(), 2u);  // the ghost entry was replaced
    EXPECT_EQ(s->getFilter("ghost")->get<engine::Integer>("value")->getValue(), 60);
    // Applying the filters directly works without updateCostume. The ghost of 60 leaves 255 × 0.4
    // = 102, and the color effect does not touch the opacity.
    s->applyFilters();
    EXPECT_EQ(s->getSpriteObj()->getOpacity(), 102);
    // Unlike setting an effect, clearing takes hold at once: the opacity is back with no update in
    // between.
    s->clearFilters();
    EXPECT_EQ(s->getSpriteObj()->getOpacity(), 255);
    EXPECT_EQ(s->getFilter("ghost"), nullptr);
}

// Project coordinates start at the stage centre with y up, while the display object counts from
// the top left with y down. On 480 x 360 that is 240 + x and 180 - y.
TEST(Sprite, PlacedFromBlockCoordinatesWithUniqueLabels) {
    loadText(R"({"project": {"projectName": "t", "background": {"width": 480, "height": 360}, "sprites": [
        {"label": "Cat", "x": 0, "y": 0, "scale": 1},
        {"label": "Cat", "x": 0, "y": 100, "scale": 1},
        {"label": "Cat", "x": -240, "y": -180, "scale": 1}]}})");
    ASSERT_EQ(rt()->getSpriteCount(), 3);
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) labels.push_back(rt()->getSprite(i)->getLabel());
    EXPECT_EQ(labels, (std::vector<std::string>{"Cat", "Cat1", "Cat2"}));
    SpriteObj* centre = rt()->getSprite(0)->getSpriteObj();
    EXPECT_EQ(centre->spriteGetPositionX(), 240);
    EXPECT_EQ(centre->spriteGetPositionY(), 180);
    EXPECT_EQ(rt()->getSprite(1)->getSpriteObj()->spriteGetPositionY(), 80);  // 100 above the centre
    EXPECT_EQ(rt()->getSprite(2)->getSpriteObj()->spriteGetPositionX(), 0);
    // The bottom left corner: 180 - (-180) = 360.
    EXPECT_EQ(rt()->getSprite(2)->getSpriteObj()->spriteGetPositionY(), 360);
}

// The reader hands an actor's properties over as it read them; the property
// dictionary createSprite also takes builds the same actor.
TEST(Sprite, APropertyDictionaryBuildsWhatTheReaderBuilds) {
    // Each row pairs a record with the values its dictionary gets. The second record leaves out
    // place, rotation, scale and volume, so its row also pins what the reader uses for them: as if
    // 0 were given, and 100 for the volume.
    struct Case {
        const char* record;
        double x, y, rotation, scale;
        int rotateLock, isHidden, draggable, volume;
        bool hasZIndex;
        int zIndex;
    } cases[] = {
        {R"({"label": "Cat", "x": 10, "y": -20, "rotation": 45, "scale": 0.5, "rotateLock": 1, "volume": 30})", 10, -20,
         45, 0.5, 1, 0, 0, 30, false, 0},
        {R"({"label": "Cat", "isHidden": true, "draggable": true, "zIndex": 7})", 0, 0, 0, 0, 0, 1, 1, 100, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        loadText(std::string(R"({"project": {"projectName": "t", "background": {"width": 480, "height": 360},
                                 "sprites": [)") + c.record + "]}}");
        Sprite* read = rt()->getSpriteByName("Cat");
        ASSERT_NE(read, nullptr);
        engine::Dictionary* properties = engine::Dictionary::create();
        properties->setObject(engine::String::create("Cat"), "label");
        properties->setObject(engine::Double::create(c.x), "x");
        properties->setObject(engine::Double::create(c.y), "y");
        properties->setObject(engine::Double::create(c.rotation), "rotation");
        properties->setObject(engine::Double::create(c.scale), "scale");
        properties->setObject(engine::Integer::create(c.rotateLock), "rotateLock");
        properties->setObject(engine::Integer::create(c.isHidden), "isHidden");
        properties->setObject(engine::Integer::create(c.draggable), "draggable");
        properties->setObject(engine::Integer::create(c.volume), "volume");
        // A record without zIndex is matched by a dictionary without the key, not by one holding
        // 0, so both ways of building meet the same absent value.
        if (c.hasZIndex) properties->setObject(engine::Integer::create(c.zIndex), "zIndex");
        Sprite* made = Sprite::createSprite(properties);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getLabel(), "Cat1");  // the read one holds the name
        SpriteObj* a = read->getSpriteObj();
        SpriteObj* b = made->getSpriteObj();
        EXPECT_EQ(b->spriteGetPositionX(), a->spriteGetPositionX());
        EXPECT_EQ(b->spriteGetPositionY(), a->spriteGetPositionY());
        EXPECT_EQ(b->spriteGetRotation(), a->spriteGetRotation());
        EXPECT_EQ(b->spriteGetScale(), a->spriteGetScale());
        EXPECT_EQ(b->spriteGetRotateLock(), a->spriteGetRotateLock());
        EXPECT_EQ(b->spriteGetZIndex(), a->spriteGetZIndex());
        EXPECT_EQ(made->isVisible(), read->isVisible());
        EXPECT_EQ(made->isDraggable(), read->isDraggable());
        EXPECT_EQ(made->getVolume(), read->getVolume());
        // Comparing the two actors would not notice both being wrong alike, so the volume is also
        // checked against the table.
        EXPECT_EQ(made->getVolume(), c.volume);
    }
    // The cast selects the overload that takes a dictionary. A null one yields no actor rather
    // than one with default properties.
    EXPECT_EQ(Sprite::createSprite(static_cast<engine::Dictionary*>(nullptr)), nullptr);
}

TEST(Sprite, ClonesShareAndCopyWhatTheyShould) {
    Sprite* cat = freshSprite("Cat");
    addCostumes(cat, {"a", "b"});
    cat->setCostume(1);
    cat->addSound(Sound::create("meow", "meow.wav"));
    // The variable's value 1 and its default 9 differ, so the checks below can tell a copied value
    // from a copied default.
    cat->getVariables()->setObject(BlockValue::createInteger(1), "lives");
    BlockValue* toys = BlockValue::createList(nullptr);
    toys->getList()->addObject(BlockValue::createString("ball"));
    cat->getLists()->setObject(toys, "toys");
    cat->getVarDefaults()->setObject(BlockValue::createInteger(9), "lives");
    cat->setVolume(40);
    cat->setPenColor(0xFF0000FF);
    cat->setDraggable(true);
    cat->setText("hello");
    cat->setTempo(90);
    std::vector<std::string> tags = {"enemy"};
    cat->setTags(&tags);
    SpriteObj* obj = cat->getSpriteObj();
    obj->spriteSetPosition(10, 20);
    obj->spriteSetRotation(30);
    obj->spriteSetScale(2);
    obj->spriteHide();
    // Three settings that differ in their fate: a clone takes over the density but neither
    // isStatic nor fixedRotation.
    PhysicsProperties physics;
    physics.isStatic = true;
    physics.fixedRotation = true;
    physics.density = 3;
    obj->setPhysicsProperties(physics);

    Sprite* c1 = cat->clone(false);
    Sprite* c2 = cat->clone(false);
    Sprite* c3 = cat->clone(false);
    EXPECT_EQ(c1->getLabel(), "Cat1");
    EXPECT_EQ(c2->getLabel(), "Cat2");
    EXPECT_EQ(c3->getLabel(), "Cat3");
    // The label of a clone's clone grows from that clone's own label, "Cat1" plus "1".
    // getInstantiatedFrom still names the first actor, Cat, not Cat1.
    Sprite* c11 = c1->clone(false);
    EXPECT_EQ(c11->getLabel(), "Cat11");
    EXPECT_EQ(c11->getInstantiatedFrom(), "Cat");
    EXPECT_TRUE(c11->isInstantiated());
    EXPECT_EQ(rt()->getSpriteCount(), 5);

    // Shared: costumes and sounds (and the block trees).
    cat->addCostume(Costume::create("c", "c.png", 0, 0));
    EXPECT_EQ(c1->getNumCostumes(), 3);
    EXPECT_EQ(c1->getSound(0), cat->getSound(0));
    EXPECT_EQ(c1->getCurrentCostume(), 1);
    // Copied: variables and lists.
    c1->getVariables()->get<BlockValue>("lives")->setInteger(5);
    c1->getLists()->get<BlockValue>("toys")->getList()->addObject(BlockValue::createString("yarn"));
    EXPECT_EQ(cat->getVariables()->get<BlockValue>("lives")->getInteger(), 1);
    EXPECT_EQ(cat->getLists()->get<BlockValue>("toys")->getList()->count(), 1u);
    // Copied settings and display; not copied: draggable, tempo, text, defaults.
    EXPECT_EQ(c1->getVolume(), 40);
    EXPECT_EQ(c1->getPenColor(), 0xFF0000FFu);
    EXPECT_FALSE(c1->isDraggable());
    EXPECT_EQ(c1->getTempo(), 60);
    EXPECT_EQ(c1->getText(), "");
    EXPECT_TRUE(c1->getVarDefaults()->empty());
    EXPECT_TRUE(c1->hasTag("enemy"));
    SpriteObj* o1 = c1->getSpriteObj();
    EXPECT_EQ(o1->spriteGetPositionX(), 10);
    EXPECT_EQ(o1->spriteGetRotation(), 30);
    EXPECT_EQ(o1->spriteGetScale(), 2);
    EXPECT_FALSE(c1->isVisible());
    EXPECT_EQ(o1->getName(), "Cat1");
    EXPECT_FALSE(o1->getPhysicsProperties().isStatic);
    EXPECT_FALSE(o1->getPhysicsProperties().fixedRotation);
    EXPECT_EQ(o1->getPhysicsProperties().density, 3);

    // A deep copy owns new costumes and is no clone.
    Sprite* copy = cat->clone(true);
    EXPECT_FALSE(copy->isInstantiated());
    EXPECT_EQ(copy->getNumCostumes(), 3);
    // The deep copy has costume objects of its own under the same names, in an array of its own:
    // adding "d" to it leaves the source at three.
    EXPECT_NE(copy->getCostume(0), cat->getCostume(0));
    EXPECT_EQ(copy->getCostume(0)->getName(), "a");
    copy->addCostume(Costume::create("d", "d.png", 0, 0));
    EXPECT_EQ(cat->getNumCostumes(), 3);
}

TEST(Sprite, DeletedClonesGoAtTheEndOfTheFrameAndAtStop) {
    Sprite* cat = freshSprite("Cat");
    Sprite* clone = cat->clone(false);
    Sprite* other = cat->clone(false);
    // The test's own reference keeps the clone alive after the runtime lets go of it; the release
    // below gives it back.
    clone->retain();
    rt()->triggerFlag();  // playing: the frame runs to its end even with nothing to run
    // deleteActor marks the clone rather than removing it, so the list of actors keeps its length
    // while the frame's scripts run.
    clone->deleteActor();
    EXPECT_EQ(rt()->getSpriteCount(), 3);  // still there within the frame
    project_test::stepFrame();
    EXPECT_EQ(rt()->getSpriteCount(), 2);
    EXPECT_EQ(rt()->getSpriteByName("Cat1"), nullptr);
    // The remaining actors close up: the second clone moves from index 2 to 1.
    EXPECT_EQ(rt()->getSprite(1), other);
    clone->release();
    // Stopping removes the remaining clone as well, so just the actor loaded from the project is
    // left.
    rt()->stopScripts(nullptr, nullptr);
    EXPECT_EQ(rt()->getSpriteCount(), 1);
}

TEST(Sprite, HardwareAndNetworkAnswers) {
    Sprite* s = freshSprite("Robot");
    EXPECT_FALSE(s->hasHardware("ollie"));
    EXPECT_EQ(s->getHardwareModel(), "");
    // Hardware is known through the actor's variables: "ollie" is found by the key
    // "hardware_ollie_id". Having an id does not make the actor connected.
    s->getVariables()->setObject(BlockValue::createString("x1"), "hardware_ollie_id");
    s->getVariables()->setObject(BlockValue::createString("Ollie 2"), "hardware_model");
    EXPECT_TRUE(s->hasHardware("ollie"));
    EXPECT_EQ(s->getHardwareModel(), "Ollie 2");
    EXPECT_FALSE(s->isConnected());
    // An empty reply still counts as a result: the ready flag tells that an answer came, not that
    // it has text.
    s->networkAPICallback(nullptr, "");
    EXPECT_TRUE(s->isNetworkResultReady());
    EXPECT_EQ(s->getNetworkResult(), "");
    s->networkAPICallback(nullptr, "reply");
    EXPECT_EQ(s->getNetworkResult(), "reply");
}

TEST(Sprite, SkeletonCharactersAreDressedFromTheCatalogue) {
    auto& files = engine::FileUtils::instance();
    // The search paths are shared by the whole process, so they are saved here and put back at the
    // end.
    std::vector<std::string> savedPaths = files.getSearchPaths();
    std::string installed = quibly_test::makeTempDir();
    files.setSearchPaths({fixtureDir("resources"), installed});
    // Installed skins: one complete, one with a preview only, one empty folder.
    std::string base = installed + "/installed/skel";
    // Three cases for the preset list: ninja has previews and a skins folder, ghost has a preview
    // but no skins folder, and empty has a folder without files.
    for (const char* dir : {"/previews/Male/ninja", "/previews/Male/ghost", "/previews/Male/empty", "/skins/Male/ninja"}) {
        std::string path = base + dir;
        ASSERT_EQ(std::system(("mkdir -p " + path).c_str()), 0);
    }
    for (const char* file : {"/previews/Male/ninja/index.png", "/previews/Male/ninja/head.png",
                             "/previews/Male/ghost/index.png"}) {
        // The content is no real picture; the catalogue is built from which files exist, not from
        // what is in them.
        quibly_test::writeFile(base + file, "png");
    }
    // The catalogue is kept between calls, so it must be marked stale after the paths and folders
    // change, or getCharacters could answer from the old ones. The log capture has to start before
    // the rebuild to catch its message.
    Sprite::markCharactersDirty();
    engine::ScopedLogCapture log;
    const rapidjson::Value& chars = Sprite::getCharacters();
    ASSERT_TRUE(chars.IsObject());
    const rapidjson::Value& male = chars["Male"];
    ASSERT_EQ(male["presets"].Size(), 3u);
    EXPECT_STREQ(male["presets"][2].GetString(), "ninja");
    const rapidjson::Value& head = male["options"]["head"];
    // The preview head.png makes ninja a choice for the head. It has no body.png, so the body's
    // choices do not grow.
    ASSERT_EQ(head.Size(), 4u);
    EXPECT_STREQ(head[2].GetString(), "ninja");  // before the trailing "blank"
    EXPECT_STREQ(head[3].GetString(), "blank");
    EXPECT_EQ(male["options"]["body"].Size(), 1u);
    ASSERT_TRUE(male.HasMember("_uninstalledPresets"));
    EXPECT_STREQ(male["_uninstalledPresets"][0].GetString(), "ghost");
    EXPECT_TRUE(log.contains("Empty character dir: " + base + "/previews/Male/empty"));

    // A skin the catalogue does not list becomes the first preset; "blank" stays.
    ASSERT_TRUE(loadProject("skeleton"));
    Sprite* hero = rt()->getSpriteByName("Hero");
    ASSERT_NE(hero, nullptr);
    engine::Dictionary* skins = hero->getSkeletonSkins();
    ASSERT_NE(skins, nullptr);
    EXPECT_EQ(skins->get<engine::String>("hair")->getString(), "pirate");
    EXPECT_EQ(skins->get<engine::String>("torso")->getString(), "plain");  // "knight" is not listed
    EXPECT_FALSE(skins->hasKey("feet"));
    // The display object holds the very same dictionary as the actor, not a copy.
    EXPECT_EQ(hero->getSpriteObj()->getSkeletonImages(), skins);
    EXPECT_EQ(hero->getCostume(0)->getName(), "blank");
    EXPECT_EQ(hero->getCurrentCostume(), 0);
    EXPECT_EQ(hero->getNumCostumes(), 3);  // blank, wave, jump: the file's first record skipped
    // Clones wear the same parts.
    Sprite* clone = hero->clone(false);
    EXPECT_EQ(clone->getSkeletonParts(), hero->getSkeletonParts());
    EXPECT_EQ(clone->getSkeletonSkins()->get<engine::String>("hair")->getString(), "pirate");
    EXPECT_FALSE(hero->setSkeletonAnimation("Walk"));  // no skeleton node headless
    EXPECT_EQ(hero->getAnimationSpeed(), 1.0f);

    rapidjson::Document categories;
    categories.Parse(R"(["a", 3])");
    EXPECT_TRUE(Sprite::containsCategory(categories, "a"));
    EXPECT_TRUE(Sprite::containsCategory(categories, "zzz"));  // a non-text element
    categories.Parse(R"(["a"])");
    EXPECT_FALSE(Sprite::containsCategory(categories, "b"));

    // The paths go back before the catalogue is marked stale, so its next build no longer looks in
    // the folder removed here.
    files.setSearchPaths(savedPaths);
    Sprite::markCharactersDirty();
    quibly_test::removeTree(installed);
}

TEST(Sprite, StateKeptAcrossLevels) {
    // freshSprite is called to load a project; the actor under test is that project's background.
    Sprite* background = freshSprite("A") ? rt()->getBackground() : nullptr;
    ASSERT_NE(background, nullptr);
    background->getVariables()->setObject(BlockValue::createInteger(7), "coins");
    background->getVarDefaults()->setObject(BlockValue::createInteger(0), "coins");
    // The copy has variables of its own, so setting the background's coins to 1 later leaves the
    // saved 7 alone.
    Sprite* saved = background->cloneToPersistAcrossLevels();
    // The default becomes the value held when the level was left.
    EXPECT_EQ(saved->getVarDefaults()->get<BlockValue>("coins")->getInteger(), 7);
    background->getVariables()->get<BlockValue>("coins")->setInteger(1);
    EXPECT_EQ(saved->getVariables()->get<BlockValue>("coins")->getInteger(), 7);
}
