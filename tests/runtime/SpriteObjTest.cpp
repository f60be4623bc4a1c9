// Display objects, costumes and sounds on a real stage: node placement, the
// rotation styles, pictures and their fallback, bounds and the pixel buffer
// with effects, the text label, layers, and sounds through the silent audio.
#include "runtime/DisplayFixture.h"

#include <fstream>

#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/SkeletonNode.h"
#include "runtime/Sound.h"

using namespace display_test;
using runtime::Costume;
using runtime::Sprite;
using runtime::SpriteObj;

namespace {

engine::Dictionary* ghost(int value) {
    engine::Dictionary* d = engine::Dictionary::create();
    d->setObject(engine::String::create("ghost"), "filter");
    d->setObject(engine::Integer::create(value), "value");
    d->setObject(engine::Double::create(value / 100.0), "amount");
    return d;
}

}  // namespace

TEST_F(DisplayTest, NodeFollowsPlaceRotationAndStyle) {
    writeSolid("box.png", 100, 50, rgba(255, 0, 0));
    SpriteObj* obj = actor("Box", "box.png")->getSpriteObj();
    EXPECT_DOUBLE_EQ(obj->spriteGetCx(), 50);
    EXPECT_DOUBLE_EQ(obj->spriteGetWidth(), 100);
    obj->spriteSetPosition(200, 100);
    EXPECT_FLOAT_EQ(obj->getPositionX(), 200);
    EXPECT_FLOAT_EQ(obj->getPositionY(), 260);  // 360 − 100: the node's y points up
    EXPECT_FLOAT_EQ(obj->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(obj->getAnchorPoint().y, 0.5f);

    struct Case {
        int style;
        double set;
        double rotation, direction;
        float node;
        bool flipped;
    } cases[] = {
        {0, -90, 270, 0, 270, false}, {0, 450, 90, 180, 90, false},  {1, 180, 180, -90, 0, true},
        {1, 90, 90, 180, 0, false},   {2, 180, 180, -90, 0, false},  {0, 180, 180, -90, 180, false},
    };
    for (const Case& c : cases) {
        obj->spriteSetRotateLock(c.style);
        obj->spriteSetRotation(c.set);
        EXPECT_DOUBLE_EQ(obj->spriteGetRotation(), c.rotation) << c.style << " " << c.set;
        EXPECT_DOUBLE_EQ(obj->spriteGetDirection(), c.direction) << c.style << " " << c.set;
        EXPECT_FLOAT_EQ(obj->getRotation(), c.node) << c.style << " " << c.set;
        EXPECT_EQ(obj->isFlipX(), c.flipped) << c.style << " " << c.set;
    }

    // The rotation centre becomes the anchor, measured from the bottom-left.
    Costume* offCentre = Costume::create("off", "box.png", 20, 10);
    obj->spriteSetSpriteImg(offCentre);
    EXPECT_FLOAT_EQ(obj->getAnchorPoint().x, 0.2f);
    EXPECT_FLOAT_EQ(obj->getAnchorPoint().y, 0.8f);
    obj->spriteSetRotateLock(1);
    obj->spriteSetRotation(180);
    runtime::display::Box b = obj->spriteGetBounds();
    EXPECT_DOUBLE_EQ(b.x, 120);  // mirrored: 200 − (100 − 20)
    EXPECT_DOUBLE_EQ(b.width, 101);
}

TEST_F(DisplayTest, CostumePicturesAreDecodedByContentAndShared) {
    // A PNG named like a JPEG still reads.
    writeSolid("photo.jpg", 30, 20, rgba(0, 0, 255));
    Costume* a = Costume::create("a", "photo.jpg");
    Costume* b = Costume::create("b", "photo.jpg", 1, 2);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 30);
    EXPECT_DOUBLE_EQ(a->getCx(), 15);
    EXPECT_DOUBLE_EQ(a->getCy(), 10);
    int w = 0, h = 0;
    EXPECT_TRUE(b->getImageSize(w, h));
    EXPECT_EQ(w, 30);

    // The second place looked at is the project's commit folder.
    writeSolid("old.png", 7, 9, rgba(0, 255, 0), "commit/");
    EXPECT_EQ(Costume::create("old", "old.png")->getTexture()->getPixelsHigh(), 9);
}

