// The project player, headless: loading, the play/stop control with the
// saved and restored stage, the marker files, the chrome broadcast, the back
// key, the description dialog and the analytics of what the user does.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "appui/InfoDialog.h"
#include "designer/PlayerFixture.h"
#include "engine/Menu.h"
#include "host/DesktopHost.h"
#include "runtime/BlockValue.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"

using player_editor::PlayerProjectPlayer;
using runtime::Runtime;

namespace {

// One actor, "Ball", at block (0, 0) with two costumes, a hidden actor
// "Ghost", and a stage script that counts frames for ever once started.
// DESCRIPTION is JSON string text; EXTRA are more stage script records.
const char* const PROJECT = R"({"project": {
  "projectName": "Player test",
  "description": "DESCRIPTION",
  "variables": {"ticks": 0},
  "background": {"width": 480, "height": 360,
    "backgrounds": [{"name": "a", "img": "none-a.png"}, {"name": "b", "img": "none-b.png"}],
    "currentBackground": 1,
    "scripts": [EXTRA
      {"func": "registerFlagTrigger", "next": {"func": "blockControlForever", "containers": [
        {"func": "blockVarChangeBy", "values": [{"type": "string", "value": "ticks"}, {"type": "number", "value": 1}]}
      ]}}]},
  "sprites": [
    {"label": "Ball", "x": 0, "y": 0, "scale": 1,
     "costumes": [{"name": "one", "img": "none-1.png"}, {"name": "two", "img": "none-2.png"}],
     "currentCostume": 1},
    {"label": "Ghost", "x": 50, "y": 50, "scale": 1, "isHidden": true,
     "costumes": [{"name": "ghost", "img": "none-g.png"}]}
  ]
}})";

std::string project(const std::string& description = "", const std::string& extra = "") {
    std::string text = PROJECT;
    text.replace(text.find("DESCRIPTION"), 11, description);
    text.replace(text.find("EXTRA"), 5, extra);
    return text;
}

runtime::SpriteObj* objOf(const char* name) {
    runtime::Sprite* s = Runtime::sharedInstance()->getSpriteByName(name);
    return s ? s->getSpriteObj() : nullptr;
}

bool analyticsHas(const std::string& event) {
    for (const auto& e : host::DesktopHost::readAnalyticsLog())
        if (e.name == event) return true;
    return false;
}

class PlayerTest : public player_test::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        host::DesktopHost::clearAnalyticsLog();
    }
};

TEST_F(PlayerTest, LoadedProjectWaitsForPlayWithInteractionsOff) {
    writeProject(project());
    PlayerProjectPlayer* player = open();
    EXPECT_TRUE(player->getLoadError().empty()) << player->getLoadError();
    EXPECT_EQ(rt()->getSpriteCount(), 2);
    EXPECT_FALSE(player->isShowingStop());
    EXPECT_TRUE(player->getPlayStopMenu()->isVisible());
    EXPECT_FALSE(rt()->isInteractionsEnabled());
    EXPECT_FALSE(rt()->isRunning());
    // The stage is shown in the viewer, the viewer in the player.
    ASSERT_NE(rt()->getStage(), nullptr);
    EXPECT_EQ(rt()->getStage()->getParent(), editor::ViewerLayer::sharedInstance());
    EXPECT_EQ(editor::ViewerLayer::sharedInstance()->getParent(), player);
}

