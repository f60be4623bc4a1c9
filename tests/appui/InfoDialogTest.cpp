// The information dialog, headless: layout, scrolling, its ways out and the
// link that opens through the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "appui/InfoDialog.h"
#include "appui/InfoDialogMarkup.h"
#include "engine/Array.h"
#include "engine/Boxed.h"
#include "engine/Dictionary.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "host/HostBackend.h"
#include "util/RenderConstants.h"
#include "widget/DialogMask.h"
#include "widget/DialogTestSupport.h"
#include "widget/SystemButton.h"

using appui::InfoDialog;
using engine::Size;
using engine::Vec2;

namespace {

// Records the host calls; answers none of them.
struct RecordingHost : host::HostBackend {
    bool callString(const std::string&, const std::string&, std::string&) override { return false; }
    bool callBoolean(const std::string&, const std::string&, bool&) override { return false; }
    bool callVoid(const std::string&, const std::string& method, const std::vector<std::string>& args) override {
        calls.push_back(method + (args.empty() ? "" : ":" + args[0]));
        return true;
    }
    bool callVoidWithArray(const std::string&, const std::string&, const std::string&,
                           const std::vector<std::string>&) override {
        return false;
    }
    bool callBytesToString(const std::string&, const std::string&, const std::string&, const std::string&,
                           std::string&) override {
        return false;
    }
    // Grows over the whole test, so a test that checks a second dialog clears it first.
    std::vector<std::string> calls;
};

// Journals the dialog's callbacks as "name" (and whether the dialog was still shown).
struct Journal : engine::Ref {
    bool init() { return true; }
    void dismissed(engine::Ref*) { entries.push_back("dismiss"); }
    void accepted(engine::Ref*) { entries.push_back("accept"); }
    void cancelled(engine::Ref*) { entries.push_back("cancel"); }
    // Holds the callbacks in the order they came. Tests compare the whole list, so an extra or
    // repeated callback fails as well as a missing one.
    std::vector<std::string> entries;
};

// Gives each test a scene, a recording host and a journal that addDialog() connects to the
// dialog's three ways out. A test then calls one of the show methods, lets time pass with
// seconds() and taps.
class InfoDialogTest : public dialog_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The backend is set globally but points to a member of this fixture, so TearDown() has to
        // take it back before the fixture is destroyed.
        host::setBackend(&recorder);
        journal = engine::make<Journal>();
    }
    void TearDown() override {
        host::setBackend(nullptr);
        // The pictures test sets a source that refers to a local string, which is gone once the
        // test body ends. It must be cleared before anything asks for the path again.
        InfoDialog::setProjectPathSource(nullptr);
        SceneFixture::TearDown();
    }
    engine::RefPtr<InfoDialog> addDialog(int background = 0) {
        // The reference held here keeps the dialog alive after it leaves the scene, which lets
        // tests still ask for its parent and expect null.
        engine::RefPtr<InfoDialog> dialog(InfoDialog::create(background, 0));
        dialog->setDismissTarget(journal.get(), &Journal::dismissed);
        dialog->setAcceptTarget(journal.get(), &Journal::accepted);
        dialog->setCancelTarget(journal.get(), &Journal::cancelled);
        // The dialog joins the scene without content, so the test can still set the padding,
        // buttons or targets before showing something.
        scene->addChild(dialog.get(), 10);
        return dialog;
    }
    // The content's labels and buttons, top to bottom.
    static std::vector<engine::Label*> labels(InfoDialog* dialog) {
        // Other node kinds in the container, such as pictures, are skipped, so an index counts
        // labels and not rows.
        std::vector<engine::Label*> out;
        for (engine::Node* child : dialog->getContentView()->getContainer()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
        return out;
    }
    static std::vector<SystemButton*> buttons(InfoDialog* dialog) {
        // The buttons are children of the content menu and not of the container that holds the
        // labels. The close button is not among them: a confirm dialog gives two here.
        std::vector<SystemButton*> out;
        for (engine::Node* child : dialog->getContentMenu()->getChildren())
            if (auto* button = dynamic_cast<SystemButton*>(child)) out.push_back(button);
        return out;
    }
    void tapNode(engine::Node* node) {
        // The bounding box is in the parent's coordinates, so the parent converts its centre to
        // world space. The tap lands where the node is at that moment, which is why tests let the
        // slide finish first.
        const engine::Rect box = node->boundingBox();
        const Vec2 at = node->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
        tap(at.x, at.y);
    }
    RecordingHost recorder;
    engine::RefPtr<Journal> journal;
};

}  // namespace

