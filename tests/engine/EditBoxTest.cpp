// The edit box fed by the front-end's typed text: its delegate calls, focus
// and the text it shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/HeadlessHost.h"
#include "engine/InputLayer.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/Texture.h"
#include "SceneFixture.h"

using namespace engine;

namespace {

// Logs the delegate calls as strings in one list, so a test checks their order, even across two
// boxes, with a single comparison.
struct Journal : EditBoxDelegate {
    void editBoxEditingDidBegin(EditBox* b) override { calls.push_back(name(b) + "begin"); }
    void editBoxEditingDidEnd(EditBox* b) override { calls.push_back(name(b) + "end"); }
    void editBoxTextChanged(EditBox* b, const std::string& text) override { calls.push_back(name(b) + "changed " + text); }
    void editBoxReturn(EditBox* b) override { calls.push_back(name(b) + "return"); }
    // Only a box tagged 2 gets a prefix, so its start logs as "2:begin" and that of the default
    // box as "begin".
    std::string name(EditBox* b) { return b->getTag() == 2 ? "2:" : ""; }
    std::vector<std::string> calls;
};

struct Below : InputLayer {
    bool init() override {
        InputLayer::init();
        setTouchEnabled(true);
        return true;
    }
    // The comma expression counts the tap first and then returns true.
    bool touchBegan(Touch*) override { return ++taps, true; }
    int taps = 0;
};

// Puts one edit box over a tap-counting layer, so tests can tell which of the two received a
// touch.
class EditBoxTest : public SceneFixture {
protected:
    void SetUp() override {
        // The base fixture has to be set up first, because the scene used below comes from it.
        SceneFixture::SetUp();
        below = make<Below>();
        below->setTouchPriority(TouchDispatcher::MASK_PRIORITY);  // a mask the box lies above
        scene->addChild(below);
        box = makeBox(Vec2(160, 120));
        box->setTouchPriority(TouchDispatcher::DIALOG_MASK_PRIORITY);
        box->setDelegate(&journal);
    }
    EditBox* makeBox(const Vec2& at) {
        // 3 × 3 opaque white pixels at four bytes each, 36 bytes in all.
        const uint8_t white[4 * 9] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        Scale9Sprite* frame = Scale9Sprite::createWithTexture(Texture::createWithRGBA(white, 3, 3), Rect(), Rect());
        EditBox* b = EditBox::create(Size(200, 40), frame);
        b->setPosition(at);
        b->setFontColor(Color3B::BLACK);
        b->setInputMode(EditBoxInputMode::SINGLE_LINE);
        b->setInputFlag(EditBoxInputFlag::SENSITIVE);
        b->setReturnType(KeyboardReturnType::DONE);
        scene->addChild(b);
        return b;
    }
    Below* below = nullptr;
    EditBox* box = nullptr;
    Journal journal;
};

}  // namespace

TEST_F(EditBoxTest, TypedTextReachesTheDelegateInOrder) {
    host->typeText("ignored");  // nobody has the focus yet
    host->step();
    tap(160, 120);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(below->taps, 0);  // the box is served before the mask
    host->typeText("Ann");
    // "Ann" arrived as one change, but here the letter and each backspace are reported separately:
    // Anna, Ann, An.
    host->typeText("a\b\b");
    host->typeReturn();
    host->step();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"begin", "changed Ann", "changed Anna", "changed Ann", "changed An",
                                                       "end", "return"}));
    EXPECT_EQ(box->getText(), "An");
    EXPECT_FALSE(box->isEditing());
    // Return has ended the editing, so this letter must leave the text as it was.
    host->typeText("x");
    host->step();
    EXPECT_EQ(box->getText(), "An");
}

TEST_F(EditBoxTest, EditingEndsWhenTheFocusGoes) {
    EditBox* other = makeBox(Vec2(160, 40));
    other->setTag(2);
    other->setTouchPriority(TouchDispatcher::DIALOG_MASK_PRIORITY);
    other->setDelegate(&journal);
    tap(160, 120);
    tap(160, 40);  // the other box takes the focus
    host->typeText("B");
    host->step();
    tap(10, 230);  // outside both: ends editing, and the tap goes on below
    // Both boxes share the journal, which shows the first one ending before the second begins.
    // Nothing was typed into the first, so it logs no change.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"begin", "end", "2:begin", "2:changed B", "2:end"}));
    EXPECT_EQ(below->taps, 1);
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(other->getText(), "B");

    journal.calls.clear();
    box->beginEditing();
    box->removeFromParent();  // leaving the scene ends editing too
    // No step runs in between, so the end call has to come from within the removal itself.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(TextInput::instance().getFocused(), nullptr);
}

TEST_F(EditBoxTest, ShowsPlaceholderPasswordDotsAndKeepsTheLimit) {
    box->setPlaceHolder("Your name");
    EXPECT_EQ(box->getLabel()->getString(), "Your name");
    box->setMaxLength(4);
    box->beginEditing();
    // The limit of 4 counts characters, not bytes: the accented letter takes two bytes, so the
    // text kept is four characters in five bytes and the final "o" is dropped.
    host->typeText("h\xC3\xA9llo");  // five characters, six bytes
    host->step();
    EXPECT_EQ(box->getText(), "h\xC3\xA9ll");
    host->typeText("\b");
    host->step();
    EXPECT_EQ(box->getText(), "h\xC3\xA9l");
    box->setInputFlag(EditBoxInputFlag::PASSWORD);
    box->endEditing();
    // One bullet, three bytes in UTF-8, for each of the three characters left, although the text
    // itself is four bytes long.
    EXPECT_EQ(box->getLabel()->getString(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    // With the text empty the placeholder returns, and it stays readable even though the password
    // flag is still set.
    box->setText("");
    EXPECT_EQ(box->getLabel()->getString(), "Your name");
}
