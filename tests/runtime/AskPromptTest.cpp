// The ask blocks and their prompt, headless with injected touches and typed
// text: the input band, the button band, tap-to-continue, the dialog form,
// one question at a time with each answer kept for the script that asked,
// and what happens to a question whose asker is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "appui/AskDialog.h"
#include "designer/RuntimeDialogs.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "runtime/AskPrompt.h"
#include "runtime/BlockValue.h"
#include "runtime/DialogPresenter.h"
#include "runtime/ProjectFixtures.h"
#include "runtime/ScriptBuilder.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "util/RenderConstants.h"
#include "widget/DialogTestSupport.h"
#include "widget/SystemButton.h"

using namespace runtime;

namespace {

// The "ask" project: Cat and Dog ask by message and keep the answers in the
// variables cat, dog, peek and clone.
class AskTest : public dialog_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        editor::installRuntimeDialogs();
        ASSERT_TRUE(project_test::loadFolder(project_test::fixtureDir("ask")));
        rt()->setPlaying(true);
        project_test::stepFrame();  // the stage joins the running scene
        log = std::make_unique<engine::ScopedLogCapture>();
    }
    void TearDown() override {
        log.reset();
        rt()->reset();
        DialogPresenter::set(nullptr);
        SceneFixture::TearDown();
    }
    static Runtime* rt() { return Runtime::sharedInstance(); }
    static int state() { return AskPrompt::getAskPromptState(); }
    static AskPrompt* prompt() { return AskPrompt::getAskPrompt(); }

    // The message's scripts ask in the next frame.
    void send(const char* message) {
        rt()->broadcastEvent(message);
        host->step();
    }
    std::string var(const char* name) {
        BlockValue* value = rt()->getBackground()->getVariables()->get<BlockValue>(name);
        return value ? value->getStdString() : "?";
    }
    std::string says(const char* actor) { return rt()->getSpriteByName(actor)->getText(); }

    void tapOn(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Vec2 at = node->convertToWorldSpaceAR(engine::Vec2());
        tap(at.x, at.y);
    }
    // Taps the band's edit box, types and presses return: the answer is
    // taken (out of the box's own callback) and collected in that frame.
    void typeAnswer(const std::string& text) {
        tapOn(prompt()->getEditBox());
        host->typeText(text);
        host->step();
        host->typeReturn();
        host->step();
    }
    // The button band's button with that caption.
    SystemButton* choice(const std::string& caption) {
        engine::Menu* menu = prompt()->getButtonMenu();
        if (!menu) return nullptr;
        for (engine::Node* child : menu->getChildren()) {
            auto* button = dynamic_cast<SystemButton*>(child);
            if (button && button->getCaption() == caption) return button;
        }
        return nullptr;
    }
    appui::AskDialog* dialog() { return dynamic_cast<appui::AskDialog*>(prompt()->getDialog()); }
    // Seconds of frames that nobody looks at, then a painted one.
    void idle(double s) {
        engine::Director::instance().setPaintingEnabled(false);
        seconds(s);
        engine::Director::instance().setPaintingEnabled(true);
        host->step();
    }

    std::unique_ptr<engine::ScopedLogCapture> log;
};

TEST_F(AskTest, ATypedAnswerEndsTheWaitAndBelongsToTheAsker) {
    send("name");
    EXPECT_EQ(state(), AskPrompt::STATE_WAITING);
    EXPECT_EQ(says("Cat"), "What is your name?");  // the sockets joined without a separator
    ASSERT_NE(prompt()->getEditBox(), nullptr);
    EXPECT_EQ(prompt()->getParent(), scene);
    EXPECT_EQ(prompt()->getZOrder(), AskPrompt::PROMPT_Z);
    EXPECT_FLOAT_EQ(prompt()->getBandHeight(), RenderConstants::getAssetsMultiplier() * 40 * HEIGHT / 320);

    tapOn(prompt()->getEditBox());
    host->typeText("Ada");
    host->step();
    EXPECT_TRUE(matchesGolden("runtime", "ask-input-band"));
    send("peek");  // another script reads its own answer: none yet
    EXPECT_EQ(var("peek"), "");
    host->typeReturn();
    host->step();
    EXPECT_EQ(var("cat"), "Ada");
    EXPECT_EQ(state(), AskPrompt::STATE_NONE);
    EXPECT_EQ(says("Cat"), "");
    EXPECT_EQ(prompt()->getParent(), nullptr);
    // What the child typed stays out of the log.
    EXPECT_FALSE(log->contains("Ada"));
}