TEST_F(InfoDialogTest, CreationState) {
    auto dialog = addDialog();
    EXPECT_EQ(dialog->getTag(), 65450);
    EXPECT_EQ(dialog->getMask()->getTouchPriority(), -140);
    EXPECT_EQ(dialog->getContentView()->getTouchPriority(), -140);
    EXPECT_EQ(dialog->getChildren().front(), dialog->getMask()) << "the mask comes first";
    EXPECT_EQ(dialog->getPanel()->getContentSize(), Size(950, 50));
    // Before anything is shown the panel waits above its resting place: 768 + 50 is 818, while it
    // settles at 384.
    EXPECT_EQ(dialog->getPanel()->getPosition(), Vec2(512, 768 + 50));
    EXPECT_FLOAT_EQ(dialog->getPadding(), 50);
    EXPECT_TRUE(dialog->getUrl().empty());

    // The two backgrounds come from images of different size. The first dialog is measured again
    // afterwards to show that the second creation did not change it.
    auto gate = addDialog(InfoDialog::BACKGROUND_PARENTGATE);
    EXPECT_EQ(gate->getPanel()->getOriginalSize(), Size(104, 104));
    EXPECT_EQ(dialog->getPanel()->getOriginalSize(), Size(80, 80));
}

TEST_F(InfoDialogTest, TitleParagraphAndALinkWithoutAddress) {
    int presented = 0;
    // The hook belongs to the class and not to one dialog, so it would also fire for dialogs of
    // later tests.
    InfoDialog::setPresentHook([&] { ++presented; });
    auto dialog = addDialog();
    dialog->show(R"([{"title":"Welcome"},{"text":"Have fun."},{"linktext":"Go"}])");
    // Cleared before the first ASSERT, which may leave the test early, because the hook refers to
    // the local counter.
    InfoDialog::setPresentHook(nullptr);
    EXPECT_EQ(presented, 1) << "the studio's message panel is told to make way";
    auto shown = labels(dialog.get());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getString(), "Welcome");
    // A title is 1.8 times the base size of 26; with a font factor of 1 that would be 46.8.
    EXPECT_FLOAT_EQ(shown[0]->getFontSize(), 26 * RenderConstants::getFontFactor() * 1.8f);
    EXPECT_EQ(shown[1]->getString(), "Have fun.");
    // The y axis points up, so the row shown first has the larger y.
    EXPECT_GT(shown[0]->getPositionY(), shown[1]->getPositionY());
    auto pressed = buttons(dialog.get());
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0]->getCaption(), "Go");
    EXPECT_EQ(pressed[0]->getKind(), SystemButton::KIND_CONFIRM);

    // The three rows: title + 32, paragraph + 32, button (the last row adds nothing).
    const float expected = shown[0]->getContentSize().height + 32 + shown[1]->getContentSize().height + 32 +
                           pressed[0]->getContentSize().height;
    EXPECT_FLOAT_EQ(dialog->getContentHeight(), expected);
    EXPECT_FALSE(dialog->isScrolling());
    // The panel adds the padding above and below and the height of the close button: content of
    // 200 would need 300 plus that button.
    EXPECT_FLOAT_EQ(dialog->getPanel()->getContentSize().height,
                    expected + 2 * 50 + dialog->getCloseButton()->getContentSize().height);

    seconds(1);
    EXPECT_EQ(dialog->getPanel()->getPosition(), Vec2(512, 384)) << "slid in";
    tapNode(pressed[0]);
    EXPECT_TRUE(dialog->isLeaving());
    // Leaving takes between 0.75 and 0.85 seconds. At 0.75 the panel is still moving up and no
    // target has been called; the target comes only when the slide has ended and the dialog is
    // removed.
    seconds(0.75);
    EXPECT_TRUE(journal->entries.empty());
    EXPECT_GT(dialog->getPanel()->getPositionY(), 384);
    seconds(0.1);
    EXPECT_EQ(journal->entries, std::vector<std::string>{"accept"});
    EXPECT_TRUE(recorder.calls.empty()) << "no link, nothing opened";
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(InfoDialogTest, ALinkOpensThroughTheHostAfterTheAcceptTarget) {
    auto dialog = addDialog();
    bool acceptedBeforeOpen = false;
    // Replaces the target set by addDialog(). It notes whether the host had been called yet, which
    // is the only way to see the order, since journal and recorder are separate lists.
    dialog->setAcceptTarget(journal.get(), [&](engine::Ref*) {
        journal->entries.push_back("accept");
        acceptedBeforeOpen = recorder.calls.empty();
    });
    dialog->show(R"([{"text":"More on the web."},{"linktext":"Visit","link":"https://example.org/more"}])");
    seconds(1);
    tapNode(buttons(dialog.get())[0]);
    // The address is taken over at the tap, while the host call waits until the dialog has left.
    EXPECT_EQ(dialog->getUrl(), "https://example.org/more");
    seconds(0.85);
    EXPECT_EQ(journal->entries, std::vector<std::string>{"accept"});
    EXPECT_TRUE(acceptedBeforeOpen);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"openURL:https://example.org/more"});

    // A link the markup may not open leaves a button that opens nothing.
    recorder.calls.clear();
    auto other = addDialog();
    other->show(R"j([{"linktext":"Run","link":"javascript:alert(1)"}])j");
    seconds(1);
    tapNode(buttons(other.get())[0]);
    seconds(0.85);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(InfoDialogTest, PlainTextAndObjectsShowAsOneParagraph) {
    // An object and a broken array are not markup, so they appear letter for letter, brackets
    // included.
    const std::string forms[] = {"Just a sentence.", R"({"title":"not an array"})", "[1, 2"};
    for (const std::string& text : forms) {
        auto dialog = addDialog();
        dialog->show(text);
        auto shown = labels(dialog.get());
        ASSERT_EQ(shown.size(), 1u) << text;
        EXPECT_EQ(shown[0]->getString(), text);
        // The content is 850 - 2 * 50 = 750 wide, and a paragraph wraps 16 before that, at 734.
        EXPECT_FLOAT_EQ(shown[0]->getWrapWidth(), 850 - 2 * 50 - 16);
        dialog->removeFromParent();
    }
}

