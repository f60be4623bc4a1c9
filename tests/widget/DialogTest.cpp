// The tap mask and the modal dialog, headless, with injected touches on the
// virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/InputLayer.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "util/RenderConstants.h"
#include "widget/Dialog.h"
#include "widget/DialogMask.h"
#include "widget/DialogTestSupport.h"

using engine::Size;
using engine::Vec2;

namespace {

// What lies below the dialogs: a full-window layer that claims every touch.
struct Below : engine::InputLayer {
    bool init() override {
        if (!InputLayer::init()) return false;
        setTouchPriority(0);
        setTouchEnabled(true);
        return true;
    }
    // Reached only by touches that nothing above has swallowed, which makes the count a measure of
    // what leaks through a mask or dialog. It counts beginnings, so a touch that moves and ends
    // adds one.
    bool touchBegan(engine::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// Counts the calls of a dialog callback and what the dialog looked like then.
struct Listener : engine::Ref {
    bool init() { return true; }
    // Whether the dialog is still in the scene has to be noted during the call, since the tests
    // look at the list only afterwards, when the dialog may be gone. A sender that is not a node
    // counts as not shown.
    void called(engine::Ref* sender) {
        senders.push_back(sender);
        auto* node = dynamic_cast<engine::Node*>(sender);
        stillShown.push_back(node && node->getParent() != nullptr);
    }
    // Each call adds one entry to both lists, so equal indices belong to the same call; clear both
    // before reading `stillShown` by index again.
    std::vector<engine::Ref*> senders;
    std::vector<bool> stillShown;
};

class DialogTest : public dialog_test::SceneFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, because the lines after it already use `scene`.
        SceneFixture::SetUp();
        below = engine::make<Below>();
        scene->addChild(below, -1);
        listener = engine::make<Listener>();
    }
    // Adds the dialog at 10, above the touch layer at -1, but starts no appearance: a test calls
    // showFromPoint or showTopDown itself or leaves the dialog as created. The result is a plain
    // pointer, so a test that looks at a dialog after it has left the scene wraps it in a RefPtr.
    Dialog* addDialog(const std::string& title, const Size& size, bool plain = false, bool withMask = true) {
        Dialog* dialog = Dialog::create(title, size, plain, withMask);
        dialog->setDismissTarget(listener.get(), &Listener::called);
        scene->addChild(dialog, 10);
        return dialog;
    }
    Below* below = nullptr;
    engine::RefPtr<Listener> listener;
};

}  // namespace

TEST_F(DialogTest, MaskSwallowsTouchesOnlyWhileItsParentIsVisible) {
    engine::Node* owner = engine::Node::create();
    scene->addChild(owner, 5);
    DialogMask* mask = DialogMask::create();
    owner->addChild(mask);
    std::vector<Vec2> handled;
    mask->setHandler([&](DialogMask* m) { handled.push_back(m->getLastTouchStart()); }, false);

    // Down at one point, moved, up elsewhere: the handler gets where it began.
    host->touchDown(0, 100, 120);
    host->step();
    host->touchMove(0, 300, 320);
    host->step();
    // Neither the beginning nor the movement may call the handler; only the end of the touch does.
    EXPECT_TRUE(handled.empty());
    host->touchUp(0, 300, 320);
    host->step();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], Vec2(100, 120));
    EXPECT_EQ(below->touches, 0);

    // Hides the parent and leaves the mask's own flag alone, so this checks that the mask looks at
    // its ancestor. The tap then reaches the layer below and the handler stays at one call.
    owner->setVisible(false);
    tap(50, 50);
    EXPECT_EQ(below->touches, 1);
    EXPECT_EQ(handled.size(), 1u);

    // Without a handler the mask still swallows.
    owner->setVisible(true);
    mask->setHandler(DialogMask::Handler(), false);
    tap(50, 50);
    EXPECT_EQ(below->touches, 1);
    EXPECT_EQ(handled.size(), 1u);
    EXPECT_EQ(mask->getTouchPriority(), DialogMask::DEFAULT_PRIORITY);
}

