// The ask blocks inside the player host: the input band on the studio, the
// play/stop control hidden while the answer is typed, and the back key
// closing a dialog block's dialog while an ask waits for its question.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "runtime/AskPrompt.h"
#include "runtime/BlockValue.h"
#include "runtime/Sprite.h"
#include "PlayerFixture.h"

using player_editor::PlayerProjectPlayer;
using runtime::AskPrompt;

namespace {

// A shows a dialog; B asks for a name once the dialog's question is over and
// keeps the answer in "name".
const char* const PROJECT = R"({"v": 2, "project": {"projectName": "Ask", "variables": {"name": ""},
  "background": {"width": 480, "height": 360},
  "sprites": [
    {"label": "A", "x": -100, "y": 0, "scale": 1, "scripts": [{"func": "registerFlagTrigger",
      "next": {"func": "blockLooksDialog", "values": [{"type": "string", "value": "Hello"}],
      "next": {"func": "blockControlPrint", "values": [{"type": "string", "value": "closed"}]}}}]},
    {"label": "B", "x": 100, "y": 0, "scale": 1, "scripts": [{"func": "registerFlagTrigger",
      "next": {"func": "blockSensingAskAndWait", "values": [{"type": "string", "value": "Your name?"}],
      "next": {"func": "blockVarSet", "values": [{"type": "string", "value": "name"},
        {"type": "wrapper", "func": "valueSensingAnswer"}]}}}]}]}})";

class AskInStudioTest : public player_test::PlayerFixture {};

TEST_F(AskInStudioTest, TheBackKeyAnswersTheDialogThenTheAskShowsItsBandOnTheStudio) {
    writeProject(PROJECT);
    touchMarker(PlayerProjectPlayer::AUTOSTART_FILE);
    engine::ScopedLogCapture log;
    PlayerProjectPlayer* player = open();
    host->step(2);
    editor::Studio* studio = editor::Studio::sharedInstance();
    ASSERT_NE(studio->getChildByTag(PlayerProjectPlayer::PROJECT_DIALOG_TAG), nullptr);
    EXPECT_EQ(rt()->getSpriteByName("B")->getText(), "");  // waits for the dialog's question

    host->keyBack();
    host->step(3);
    EXPECT_TRUE(log.contains("closed"));
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(rt()->getSpriteByName("B")->getText(), "Your name?");
    AskPrompt* prompt = AskPrompt::getAskPrompt();
    ASSERT_NE(prompt->getEditBox(), nullptr);
    EXPECT_EQ(prompt->getParent(), studio);

    // Typing hides the play/stop control; the return key shows it again.
    engine::Vec2 box = prompt->getEditBox()->convertToWorldSpaceAR(engine::Vec2());
    host->touchDown(0, box.x, box.y);
    host->step();
    host->touchUp(0, box.x, box.y);
    host->step();
    EXPECT_FALSE(player->getPlayStopMenu()->isVisible());
    host->typeText("Ada");
    host->typeReturn();
    host->step(2);
    EXPECT_TRUE(player->getPlayStopMenu()->isVisible());
    runtime::BlockValue* name = rt()->getBackground()->getVariables()->get<runtime::BlockValue>("name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getStdString(), "Ada");
    EXPECT_EQ(AskPrompt::getAskPromptState(), AskPrompt::STATE_NONE);
}

}  // namespace