TEST_F(InfoDialogTest, ScrollingSwitchesOnAboveTheThreshold) {
    auto tall = addDialog();
    engine::Array* many = engine::Array::create();
    // Thirty paragraphs with their gaps are enough to pass the 650 above which a dialog scrolls.
    for (int i = 0; i < 30; ++i) many->addObject(InfoDialog::makeItem("text", "Paragraph " + std::to_string(i)));
    tall->show(many);
    EXPECT_TRUE(tall->isScrolling());
    EXPECT_GT(tall->getContentHeight(), 650);
    // The window stops growing at 650 while the content keeps its full height, so the two differ
    // only when scrolling.
    EXPECT_FLOAT_EQ(tall->getShownHeight(), 650);
    EXPECT_TRUE(tall->getContentView()->isScrollEnabled());
    EXPECT_EQ(tall->getContentView()->getViewSize(), Size(750, 650));
    EXPECT_EQ(tall->getContentView()->getContentSize(), Size(750, tall->getContentHeight()));
    // Scrolled to the top: the first paragraph's top is the view's top.
    auto shown = labels(tall.get());
    // In a label's own space y = its height is the top edge, and in the view 650 is the top of the
    // window. Both are compared in world space.
    const Vec2 top = shown.front()->convertToWorldSpace(Vec2(0, shown.front()->getContentSize().height));
    const Vec2 viewTop = tall->getContentView()->convertToWorldSpace(Vec2(0, 650));
    EXPECT_NEAR(top.y, viewTop.y, 0.01);

    // Dragging scrolls it.
    seconds(1);
    const float before = tall->getContentView()->getContentOffset().y;
    // Each touch event is followed by a step, so that down, move and up are handled one after the
    // other. At the top of the list the content can only move up, so the offset must grow.
    host->touchDown(0, 300, 300);
    host->step();
    host->touchMove(0, 300, 400);
    host->step();
    host->touchUp(0, 300, 400);
    host->step();
    EXPECT_GT(tall->getContentView()->getContentOffset().y, before);

    auto shortOne = addDialog();
    shortOne->show(InfoDialog::getLines("One\nTwo"));
    EXPECT_FALSE(shortOne->isScrolling());
    EXPECT_FALSE(shortOne->getContentView()->isScrollEnabled());
    EXPECT_GE(shortOne->getContentHeight(), 50);
    EXPECT_FLOAT_EQ(shortOne->getShownHeight(), shortOne->getContentHeight());

    // A single short word in the normal-size font is raised to the minimum height.
    RenderConstants::m_bUsesHDAssets = false;
    auto tiny = addDialog();
    tiny->show("Hi");
    RenderConstants::m_bUsesHDAssets = true;
    // Only a label below 50 proves the minimum; with a taller one the height check that follows
    // would say nothing about it.
    ASSERT_LT(labels(tiny.get())[0]->getContentSize().height, 50);
    EXPECT_FLOAT_EQ(tiny->getContentHeight(), 50);
}