TEST_F(PlayerTest, AutostartStartsAndStopRestoresTheStageWhileThePlayerStays) {
    writeProject(project());
    touchMarker(PlayerProjectPlayer::AUTOSTART_FILE);
    PlayerProjectPlayer* player = open();
    EXPECT_TRUE(player->isShowingStop());
    EXPECT_TRUE(rt()->isRunning());
    EXPECT_TRUE(rt()->isInteractionsEnabled());

    runtime::SpriteObj* ball = objOf("Ball");
    ASSERT_NE(ball, nullptr);
    const double x = ball->spriteGetPositionX(), y = ball->spriteGetPositionY();
    // What the running project changes.
    host->step(10);
    ball->spriteSetPosition(x + 100, y - 40);
    ball->spriteSetRotation(45);
    ball->spriteSetScale(2);
    rt()->getSpriteByName("Ball")->setCostume(1);
    rt()->getBackground()->setCostume(1);

    pressPlayStop(player);
    EXPECT_FALSE(player->isShowingStop());
    EXPECT_FALSE(rt()->isRunning());
    EXPECT_FALSE(rt()->isInteractionsEnabled());
    EXPECT_TRUE(rt()->isPlaying());
    EXPECT_DOUBLE_EQ(ball->spriteGetPositionX(), x);
    EXPECT_DOUBLE_EQ(ball->spriteGetPositionY(), y);
    EXPECT_DOUBLE_EQ(ball->spriteGetRotation(), 0);
    EXPECT_DOUBLE_EQ(ball->spriteGetScale(), 1);
    EXPECT_EQ(rt()->getSpriteByName("Ball")->getCurrentCostume(), 0);
    EXPECT_EQ(rt()->getBackground()->getCurrentCostume(), 0);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(player->getParent(), editor::Studio::sharedInstance());

    // Play again from the restored stage.
    pressPlayStop(player);
    EXPECT_TRUE(player->isShowingStop());
    EXPECT_TRUE(rt()->isRunning());
    EXPECT_TRUE(analyticsHas("projectstart"));
    EXPECT_TRUE(analyticsHas("projectstop"));
}

TEST_F(PlayerTest, StopWithoutAutostartRestoresAndLeaves) {
    writeProject(project());
    PlayerProjectPlayer* player = open();
    pressPlayStop(player);
    ASSERT_TRUE(player->isShowingStop());
    ASSERT_TRUE(rt()->isRunning());
    objOf("Ball")->spriteSetPosition(1, 2);
    pressPlayStop(player);
    EXPECT_FALSE(rt()->isRunning());
    EXPECT_DOUBLE_EQ(objOf("Ball")->spriteGetPositionX(), 240);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], dir);
    EXPECT_TRUE(analyticsHas("projectdetails"));
}

TEST_F(PlayerTest, AnActorHiddenWhenPlayWasPressedIsHiddenAgainAfterStop) {
    writeProject(project());
    touchMarker(PlayerProjectPlayer::AUTOSTART_FILE);
    PlayerProjectPlayer* player = open();
    runtime::SpriteObj* ghost = objOf("Ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->spriteIsVisible());
    ghost->spriteShow();
    objOf("Ball")->spriteHide();
    pressPlayStop(player);
    EXPECT_FALSE(ghost->spriteIsVisible());
    EXPECT_TRUE(objOf("Ball")->spriteIsVisible());
}

TEST_F(PlayerTest, PlayWhileScriptsRunOnlySwitchesTheControl) {
    writeProject(project());
    PlayerProjectPlayer* player = open();
    player->onStartPlayingFromDialog();
    ASSERT_TRUE(rt()->isRunning());
    objOf("Ball")->spriteSetPosition(7, 7);
    // Pressed again while running: nothing is saved anew.
    player->onStartPlayingFromDialog();
    EXPECT_TRUE(player->isShowingStop());
    pressPlayStop(player);
    EXPECT_DOUBLE_EQ(objOf("Ball")->spriteGetPositionX(), 240);
}

TEST_F(PlayerTest, TheChromeBroadcastHidesAndShowsTheControl) {
    writeProject(project());
    PlayerProjectPlayer* player = open();
    engine::Menu* menu = player->getPlayStopMenu();
    struct Case {
        const char* event;
        const char* name;
        const char* value;
        bool visible;
    } cases[] = {
        {Runtime::RT_BROADCAST, "quibly.showchrome", "hide", false},
        {Runtime::RT_BROADCAST, "quibly.other", "show", false},  // other messages change nothing
        {Runtime::RT_STARTED, "quibly.showchrome", "show", false},  // nor other events
        {Runtime::RT_BROADCAST, "quibly.showchrome", "show", true},
        {Runtime::RT_BROADCAST, "quibly.showchrome", "hide", false},
        {Runtime::RT_BROADCAST, "quibly.showchrome", nullptr, true},
        {Runtime::RT_BROADCAST, "quibly.showchrome", "hide", false},
        {Runtime::RT_BROADCAST, "quibly.showchrome", "yes", true},
    };
    for (const Case& c : cases) {
        rt()->broadcastRuntimeEvent(c.event, c.name, c.value);
        EXPECT_EQ(menu->isVisible(), c.visible) << c.name << " " << (c.value ? c.value : "(none)");
    }
}

TEST_F(PlayerTest, AProjectHidesTheControlWithAMessage) {
    // A second start script sends the chrome message with "hide".
    writeProject(project("", R"({"func": "registerFlagTrigger", "next": {"func": "blockControlPostMessage", "values": [
        {"type": "string", "value": "quibly.showchrome"}, {"type": "string", "value": "any"},
        {"type": "string", "value": "hide"}]}},)"));
    PlayerProjectPlayer* player = open();
    pressPlayStop(player);
    host->step(2);
    EXPECT_FALSE(player->getPlayStopMenu()->isVisible());
}