TEST_F(DialogTest, MaskHintAfterFiveSecondsThenAutoContinue) {
    struct Case {
        bool showHint;
        int autoContinue;
        bool hint;
        int callsAt8s;
    } cases[] = {
        {true, 3, true, 1},
        {true, 0, true, 0},
        {false, 3, false, 0},
    };
    for (const Case& c : cases) {
        DialogMask* mask = DialogMask::create();
        scene->addChild(mask);
        // A colour unlike the one expected with the hint, so that the check below proves the hint
        // replaced it.
        mask->setColor(0.2f, 0.4f, 0.6f, 0.1f);
        mask->setAutoContinue(c.autoContinue);
        int calls = 0;
        mask->setHandler([&](DialogMask*) { ++calls; }, c.showHint);

        // The two waits bracket the five seconds: no label at 4.9 s, a label at 5.1 s if the case
        // asks for one.
        seconds(4.9);
        EXPECT_EQ(mask->getHintLabel(), nullptr);
        seconds(0.2);
        ASSERT_EQ(mask->getHintLabel() != nullptr, c.hint) << c.showHint << c.autoContinue;
        if (c.hint) {
            EXPECT_EQ(mask->getHintLabel()->getString(), "Tap anywhere to continue");
            EXPECT_EQ(mask->getMaskColor(), engine::Color4F(0, 0, 0, 0.5f));
            EXPECT_EQ(mask->getHintLabel()->getPosition(), Vec2(WIDTH / 2.f, 20));
        }
        seconds(2.8);  // 7.9 s after setHandler
        EXPECT_EQ(calls, 0);
        // Now 8.1 s. Auto-continue counts from the hint, so 3 gives 5 + 3 = 8 s. With 0 the hint
        // stays and nothing is called, and without a hint the 3 has no effect.
        seconds(0.2);
        EXPECT_EQ(calls, c.callsAt8s) << c.showHint << c.autoContinue;
        seconds(5);
        EXPECT_EQ(calls, c.callsAt8s) << "auto-continue taps once";
        // Takes this mask out of the scene so that the next case measures its own mask only.
        mask->removeFromParent();
    }
}

TEST_F(DialogTest, IgnoreClicksOnDialogInsideAndOutsideThePanel) {
    struct Case {
        bool ignore;
        Vec2 at;
        bool dismissed;
    } cases[] = {
        {true, Vec2(512, 384), false},  // inside the panel
        {true, Vec2(30, 30), true},     // outside
        {false, Vec2(512, 384), true},
    };
    for (const Case& c : cases) {
        // The cases share one listener, so the calls of the case before have to go.
        listener->senders.clear();
        // The RefPtr keeps the dialog alive after it has removed itself, so isLeaving and
        // getParent can still be asked.
        engine::RefPtr<Dialog> dialog(addDialog("Title", Size(400, 300)));
        dialog->setBackgroundDismiss(true);
        dialog->setIgnoreClicksOnDialog(c.ignore);
        host->step();
        tap(c.at.x, c.at.y);
        // Checked right after the tap: the dialog is already leaving and the listener has been
        // called, although the dialog itself goes only later.
        EXPECT_EQ(dialog->isLeaving(), c.dismissed) << c.ignore << " " << c.at.x;
        ASSERT_EQ(listener->senders.size(), c.dismissed ? 1u : 0u);
        EXPECT_EQ(below->touches, 0);
        // Longer than the hide takes, so a dismissed dialog is out of the scene by now.
        seconds(1);
        EXPECT_EQ(dialog->getParent() != nullptr, !c.dismissed);
        // A dialog that was not dismissed would stay on top and take the next case's tap.
        if (dialog->getParent()) dialog->removeFromParent();
    }
}