TEST_F(InfoDialogTest, DescriptionLinesAreParagraphsAndIndentedLines) {
    engine::Array* items = InfoDialog::getLines("About this game\n\tJump with a tap\n\tCollect the stars");
    ASSERT_EQ(items->count(), 3u);
    // Each item is a dictionary whose key names its kind, the same key the JSON form uses.
    EXPECT_TRUE(items->at<engine::Dictionary>(0)->hasKey("text"));
    EXPECT_TRUE(items->at<engine::Dictionary>(1)->hasKey("indent"));
    EXPECT_EQ(items->at<engine::Dictionary>(2)->get<engine::String>("indent")->getString(), "Collect the stars");

    auto dialog = addDialog();
    dialog->show(items);
    auto shown = labels(dialog.get());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_FLOAT_EQ(shown[0]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(shown[1]->getPositionX(), 40);
    // An indented line starts at 40 and wraps at 710, so its right limit stays at the content
    // width of 750.
    EXPECT_FLOAT_EQ(shown[1]->getWrapWidth(), 750 - 40);
    // After the paragraph 32 points, after the first indented line only 16.
    EXPECT_FLOAT_EQ(shown[0]->getPositionY() - shown[1]->getPositionY(), shown[0]->getContentSize().height + 32);
    EXPECT_FLOAT_EQ(shown[1]->getPositionY() - shown[2]->getPositionY(), shown[1]->getContentSize().height + 16);

    // The player's description form: the lines and a "Start playing" link.
    items->addObject(InfoDialog::makeItem("linktext", "Start playing"));
    auto description = addDialog();
    // Show lays the rows out at once, so the padding has to be set before it.
    description->setPadding(10);
    description->show(items);
    ASSERT_EQ(buttons(description.get()).size(), 1u);
    EXPECT_EQ(buttons(description.get())[0]->getCaption(), "Start playing");
}

TEST_F(InfoDialogTest, ConfirmPairAndTheCloseButton) {
    auto dialog = addDialog();
    dialog->showConfirm("Report this project?", "Report", "Cancel");
    // The confirm form sets its own padding of 10 in place of the default 50, which makes the
    // content 850 - 20 = 830 wide.
    EXPECT_FLOAT_EQ(dialog->getPadding(), 10);
    ASSERT_EQ(labels(dialog.get()).size(), 1u);
    auto pair = buttons(dialog.get());
    ASSERT_EQ(pair.size(), 2u);
    // The order of the children in the menu is not relied on; the caption tells which button is
    // which.
    SystemButton* yes = pair[0]->getCaption() == "Report" ? pair[0] : pair[1];
    SystemButton* no = yes == pair[0] ? pair[1] : pair[0];
    EXPECT_EQ(yes->getKind(), SystemButton::KIND_CONFIRM);
    EXPECT_EQ(no->getKind(), SystemButton::KIND_CANCEL);
    // Centred pair, "yes" on the left, 10 points apart; natural widths.
    EXPECT_LT(yes->getPositionX(), no->getPositionX());
    const float w = 850 - 2 * 10;
    // A button's position is its centre, so half its width leads to the edge. The gap runs from
    // the right edge of "yes" to the left edge of "no".
    const float gap = (no->getPositionX() - no->getContentSize().width / 2) -
                      (yes->getPositionX() + yes->getContentSize().width / 2);
    EXPECT_NEAR(gap, 10, 0.01);
    // The middle between the pair's outer edges must be the middle of the content, 830 / 2 = 415.
    EXPECT_NEAR((yes->getPositionX() - yes->getContentSize().width / 2 + no->getPositionX() +
                 no->getContentSize().width / 2) / 2, w / 2, 0.01);

    seconds(1);
    tapNode(no);
    seconds(0.85);
    EXPECT_EQ(journal->entries, std::vector<std::string>{"cancel"});

    journal->entries.clear();
    auto closing = addDialog();
    closing->showConfirm("Report this project?", "Report", "Cancel");
    seconds(1);
    tapNode(closing->getCloseButton());
    // Without the guard for a leaving dialog, this tap could start a second way out and the
    // journal would hold two entries.
    tapNode(closing->getCloseButton());  // a second tap while leaving does nothing
    seconds(0.85);
    EXPECT_EQ(journal->entries, std::vector<std::string>{"dismiss"});
    EXPECT_EQ(closing->getParent(), nullptr);
}

TEST_F(InfoDialogTest, ButtonConfigurations) {
    struct Case {
        // The arguments of setButtonConfiguration(), in its order.
        bool centreLink, naturalWidths, centrePair, anchorBottom;
        // What the layout should then show. The margins are extra room in the scroll view, on the
        // right and at the bottom.
        bool yesLeft, sameWidth, rightMargin, bottomMargin;
    } cases[] = {
        {true, true, true, true, true, false, false, false},
        {true, false, false, true, false, true, false, false},
        {false, true, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        auto dialog = addDialog();
        // Comes before showConfirm(), which places the buttons.
        dialog->setButtonConfiguration(c.centreLink, c.naturalWidths, c.centrePair, c.anchorBottom);
        dialog->showConfirm("Sure?", "Yes, please", "No");
        auto pair = buttons(dialog.get());
        ASSERT_EQ(pair.size(), 2u);
        // Told apart by kind, because their places change from row to row.
        SystemButton* yes = pair[0]->getKind() == SystemButton::KIND_CONFIRM ? pair[0] : pair[1];
        SystemButton* no = yes == pair[0] ? pair[1] : pair[0];
        EXPECT_EQ(yes->getPositionX() < no->getPositionX(), c.yesLeft);
        EXPECT_EQ(yes->getContentSize().width == no->getContentSize().width, c.sameWidth);
        const Size view = dialog->getContentView()->getViewSize();
        // The third row has neither link nor pair centred and gets 830 + 24 = 854; the others stay
        // at 830.
        EXPECT_FLOAT_EQ(view.width, 830 + (c.rightMargin ? 24 : 0));
        EXPECT_FLOAT_EQ(view.height, dialog->getShownHeight() + (c.bottomMargin ? 24 : 0));
        // Only the third row gets here. Its "yes" ends at 830, the content width, and not at the
        // wider view's edge of 854.
        if (!c.centreLink && !c.centrePair) {
            EXPECT_FLOAT_EQ(yes->getPositionX() + yes->getContentSize().width / 2, 830) << "right-aligned";
        }
        dialog->removeFromParent();
    }
}

TEST_F(InfoDialogTest, PicturesWithAndWithoutCaption) {
    // The app's picture, from the resources; a project picture from its assets folder.
    const std::string project = quibly_test::makeTempDir() + "/";
    std::filesystem::create_directories(project + "assets");
    std::string bytes;
    // The bytes of an app picture serve as the project's own, so the file written below is an
    // image that really loads.
    ASSERT_TRUE(engine::FileUtils::instance().getFileData("controls/dialog-close.png", bytes));
    quibly_test::writeFile(project + "assets/own.png", bytes);
    InfoDialog::setProjectPathSource([&] { return project; });

    auto dialog = addDialog();
    // Four entries for four outcomes: a picture with a caption, one alone, one that does not load,
    // and one whose name is refused.
    dialog->show(R"([{"image":"controls/dialog-close.png","text":"Close me"},{"image":"own.png"},)"
                 R"({"image":"missing.png","text":"no picture"},{"image":"../../own.png"}])");
    std::vector<engine::Sprite*> pictures;
    for (engine::Node* child : dialog->getContentView()->getContainer()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) pictures.push_back(sprite);
    ASSERT_EQ(pictures.size(), 2u);
    // With a caption: top-left anchored, half size on a normal screen, the caption beside it.
    EXPECT_EQ(pictures[0]->getAnchorPoint(), Vec2(0, 1));
    EXPECT_FLOAT_EQ(pictures[0]->getScale(), 0.5f);
    auto shown = labels(dialog.get());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getString(), "Close me");
    // The picture is 72 wide, so at half size it takes 36, and the caption starts 16 further on,
    // at 52.
    EXPECT_FLOAT_EQ(shown[0]->getPositionX(), 72 * 0.5f + 16);
    // Alone: top-centre anchored in the middle of the row.
    EXPECT_EQ(pictures[1]->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_FLOAT_EQ(pictures[1]->getPositionX(), 750 / 2.f);
    // A picture that does not load leaves its caption as a paragraph; an unsafe name shows nothing.
    EXPECT_EQ(shown[1]->getString(), "no picture");
    // At 0 and not beside an empty space: without its picture the caption is laid out like any
    // paragraph.
    EXPECT_FLOAT_EQ(shown[1]->getPositionX(), 0);
    quibly_test::removeTree(project);
}

TEST_F(InfoDialogTest, EmptyContentRemovesTheDialogWithoutCallingAnyTarget) {
    auto a = addDialog();
    a->show(std::string());
    auto b = addDialog();
    b->show(engine::Array::create());
    auto c = addDialog();
    // Buttons alone are not content: an empty message removes the dialog although both captions
    // are given, and the same goes for a link below.
    c->showConfirm("", "Yes", "No");
    auto d = addDialog();
    d->showPlain("", "", "Link", "https://example.org");
    // Checked before any time passes, so the dialogs must have been removed inside the show call
    // and not by the leaving slide.
    for (InfoDialog* dialog : {a.get(), b.get(), c.get(), d.get()}) EXPECT_EQ(dialog->getParent(), nullptr);
    // Longer than the 0.85 seconds a leaving dialog needs, so a late callback would have arrived
    // by now.
    seconds(1);
    EXPECT_TRUE(journal->entries.empty());

    // "[]" is written text: it shows, so a waiting script can be let go.
    auto e = addDialog();
    e->show("[]");
    EXPECT_EQ(labels(e.get()).size(), 1u);
}

TEST_F(InfoDialogTest, ShowPlainWithPictureMessageAndLink) {
    auto dialog = addDialog();
    // The picture and the message form one row, so there is a single label, and the link text
    // becomes the button.
    dialog->showPlain("controls/dialog-close.png", "Please connect to the internet.", "OK", "");
    EXPECT_FLOAT_EQ(dialog->getPadding(), 10);
    EXPECT_EQ(labels(dialog.get()).size(), 1u);
    ASSERT_EQ(buttons(dialog.get()).size(), 1u);
    EXPECT_EQ(buttons(dialog.get())[0]->getCaption(), "OK");
    // An empty address attaches nothing to the button, so tapping it has no link to open.
    EXPECT_EQ(buttons(dialog.get())[0]->getUserObject(), nullptr);
}

TEST_F(InfoDialogTest, ScreenshotOfAnInformationDialog) {
    // Lies at -1, under the dialogs at 10, so the picture shows the mask over a known colour.
    scene->addChild(engine::LayerColor::create(engine::Color4B(90, 140, 200, 255)), -1);
    auto dialog = addDialog();
    dialog->show(R"([{"title":"Space Race"},{"text":"Fly your rocket past the asteroids and collect every star.)"
                 R"( Tap to steer."},{"indent":"Made by a young coder"},{"linktext":"Start playing"}])");
    // The slide must be over, or the picture would depend on where the panel happened to be.
    seconds(1.1);
    EXPECT_TRUE(matchesGolden("appui", "info-dialog"));

    // Taken away so that it does not appear behind the second dialog's picture.
    dialog->removeFromParent();
    auto confirm = addDialog();
    confirm->showConfirm("Report this project?", "Report", "Cancel");
    seconds(1.1);
    EXPECT_TRUE(matchesGolden("appui", "info-confirm"));
}