TEST_F(AskTest, ChoicesAreButtonsCentredInTheBandAndATapAnswers) {
    send("yesno");
    EXPECT_EQ(says("Cat"), "Yes or no");
    EXPECT_EQ(prompt()->getParent(), rt()->getStage());
    SystemButton* yes = choice("Yes");
    SystemButton* no = choice("No");
    ASSERT_TRUE(yes && no);
    EXPECT_FLOAT_EQ(yes->getPositionY(), prompt()->getBandHeight() / 2);
    EXPECT_FLOAT_EQ(no->getPositionY(), prompt()->getBandHeight() / 2);
    // Centred with the gap after the last button counted: the pair's middle
    // is half a gap left of the window's.
    const float middle = (yes->boundingBox().getMinX() + no->boundingBox().getMaxX()) / 2;
    EXPECT_NEAR(middle, WIDTH / 2.f - AskPrompt::BUTTON_GAP * RenderConstants::getMultiplier() / 2, 0.5f);
    EXPECT_TRUE(matchesGolden("runtime", "ask-button-band"));

    tapOn(no);
    host->step();
    EXPECT_EQ(var("cat"), "No");
    EXPECT_EQ(says("Cat"), "");
    EXPECT_EQ(state(), AskPrompt::STATE_NONE);
}

TEST_F(AskTest, ChoicesWiderThanTheWindowWrapIntoCentredRows) {
    send("wide");
    engine::Menu* menu = prompt()->getButtonMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 12u);
    float lowest = 1e9f, highest = -1e9f;
    for (engine::Node* button : menu->getChildren()) {
        engine::Rect box = button->boundingBox();
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxX(), WIDTH);
        lowest = std::min(lowest, box.getMidY());
        highest = std::max(highest, box.getMidY());
    }
    const int rows = int((highest - lowest) / prompt()->getBandHeight() + 0.5f) + 1;
    EXPECT_GT(rows, 1);
    EXPECT_FLOAT_EQ(prompt()->getContentSize().height, rows * prompt()->getBandHeight());
    tapOn(choice("Choice number 12"));
    host->step();
    EXPECT_EQ(var("cat"), "Choice number 12");
}

TEST_F(AskTest, OneChoiceIsTapToContinueAndItsTimeAnswersByItself) {
    send("continue");
    ASSERT_NE(prompt()->getMask(), nullptr);
    EXPECT_EQ(prompt()->getButtonMenu(), nullptr);
    idle(7.5);  // the hint comes after 5 s, the answer 3 s later
    EXPECT_EQ(state(), AskPrompt::STATE_WAITING);
    idle(1);
    EXPECT_EQ(var("cat"), "Continue");
    EXPECT_EQ(prompt()->getMask(), nullptr);

    // Without a colon the text is the answer, and nothing continues by itself.
    send("seven");
    idle(9);
    EXPECT_EQ(state(), AskPrompt::STATE_WAITING);
    tap(10, 700);
    host->step();
    EXPECT_EQ(var("cat"), "7");
}

TEST_F(AskTest, ANilQuestionIsShownEmpty) {
    send("nil question");
    EXPECT_EQ(state(), AskPrompt::STATE_WAITING);
    EXPECT_EQ(says("Cat"), "");
    ASSERT_NE(choice("B"), nullptr);
    tapOn(choice("B"));
    host->step();
    EXPECT_EQ(var("cat"), "B");
}

TEST_F(AskTest, AnActorDockedAsDialogAsksInADialogWithItsPicture) {
    send("dialog");
    appui::AskDialog* asked = dialog();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->getParent(), scene);
    EXPECT_EQ(asked->getTag(), Dialog::TAG);
    EXPECT_NE(asked->getPicture(), nullptr);
    EXPECT_EQ(says("Cat"), "");  // the dialog shows the question
    idle(0.5);  // grown in
    tapOn(asked->getEditBox());
    host->typeText("Bo");
    host->step();
    engine::Node* ok = asked->getChildByTag(appui::AskDialog::MENU_TAG)->getChildren().front();
    tapOn(ok);
    host->step();
    EXPECT_EQ(var("cat"), "Bo");
    EXPECT_FALSE(log->contains("Bo"));
}

TEST_F(AskTest, AChoicesDialogAnswersThePressedChoiceOrTheFirstWhenClosed) {
    send("dialog choices");
    ASSERT_NE(dialog(), nullptr);
    idle(0.5);
    EXPECT_TRUE(matchesGolden("runtime", "ask-dialog"));
    engine::Node* buttons = dialog()->getChildByTag(appui::AskDialog::MENU_TAG);
    tapOn(buttons->getChildren().at(1));
    host->step();
    EXPECT_EQ(var("cat"), "Green");

    idle(1);
    send("dialog choices");
    idle(0.5);
    tapOn(dialog()->getCloseButton());
    host->step();
    EXPECT_EQ(var("cat"), "Red");
}