TEST_F(DialogTest, ShownFromAPointLeavesByShrinkingShownTopDownBySliding) {
    // From a point: grows in 0.2 s, shrinks out in 0.2 s.
    engine::RefPtr<Dialog> grown(addDialog("Grow", Size(400, 300)));
    grown->showFromPoint(Vec2(200, 150));
    // Read before any frame has run: showFromPoint itself puts the panel into its small, clear
    // starting state, so it does not flash at full size.
    EXPECT_FLOAT_EQ(grown->getPanel()->getScale(), 0.01f);
    EXPECT_EQ(grown->getPanel()->getOpacity(), 0);
    seconds(0.2);
    EXPECT_FLOAT_EQ(grown->getPanel()->getScale(), 1);
    EXPECT_EQ(grown->getPanel()->getOpacity(), 255);
    EXPECT_EQ(grown->getPanel()->getPosition(), Vec2(200, 150));
    // Showing a dialog also chooses how it leaves, so the dismiss below shrinks it without a call
    // to setHideTransition.
    EXPECT_EQ(grown->getHideTransition(), Dialog::APPEAR_FROM_POINT);

    grown->dismiss(nullptr);
    ASSERT_EQ(listener->senders.size(), 1u);
    // The listener gets the dialog itself and not the null passed to dismiss.
    EXPECT_EQ(listener->senders[0], grown.get());
    EXPECT_TRUE(listener->stillShown[0]) << "the target is called before the dialog goes";
    // A step is 1/60 s, so 0.2 s is 12 frames: after 11 the dialog is still there, and the twelfth
    // removes it.
    host->step(11);
    EXPECT_NE(grown->getParent(), nullptr);
    host->step();
    EXPECT_EQ(grown->getParent(), nullptr) << "removed after 0.2 s";
    EXPECT_FLOAT_EQ(grown->getPanel()->getScale(), 0.01f);
    EXPECT_EQ(grown->getPanel()->getOpacity(), 0);

    // Top-down: slides in from above in 1 s, slides up and goes after 0.8 s.
    listener->senders.clear();
    listener->stillShown.clear();
    engine::RefPtr<Dialog> slid(addDialog("Slide", Size(400, 300)));
    slid->showTopDown();
    // The start is the window height plus the dialog height, 768 + 300 = 1068; the slide ends in
    // the middle of the 1024x768 window.
    EXPECT_EQ(slid->getPanel()->getPosition(), Vec2(512, 768 + 300));
    seconds(1);
    EXPECT_EQ(slid->getPanel()->getPosition(), Vec2(512, 384));
    slid->dismiss(nullptr);
    slid->dismiss(nullptr);  // already leaving
    // One call for two dismissals: the second finds the dialog leaving and does not notify again.
    ASSERT_EQ(listener->senders.size(), 1u);
    EXPECT_TRUE(listener->stillShown[0]);
    // 0.8 s is 48 frames, so the dialog is still there after 47.
    host->step(47);
    EXPECT_NE(slid->getParent(), nullptr);
    host->step();
    EXPECT_EQ(slid->getParent(), nullptr) << "removed after 0.8 s";
    // Removal comes while the panel is still moving, so only a lower bound is checked and not a
    // final position.
    EXPECT_GT(slid->getPanel()->getPositionY(), 384 + 300) << "on its way up";
    EXPECT_EQ(slid->getHideTransition(), Dialog::APPEAR_TOP_DOWN);

    // Without animation: gone after 0.2 s, the panel left where it was.
    engine::RefPtr<Dialog> still(addDialog("Still", Size(400, 300)));
    still->setHideTransition(Dialog::APPEAR_NONE);
    still->dismiss(nullptr);
    host->step(12);
    EXPECT_EQ(still->getParent(), nullptr);
    EXPECT_EQ(still->getPanel()->getPosition(), Vec2(512, 384));
}

TEST_F(DialogTest, GrowingFadesThePanelAndEverythingOnIt) {
    // White gives the brightest sum there is, 3 * 255 = 765, so the more opaque the body gets, the
    // lower the sum falls.
    scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), -2);
    // Made without a mask, whose own dimming would darken the measured pixel as well.
    Dialog* dialog = addDialog("Fade", Size(400, 300), false, false);
    engine::Label* text = engine::Label::create("Fading", "exo-bold.ttf", 40);
    dialog->addChild(text);
    dialog->showFromPoint(centre());
    const auto brightness = [&] {
        // 60 above the centre is on the panel even at half time: at about half its size, a panel
        // 300 high still reaches about 75 from its middle.
        const engine::Color4B c = host->pixelAt(WIDTH / 2, HEIGHT / 2 + 60);
        return int(c.r) + c.g + c.b;
    };
    host->step(6);  // half way: the body shows through the white backdrop
    const int half = brightness();
    // The label's own opacity is not touched; what is read here is the opacity it gets from the
    // panel it sits on.
    EXPECT_LT(text->getDisplayedOpacity(), 255) << "the content fades with the panel";
    seconds(0.2);
    const int full = brightness();
    EXPECT_LT(full, half);
    EXPECT_LT(half, 3 * 255);
    EXPECT_EQ(text->getDisplayedOpacity(), 255);
}

TEST_F(DialogTest, TheCloseButtonDismisses) {
    Dialog* dialog = addDialog("Title", Size(400, 300));
    host->step();
    engine::MenuItem* close = dialog->getCloseButton();
    ASSERT_NE(close, nullptr);
    // The button's position is in its parent's coordinates, while tap takes window coordinates, so
    // the parent converts it.
    const Vec2 at = close->getParent()->convertToWorldSpace(close->getPosition());
    tap(at.x, at.y);
    ASSERT_EQ(listener->senders.size(), 1u);
    // As with a direct dismiss, the sender is the dialog and not the button that was tapped.
    EXPECT_EQ(listener->senders[0], dialog);
    EXPECT_EQ(dialog->getMenu()->getTouchPriority(), Dialog::MENU_PRIORITY);
    EXPECT_EQ(dialog->getMask()->getTouchPriority(), Dialog::MASK_PRIORITY);
}