TEST_F(DisplayTest, UnreadablePicturesShowBlankWithOneLogLine) {
    std::ofstream(dir + "assets/broken.png") << "not a picture";
    for (const char* file : {"missing.png", "broken.png"}) {
        engine::ScopedLogCapture capture;
        Costume* c = Costume::create(file, file);
        Costume* again = Costume::create("again", file);
        ASSERT_NE(c->getTexture(), nullptr) << file;
        EXPECT_EQ(c->getTexture()->getPixelsWide(), 80) << file;  // blank.png
        EXPECT_EQ(again->getTexture(), c->getTexture());
        ASSERT_EQ(capture.lines().size(), 1u) << file;
        EXPECT_NE(capture.lines()[0].find(file), std::string::npos) << capture.lines()[0];
        EXPECT_DOUBLE_EQ(c->getCx(), 40);
    }
    // The actor shows the blank picture.
    SpriteObj* obj = actor("Ghost", "missing.png")->getSpriteObj();
    EXPECT_DOUBLE_EQ(obj->spriteGetWidth(), 80);

    // The placeholder costume of skeleton actors names blank.png itself: nothing to report.
    engine::ScopedLogCapture capture;
    Costume* placeholder = Costume::create("blank", "blank.png");
    ASSERT_NE(placeholder->getTexture(), nullptr);
    EXPECT_EQ(placeholder->getTexture()->getPixelsWide(), 80);
    EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0];
}

TEST_F(DisplayTest, PixelBufferFollowsPictureEffectsAndPlace) {
    // A 20 × 10 picture: red with a green left column.
    writePicture("flag.png", 20, 10, [](int x, int) { return x == 0 ? rgba(0, 255, 0) : rgba(255, 0, 0); });
    Sprite* s = actor("Flag", "flag.png", 10, 5);
    SpriteObj* obj = s->getSpriteObj();
    obj->spriteSetPosition(100, 50);
    runtime::display::Box b = obj->spriteGetBounds();
    EXPECT_DOUBLE_EQ(b.x, 90);
    EXPECT_DOUBLE_EQ(b.y, 45);
    const uint8_t* buffer = obj->getBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(obj->getBufferWidth(), 21);
    ASSERT_EQ(obj->getBufferHeight(), 11);
    EXPECT_EQ(obj->getBufferSize(), 21 * 11);
    EXPECT_TRUE(near(pixelOf(buffer, 21, 0, 0), rgba(0, 255, 0)));
    EXPECT_TRUE(near(pixelOf(buffer, 21, 10, 5), rgba(255, 0, 0)));
    EXPECT_TRUE(near(pixelOf(buffer, 21, 20, 10), rgba(0, 0, 0, 0)));  // the extra edge column

    // Moving keeps the cached pixels; turning drops them.
    obj->spriteSetPosition(300, 200);
    EXPECT_EQ(obj->getBuffer(), buffer);
    obj->spriteSetRotation(180);
    buffer = obj->getBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(near(pixelOf(buffer, 21, 19, 9), rgba(0, 255, 0)));  // turned half round

    // Ghost 50: opacity 127, so every pixel is half covered (premultiplied).
    obj->spriteSetRotation(0);
    s->setFilter("ghost", ghost(50));
    s->updateCostume();
    EXPECT_EQ(obj->getOpacity(), 127);
    buffer = obj->getBuffer();
    EXPECT_TRUE(near(pixelOf(buffer, 21, 10, 5), rgba(127, 0, 0, 127)));
    s->setFilter("ghost", ghost(100));
    s->updateCostume();
    EXPECT_TRUE(near(pixelOf(obj->getBuffer(), 21, 10, 5), rgba(0, 0, 0, 0)));
    s->clearFilters();

    // Half outside: the buffer is clipped to the stage.
    obj->spriteSetPosition(0, 0);
    ASSERT_NE(obj->getBuffer(), nullptr);
    EXPECT_EQ(obj->getBufferWidth(), 11);
    EXPECT_TRUE(near(pixelOf(obj->getBuffer(), 11, 0, 0), rgba(255, 0, 0)));
    // Entirely outside: none, size 0.
    obj->spriteSetPosition(-100, -100);
    EXPECT_EQ(obj->getBuffer(), nullptr);
    EXPECT_EQ(obj->getBufferSize(), 0);
}