TEST_F(PlayerTest, TheBackKeyClosesAnOpenProjectDialogFirst) {
    writeProject(project());
    touchMarker(PlayerProjectPlayer::AUTOSTART_FILE);
    PlayerProjectPlayer* player = open();
    (void)player;
    editor::Studio* studio = editor::Studio::sharedInstance();
    studio->addChild(engine::Layer::create(), 20, PlayerProjectPlayer::PROJECT_DIALOG_TAG);
    host->keyBack();
    host->step();
    EXPECT_EQ(studio->getChildByTag(PlayerProjectPlayer::PROJECT_DIALOG_TAG), nullptr);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(rt()->isRunning());
    host->keyBack();
    host->step();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(analyticsHas("projectback"));
}

TEST_F(PlayerTest, TheDescriptionShowsOnceTheScreenIsUpAndItsLinkStartsPlaying) {
    writeProject(project("A little test.\\n\\tTap the ball."));
    PlayerProjectPlayer* player = open(true);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    EXPECT_EQ(scene->getChildByTag(appui::InfoDialog::TAG), nullptr);
    host->run(0.1);
    auto* dialog = dynamic_cast<appui::InfoDialog*>(scene->getChildByTag(appui::InfoDialog::TAG));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(rt()->isRunning());
    dialog->buttonPress(nullptr);
    host->run(1.0);
    EXPECT_EQ(scene->getChildByTag(appui::InfoDialog::TAG), nullptr);
    EXPECT_TRUE(player->isShowingStop());
    EXPECT_TRUE(rt()->isRunning());
}

TEST_F(PlayerTest, NoDescriptionDialogWithoutTextOrWhenNotAsked) {
    for (bool withText : {false, true}) {
        writeProject(project(withText ? "Some text" : ""));
        open(!withText);
        host->run(0.2);
        EXPECT_EQ(engine::Director::instance().getRunningScene()->getChildByTag(appui::InfoDialog::TAG), nullptr)
            << withText;
    }
}

TEST_F(PlayerTest, AMissingOrBrokenDocumentLeavesAnEmptyProjectWithTheControl) {
    for (const char* text : std::vector<const char*>{"", "{not json", nullptr}) {
        if (text) writeProject(text);
        else quibly_test::removeTree(dir + "/index.json");
        PlayerProjectPlayer* player = open();
        EXPECT_FALSE(player->getLoadError().empty());
        EXPECT_EQ(rt()->getSpriteCount(), 0);
        EXPECT_TRUE(player->getPlayStopMenu()->isVisible());
        pressPlayStop(player);
        EXPECT_TRUE(player->isShowingStop());
    }
}