TEST_F(InfoDialogTest, ScrollingThresholdIsExclusive) {
    // A lone "code" picture's row is its own height, so the content is exactly that tall.
    struct Case {
        // The heights lie directly around the limit: 650 still fits, and 651 scrolls with 650 of
        // it shown.
        int height;
        bool scrolls;
        float shown;
    } cases[] = {{649, false, 649}, {650, false, 650}, {651, true, 650}};
    for (const Case& c : cases) {
        // Four bytes a pixel, all 255, make an opaque white image; 651 rows of 10 pixels need
        // 26040 bytes.
        std::vector<uint8_t> pixels(std::size_t(10) * c.height * 4, 255);
        engine::Texture* texture = engine::Texture::createWithRGBA(pixels.data(), 10, c.height);
        engine::Dictionary* item = engine::Dictionary::create();
        // Under "code" the item holds a finished sprite, where the other keys used here hold text.
        item->setObject(engine::Sprite::createWithTexture(texture), "code");
        engine::Array* items = engine::Array::create();
        items->addObject(item);
        auto dialog = addDialog();
        dialog->show(items);
        EXPECT_FLOAT_EQ(dialog->getContentHeight(), float(c.height));
        EXPECT_EQ(dialog->isScrolling(), c.scrolls) << c.height;
        EXPECT_FLOAT_EQ(dialog->getShownHeight(), c.shown);
        dialog->removeFromParent();
    }
}