TEST_F(DialogTest, PlainDialogHasNoCloseButtonHeaderOrMenu) {
    // A title is passed on purpose: a plain dialog leaves it out, together with the header, the
    // menu and the close button. The mask does not depend on `plain`.
    Dialog* plain = addDialog("Title", Size(400, 300), true);
    EXPECT_EQ(plain->getCloseButton(), nullptr);
    EXPECT_EQ(plain->getHeader(), nullptr);
    EXPECT_EQ(plain->getTitleLabel(), nullptr);
    EXPECT_EQ(plain->getMenu(), nullptr);
    EXPECT_NE(plain->getMask(), nullptr);
    EXPECT_EQ(plain->getTag(), Dialog::TAG);

    Dialog* full = addDialog("Title", Size(400, 300));
    EXPECT_NE(full->getCloseButton(), nullptr);
    EXPECT_NE(full->getHeader(), nullptr);
    EXPECT_NE(full->getMenu(), nullptr);
    EXPECT_EQ(full->getTitleLabel()->getString(), "Title");

    // This one is never added to the scene, so what is checked has to be in place after create.
    // The close button is at half scale and sits at the top right corner, (400, 300).
    Dialog* bare = Dialog::create("", Size(400, 300), false, false);
    EXPECT_EQ(bare->getMask(), nullptr);
    EXPECT_EQ(bare->getHeader(), nullptr);
    EXPECT_FLOAT_EQ(bare->getCloseButton()->getScale(), 0.5f);
    EXPECT_EQ(bare->getCloseButton()->getPosition(), Vec2(400, 300));
}

TEST_F(DialogTest, SizesAndTheContentArea) {
    Dialog* dialog = addDialog("Title", Size(400, 300));
    // The title's height depends on the font, so it is measured and the other sizes are worked out
    // from it. With a title 40 high the header would be 60 and the body 380 x 230.
    const float title = dialog->getTitleLabel()->getContentSize().height;
    const float header = title + 20;
    EXPECT_EQ(dialog->getHeader()->getContentSize(), Size(400, header));
    EXPECT_EQ(dialog->getHeader()->getPosition(), Vec2(0, 300));
    EXPECT_EQ(dialog->getBodySize(), Size(380, 300 - title - 30));
    engine::MenuItem* close = dialog->getCloseButton();
    EXPECT_EQ(close->getPosition(), Vec2(400 - close->getContentSize().width / 2 - 2, 300 - header / 2));
    EXPECT_EQ(dialog->getContent()->getPosition(), Vec2(10, 10));

    dialog->setBodySize(Size(200, 100));
    EXPECT_EQ(dialog->getDialogSize(), Size(220, 100 + title + 40));

    engine::MenuItem* left = engine::MenuItem::create();
    // The size is set before setLeftButton because the place depends on it: half the width, 30,
    // plus a margin of 10 gives x = 40. The y follows the dialog's height after the resize above.
    left->setContentSize(Size(60, 30));
    left->setAnchorPoint(Vec2(0.5f, 0.5f));
    dialog->setLeftButton(left);
    EXPECT_EQ(left->getPosition(), Vec2(30 + 10, dialog->getDialogSize().height - header / 2));
    EXPECT_EQ(left->getParent(), dialog->getMenu());

    // The dialog's child calls act on the content area.
    engine::Node* child = engine::Node::create();
    dialog->addChild(child, 0, 77);
    EXPECT_EQ(child->getParent(), dialog->getContent());
    EXPECT_EQ(dialog->getChildByTag(77), child);
    // One child, although the dialog also holds a header, a menu and a mask: the count covers the
    // content area only.
    EXPECT_EQ(dialog->getChildrenCount(), 1u);
    dialog->removeChildByTag(77);
    EXPECT_EQ(dialog->getChildrenCount(), 0u);

    Dialog* plain = addDialog("", Size(300, 200), true);
    EXPECT_EQ(plain->getBodySize(), Size(280, 190));
    plain->setBodySize(Size(100, 50));
    EXPECT_EQ(plain->getDialogSize(), Size(120, 70));
}

TEST_F(DialogTest, ScreenshotOfADialogShownTopDown) {
    scene->addChild(engine::LayerColor::create(engine::Color4B(200, 220, 240, 255)), -2);
    Dialog* dialog = addDialog("Hello", Size(500, 300));
    dialog->setMaskAlpha(0.6f);
    engine::Label* body = engine::Label::create("A dialog with a title.", "exo-bold.ttf", 28);
    // Anchored at its top left corner, so (10, 200) is where the text begins and its size does not
    // shift it.
    body->setAnchorPoint(Vec2(0, 1));
    body->setPosition(10, 200);
    dialog->addChild(body);
    dialog->showTopDown();
    // The slide takes 1 s, so the panel is at rest when the picture is taken.
    seconds(1.2);
    EXPECT_TRUE(matchesGolden("widget", "dialog-top-down"));
}
