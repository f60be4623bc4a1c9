#pragma once
// A headless studio for the player tests: a 1024 × 768 window in play mode,
// the app's resources, a project folder written by the test, and the leave
// call recorded instead of navigating.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designer/PlayerNavigation.h"
#include "designer/PlayerProjectPlayer.h"
#include "designer/Studio.h"
#include "designer/ViewerLayer.h"
#include "engine/ActionManager.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Menu.h"
#include "engine/ResourcePaths.h"
#include "engine/Texture.h"
#include "engine/Touch.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

namespace player_test {

class PlayerFixture : public ::testing::Test {
protected:
    static constexpr int WIDTH = 1024, HEIGHT = 768;

    void SetUp() override {
        engine::Director::instance().reset();
        engine::InputDispatcher::install();
        engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
        host = std::make_unique<engine::HeadlessHost>(WIDTH, HEIGHT, float(HEIGHT));
        dir = quibly_test::makeTempDir();
        player_editor::setLeaveHandler([this](const std::string& d) { left.push_back(d); });
    }

    void TearDown() override {
        player_editor::setLeaveHandler(nullptr);
        engine::Director::instance().reset();
        editor::Studio::purgeSharedInstance();
        editor::ViewerLayer::purgeSharedInstance();
        runtime::Runtime::sharedInstance()->reset();
        engine::ActionManager::instance().removeAllActions();
        engine::TouchDispatcher::instance().removeAllDelegates();
        engine::AutoreleasePool::current().clear();
        engine::Scheduler::instance().unscheduleAll();
        engine::TextureCache::instance().removeAllTextures();
        host.reset();
        quibly_test::removeTree(dir);
    }

    void writeProject(const std::string& json) { quibly_test::writeFile(dir + "/index.json", json); }
    void touchMarker(const std::string& name) { quibly_test::writeFile(dir + "/" + name, ""); }

    // Opens the folder as the shell does: the player in the studio, started,
    // the studio shown.
    player_editor::PlayerProjectPlayer* open(bool showDescription = false, bool autostart = false) {
        editor::Studio* studio = editor::Studio::sharedInstance();
        player_editor::PlayerProjectPlayer* player =
            player_editor::PlayerProjectPlayer::create(dir, showDescription);
        studio->setProjectEditor(player);
        player->start(autostart);
        engine::Director::instance().runWithScene(studio);
        host->step();
        return player;
    }

    // A tap on the play/stop control, as the user gives it.
    void pressPlayStop(player_editor::PlayerProjectPlayer* player) {
        engine::Vec2 at = player->getPlayStopToggle()->convertToWorldSpaceAR(engine::Vec2());
        host->touchDown(0, at.x, at.y);
        host->step();
        host->touchUp(0, at.x, at.y);
        host->step();
    }

    runtime::Runtime* rt() const { return runtime::Runtime::sharedInstance(); }

    std::unique_ptr<engine::HeadlessHost> host;
    std::string dir;
    std::vector<std::string> left;
};

}  // namespace player_test
