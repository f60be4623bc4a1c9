// The looks blocks inside the player host: the stage's speech in the studio's
// message panel, the dialog block's dialog on the studio, closed by the back
// key, after which its script goes on.
#include <gtest/gtest.h>

#include <string>

#include "appui/InfoDialog.h"
#include "engine/Log.h"
#include "runtime/AskPrompt.h"
#include "PlayerFixture.h"

using player_editor::PlayerProjectPlayer;

namespace {

// The stage says Welcome for a second; A shows a dialog and prints once it is closed.
const char* const PROJECT = R"({"v": 2, "project": {"projectName": "Looks", "background": {"width": 480, "height": 360,
  "scripts": [{"func": "registerFlagTrigger", "next": {"func": "blockLooksSayFor",
    "values": [{"type": "string", "value": "Welcome"}, {"type": "number", "value": 1}]}}]},
  "sprites": [{"label": "A", "x": 0, "y": 0, "scale": 1, "scripts": [{"func": "registerFlagTrigger",
    "next": {"func": "blockLooksDialog", "values": [{"type": "string", "value": "Hello"}],
    "next": {"func": "blockControlPrint", "values": [{"type": "string", "value": "closed"}]}}}]}]}})";

class LooksInStudioTest : public player_test::PlayerFixture {};

TEST_F(LooksInStudioTest, StageSpeechAndTheDialogClosedByTheBackKey) {
    writeProject(PROJECT);
    touchMarker(PlayerProjectPlayer::AUTOSTART_FILE);
    engine::ScopedLogCapture log;
    open();
    host->step(2);
    editor::Studio* studio = editor::Studio::sharedInstance();
    EXPECT_EQ(studio->getMessage(), "Welcome");
    engine::Node* dialog = studio->getChildByTag(PlayerProjectPlayer::PROJECT_DIALOG_TAG);
    ASSERT_NE(dynamic_cast<appui::InfoDialog*>(dialog), nullptr);
    EXPECT_EQ(runtime::AskPrompt::getAskPromptState(), runtime::AskPrompt::STATE_WAITING);

    host->run(1.5);  // the speech's second is over
    EXPECT_FALSE(studio->isMessageShown());
    EXPECT_FALSE(log.contains("closed"));

    host->keyBack();
    host->step(3);
    EXPECT_EQ(studio->getChildByTag(PlayerProjectPlayer::PROJECT_DIALOG_TAG), nullptr);
    EXPECT_TRUE(log.contains("closed"));
    EXPECT_TRUE(left.empty());
}

}  // namespace