TEST_F(DisplayTest, MirroredActorTurnsRoundItsRotationCentre) {
    // 20 × 10, red with a green left column, centre (4, 5): facing left, the
    // picture must fill its mirrored bounds, the green column just right of the centre.
    writePicture("flag.png", 20, 10, [](int x, int) { return x == 0 ? rgba(0, 255, 0) : rgba(255, 0, 0); });
    SpriteObj* obj = actor("Flag", "flag.png", 4, 5)->getSpriteObj();
    obj->spriteSetPosition(100, 50);
    obj->spriteSetRotateLock(1);
    obj->spriteSetRotation(180);
    runtime::display::Box b = obj->spriteGetBounds();
    EXPECT_DOUBLE_EQ(b.x, 84);  // 100 − (20 − 4)
    const uint8_t* buffer = obj->getBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(obj->getBufferWidth(), 21);
    EXPECT_TRUE(near(pixelOf(buffer, 21, 0, 5), rgba(255, 0, 0)));
    EXPECT_TRUE(near(pixelOf(buffer, 21, 18, 5), rgba(255, 0, 0)));
    EXPECT_TRUE(near(pixelOf(buffer, 21, 19, 5), rgba(0, 255, 0)));
    EXPECT_TRUE(near(pixelOf(buffer, 21, 20, 5), rgba(0, 0, 0, 0)));

    // Facing right again, the centre is back at 4 from the left.
    obj->spriteSetRotation(0);
    EXPECT_FLOAT_EQ(obj->getAnchorPoint().x, 0.2f);
    EXPECT_TRUE(near(pixelOf(obj->getBuffer(), 21, 0, 5), rgba(0, 255, 0)));
}

TEST_F(DisplayTest, TextLabelKeepsItsHeightOnTheStage) {
    writeSolid("box.png", 100, 50, rgba(255, 0, 0));
    SpriteObj* obj = actor("Box", "box.png")->getSpriteObj();
    obj->spriteSetScale(2);
    engine::Label* label = obj->spriteSetLabel("Hello");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getFontSize(), 10);
    EXPECT_EQ(label->getParent(), obj);
    EXPECT_FLOAT_EQ(label->getPositionX(), 50);
    EXPECT_FLOAT_EQ(label->getPositionY(), 25);
    EXPECT_EQ(obj->spriteSetLabel(""), nullptr);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(obj->getChildrenCount(), 0u);
}

TEST_F(DisplayTest, LayersAmongTheRuntimesActors) {
    writeSolid("box.png", 10, 10, rgba(255, 0, 0));
    SpriteObj* a = actor("A", "box.png")->getSpriteObj();
    SpriteObj* b = actor("B", "box.png")->getSpriteObj();
    SpriteObj* c = actor("C", "box.png")->getSpriteObj();
    EXPECT_EQ(a->spriteGetZIndex(), 0);
    EXPECT_EQ(a->getZOrder(), -2000000);
    b->spriteSetZIndex(1);
    c->spriteSetZIndex(2);
    auto zs = [&] { return std::vector<int>{a->spriteGetZIndex(), b->spriteGetZIndex(), c->spriteGetZIndex()}; };

    a->spriteMoveToTop();
    EXPECT_EQ(zs(), (std::vector<int>{2, 0, 1}));
    // The node order follows: A is drawn last.
    EXPECT_EQ(stage()->getActorsLayer()->getContent()->getChildren().back(), a);
    a->spriteMoveToBottom();
    EXPECT_EQ(zs(), (std::vector<int>{0, 1, 2}));
    a->spriteMoveFront(1000);
    EXPECT_EQ(a->spriteGetZIndex(), 3);  // the number of actors
    c->spriteMoveBack(1);
    EXPECT_EQ(zs(), (std::vector<int>{4, 1, 0}));
    EXPECT_EQ(stage()->getActorsLayer()->getContent()->getChildren().front(), c);
}