TEST_F(InfoDialogTest, HugeMarkupShowsWhatItCanAndDraws) {
    engine::ScopedLogCapture log;
    std::string markup = "[";
    // The texts alone come to more than 2.5 million bytes. Each entry also has a heading that is
    // not text and a picture name that is refused, and neither may cost the entry its text.
    for (int i = 0; i < 5000; ++i) {
        markup += std::string(i ? "," : "") + R"({"text":")" + std::string(500, 'w') + " " + std::to_string(i) +
                  R"(","heading":{"deep":[[[]]]},"image":"../x"})";
    }
    markup += "]";
    auto dialog = addDialog();
    dialog->show(markup);
    // At most, not exactly: the limit on the total text may be reached before the limit on the
    // number of items.
    EXPECT_LE(labels(dialog.get()).size(), appui::InfoDialogMarkup::MAX_ITEMS);
    EXPECT_TRUE(dialog->isScrolling());
    seconds(1);
    // The dialog still reaches its place, so laying out and drawing got through the bounded
    // content.
    EXPECT_EQ(dialog->getPanel()->getPosition(), Vec2(512, 384));
}

TEST_F(InfoDialogTest, TheLastShownRowHasNoGapEvenWhenEntriesAfterItShowNothing) {
    engine::Array* items = engine::Array::create();
    items->addObject(InfoDialog::makeItem("text", "Only this"));
    // An empty dictionary and, after it, an object that is no dictionary both show nothing. The
    // gap must depend on the last row shown, not on the last entry of the array.
    items->addObject(engine::Dictionary::create());
    items->addObject(engine::String::create("not an item"));
    auto dialog = addDialog();
    dialog->show(items);
    ASSERT_EQ(labels(dialog.get()).size(), 1u);
    // A label 40 high would give the minimum of 50, but with a gap of 32 left under it the height
    // would be 72.
    EXPECT_FLOAT_EQ(dialog->getContentHeight(), std::max(50.f, labels(dialog.get())[0]->getContentSize().height));
}