TEST_F(AskTest, TwoAskersTakeTurnsAndEachGetsItsOwnAnswer) {
    // Dog asks first; Cat, whose turn comes before Dog's, asks a moment later
    // and waits for Dog's question, whose answer is not Cat's to take.
    send("both");
    idle(0.2);
    EXPECT_EQ(says("Dog"), "Dog asks");
    EXPECT_EQ(says("Cat"), "");
    typeAnswer("Rex");
    EXPECT_EQ(var("dog"), "Rex");
    EXPECT_EQ(var("cat"), "");
    host->step();
    EXPECT_EQ(says("Cat"), "Cat asks");
    typeAnswer("Ada");
    EXPECT_EQ(var("cat"), "Ada");
    EXPECT_EQ(var("dog"), "Rex");
}

TEST_F(AskTest, OnlyTheAskerCollectsTheAnswer) {
    using quibly_test::blk;
    using quibly_test::lit;
    Sprite* owl = quibly_test::actor("Owl", {});
    auto asking = [owl](const char* question) {
        Script* script = Script::create(owl, quibly_test::stack({blk("registerFlagTrigger"),
                                                                 blk("blockSensingAskAndWait", {lit(question)})}));
        script->setRunning(true);
        return script;
    };
    Script* asker = asking("Who?");
    Script* other = asking("Me?");
    quibly_test::turn(asker);
    quibly_test::turn(other);  // waits for the open question
    ASSERT_EQ(state(), AskPrompt::STATE_WAITING);
    prompt()->getEditBox()->setText("Owl");
    AskPrompt::removeAskPrompt();
    quibly_test::turn(other);  // the answer is not its own
    EXPECT_TRUE(other->isRunning());
    EXPECT_EQ(other->getDialogResponse(), "");
    quibly_test::turn(asker);
    EXPECT_FALSE(asker->isRunning());
    EXPECT_EQ(asker->getDialogResponse(), "Owl");
    quibly_test::turn(other);
    EXPECT_EQ(says("Owl"), "Me?");
}

TEST_F(AskTest, AStoppedAskersQuestionIsDroppedWithItsSpeech) {
    send("name");
    ASSERT_EQ(state(), AskPrompt::STATE_WAITING);
    send("hush");  // stops Cat's other scripts, the asking one among them
    EXPECT_EQ(state(), AskPrompt::STATE_NONE);
    EXPECT_EQ(prompt()->getParent(), nullptr);
    EXPECT_EQ(says("Cat"), "");
    send("name");
    typeAnswer("Zed");
    EXPECT_EQ(var("cat"), "Zed");
}

TEST_F(AskTest, ADeletedClonesQuestionIsDropped) {
    send("clone");
    host->step();
    ASSERT_EQ(state(), AskPrompt::STATE_WAITING);
    EXPECT_EQ(rt()->getSpriteCount(), 3);
    send("bye");
    EXPECT_EQ(rt()->getSpriteCount(), 2);
    EXPECT_EQ(state(), AskPrompt::STATE_NONE);
    send("name");  // asks at once, with no answer of the clone's left over
    EXPECT_EQ(says("Cat"), "What is your name?");
    typeAnswer("Ada");
    EXPECT_EQ(var("cat"), "Ada");
    EXPECT_EQ(var("clone"), "");
}

TEST_F(AskTest, AResetWhileTheReturnKeyWaitsAnswersNoLaterQuestion) {
    send("name");
    engine::EditBox* box = prompt()->getEditBox();
    box->setText("Ada");
    prompt()->editBoxReturn(box);  // as the box calls it: the answer is due in the frame's actions
    rt()->stopScripts(nullptr, nullptr);  // the stop button before them: the prompt is reset
    EXPECT_EQ(state(), AskPrompt::STATE_NONE);
    AskPrompt::addAskPrompt(scene, "again");
    host->step();
    EXPECT_EQ(state(), AskPrompt::STATE_WAITING);
}

TEST_F(AskTest, WithoutTheAppsWidgetsAChoiceQuestionGoesOnAtOnce) {
    DialogPresenter::set(nullptr);
    send("yesno");
    host->step();
    EXPECT_EQ(state(), AskPrompt::STATE_NONE);
    EXPECT_EQ(var("cat"), "Yes");
}

}  // namespace