TEST_F(DisplayTest, SoundsResolveAndPlayThroughTheAudio) {
    engine::SilentAudio* audio = engine::Audio::silent();
    ASSERT_NE(audio, nullptr);
    // 0.75 s of sound: a file that cannot be read would play for no time.
    quibly_test::writeFile(dir + "assets/meow.wav",
                           quibly_test::readFile(quibly_test::sourceDir() + "/tests/fixtures/sound/lengths/tone.wav"));
    runtime::Sound* meow = runtime::Sound::create("meow", "meow.wav");
    runtime::Sound* gone = runtime::Sound::create("gone", "gone.wav");
    EXPECT_EQ(meow->getPath(), dir + "assets/meow.wav");
    EXPECT_EQ(gone->getPath(), dir + "commit/gone.wav");

    audio->clearJournal();
    gone->stopSound();  // never played: nothing
    gone->setVolume(0.5f);
    EXPECT_TRUE(audio->journal().empty());

    meow->playSound(false);
    ASSERT_GE(meow->getPlayId(), 0);
    EXPECT_FALSE(meow->isPlaying());  // effects never report playing
    int first = meow->getPlayId();
    meow->playSound(false);
    ASSERT_GE(audio->journal().size(), 3u);
    EXPECT_EQ(audio->journal()[0].rfind("playEffect " + dir + "assets/meow.wav loop=0", 0), 0u);
    EXPECT_EQ(audio->journal()[1], "stopEffect " + std::to_string(first));
    meow->setVolume(3);
    EXPECT_FLOAT_EQ(meow->getVolume(), 1);
    // An effect starts at its sound's volume; the effects volume of all
    // (the mute) stays as it was.
    meow->setVolume(0.25f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1);
    meow->playSound(false);
    EXPECT_EQ(audio->journal().back(), "playEffect " + dir + "assets/meow.wav loop=0 id=" +
                                           std::to_string(meow->getPlayId()) + " volume=0.25");

    meow->playSound(true);
    EXPECT_EQ(meow->getPlayId(), runtime::Sound::AS_MUSIC);
    EXPECT_TRUE(meow->isPlaying());
    meow->setVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.5f);
    meow->stopSound();
    EXPECT_FALSE(meow->isPlaying());
    EXPECT_EQ(audio->journal().back(), "stopMusic");
    audio->setEffectsVolume(1);
    audio->setMusicVolume(1);
}

TEST_F(DisplayTest, SkeletonShownInsteadOfThePicture) {
    Sprite* hero = actor("Hero");
    hero->addCostume(Costume::create("blank", "blank.png"));
    hero->setCostume(0, true);
    SpriteObj* obj = hero->getSpriteObj();
    engine::Dictionary* skins = engine::Dictionary::create();
    obj->loadSkeleton("Male", skins);
    ASSERT_NE(obj->getSkeleton(), nullptr);
    EXPECT_FALSE(obj->spriteIsImage());
    engine::Size box = obj->getSkeleton()->getContentSize();
    EXPECT_GT(box.width, 0);
    EXPECT_DOUBLE_EQ(obj->spriteGetWidth(), box.width);
    EXPECT_DOUBLE_EQ(obj->spriteGetCy(), box.height / 2);
    EXPECT_EQ(obj->getSkeleton()->getCurrentAnimation(0), "Idle");

    // Facing left with the left-right style mirrors the skeleton too.
    obj->spriteSetRotateLock(1);
    obj->spriteSetRotation(180);
    EXPECT_TRUE(obj->getSkeleton()->isFlipX());

    // It is drawn: some pixels of its box are not transparent.
    obj->spriteSetPosition(240, 180);
    const uint8_t* pixels = obj->getBuffer();
    ASSERT_NE(pixels, nullptr);
    int covered = 0;
    for (int i = 0; i < obj->getBufferSize(); ++i) covered += pixels[i * 4 + 3] > 0;
    EXPECT_GT(covered, obj->getBufferSize() / 20);

    // A picture costume hides it again; an unknown rig keeps the picture.
    writeSolid("box.png", 10, 10, rgba(255, 0, 0));
    obj->spriteSetSpriteImg(Costume::create("box", "box.png"));
    EXPECT_TRUE(obj->spriteIsImage());
    EXPECT_FALSE(obj->getSkeleton()->isVisible());
    SpriteObj* other = actor("Other", "box.png")->getSpriteObj();
    engine::ScopedLogCapture capture;
    other->loadSkeleton("NoSuchRig", skins);
    EXPECT_EQ(other->getSkeleton(), nullptr);
    EXPECT_TRUE(other->spriteIsImage());
    EXPECT_DOUBLE_EQ(other->spriteGetWidth(), 10);
}

TEST_F(DisplayTest, ADisplayObjectThatOutlivesItsActorNoLongerNamesIt) {
    engine::RefPtr<SpriteObj> kept;
    {
        engine::RefPtr<Sprite> actor(Sprite::create());
        kept = actor->getSpriteObj();
        ASSERT_EQ(kept->getSprite(), actor.get());
        engine::AutoreleasePool::current().clear();
    }
    EXPECT_EQ(kept->getSprite(), nullptr);
    // Drawn by a layer that still holds it, it draws nothing for the gone actor.
    rt->getStage()->getActorsLayer()->addChild(kept);
    drawFrame();
    kept->removeFromParent();
}