TEST_F(PlayerTest, LeavingTakesTheProjectAssetsOffTheSearchPaths) {
    writeProject(project());
    PlayerProjectPlayer* player = open();
    auto has = [&] {
        const auto& paths = engine::FileUtils::instance().getSearchPaths();
        return std::any_of(paths.begin(), paths.end(),
                           [&](const std::string& p) { return p.find(dir + "/assets") == 0; });
    };
    EXPECT_TRUE(has());
    player->backButtonPressed(nullptr);
    EXPECT_FALSE(has());
}

}  // namespace

namespace {

// The hello sample as the user meets it: taps reach the actors only while
// the project plays.
class HelloSampleTest : public player_test::PlayerFixture {
protected:
    PlayerProjectPlayer* openHello() {
        dir = quibly_test::sourceDir() + "/samples/hello";
        keepDir = true;
        return open();
    }
    void TearDown() override {
        if (keepDir) dir = quibly_test::makeTempDir();  // the fixture removes its own folder only
        PlayerFixture::TearDown();
    }
    double clones() const {
        auto* value = dynamic_cast<runtime::BlockValue*>(rt()->getBackground()->getVariables()->objectForKey("clones"));
        return value ? value->getDouble() : -1;
    }
    void tapActor(const char* name) {
        runtime::SpriteObj* obj = objOf(name);
        ASSERT_NE(obj, nullptr);
        engine::Vec2 at = rt()->getStage()->stageToWindow(
            engine::Vec2(float(obj->spriteGetPositionX()), float(obj->spriteGetPositionY())));
        host->touchDown(0, at.x, at.y);
        host->step();
        host->touchUp(0, at.x, at.y);
        host->step();
    }
    bool keepDir = false;
};

TEST_F(HelloSampleTest, TapsReachTheActorsOnlyWhileThePlayRuns) {
    PlayerProjectPlayer* player = openHello();
    ASSERT_TRUE(player->getLoadError().empty()) << player->getLoadError();
    tapActor("Quib");
    host->run(1.5);
    EXPECT_EQ(rt()->getSpriteCount(), 2);  // no clone from a tap before play
    pressPlayStop(player);
    host->run(4);
    EXPECT_EQ(rt()->getSpriteCount(), 3);  // the clone made at the start
    EXPECT_EQ(clones(), 1);
    tapActor("Quib");
    host->run(1.5);
    EXPECT_EQ(rt()->getSpriteCount(), 4);
    EXPECT_EQ(clones(), 2);
    // Stop: the clones go, Quib is back where it stood, and the player leaves.
    pressPlayStop(player);
    host->step();
    EXPECT_EQ(rt()->getSpriteCount(), 2);
    EXPECT_DOUBLE_EQ(objOf("Quib")->spriteGetPositionX(), 240 - 190);
    EXPECT_EQ(rt()->getSpriteByName("Quib")->getCurrentCostume(), 0);
    EXPECT_EQ(left.size(), 1u);
}

}  // namespace

namespace {

TEST_F(PlayerTest, ALevelChangeShowsTheNewStageInTheViewer) {
    writeProject(project());
    mkdir((dir + "/level").c_str(), 0755);
    mkdir((dir + "/level/1").c_str(), 0755);
    quibly_test::writeFile(dir + "/level/1/index.json",
                           R"({"project": {"projectName": "Level two", "background": {"width": 480, "height": 360},
                               "sprites": [{"label": "Other", "x": 0, "y": 0, "scale": 1}]}})");
    PlayerProjectPlayer* player = open();
    (void)player;
    runtime::Stage* first = rt()->getStage();
    ASSERT_TRUE(rt()->loadLevel(1, false));
    host->step();
    EXPECT_NE(rt()->getStage(), first);
    EXPECT_EQ(rt()->getStage()->getParent(), editor::ViewerLayer::sharedInstance());
    EXPECT_EQ(editor::ViewerLayer::sharedInstance()->getChildren().size(), 1u);
    EXPECT_NE(rt()->getSpriteByName("Other"), nullptr);
    EXPECT_FLOAT_EQ(float(rt()->getStage()->getViewportWidth()), float(WIDTH));
}

}  // namespace
