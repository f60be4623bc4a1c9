#pragma once
// A headless scene for the dialog tests (shared by the widget and appui
// programs): a 1024 × 768 window at one point per pixel, the app's search
// paths, injected taps, frames on the virtual clock and golden frames.
//
// Golden frames live in tests/<folder>/golden/NAME.png. A pixel differs when
// a channel is off by more than 8; at most 0.2 % of the pixels may differ.
// QUIBLY_UPDATE_GOLDEN=1 (re)writes them; a mismatch leaves the frame in the
// writable folder for inspection.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/ActionManager.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ResourcePaths.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/Touch.h"
#include "support/Golden.h"
#include "support/TestSupport.h"

namespace dialog_test {

class SceneFixture : public ::testing::Test {
protected:
    static constexpr int WIDTH = 1024, HEIGHT = 768;

    void SetUp() override {
        engine::Director::instance().reset();
        engine::InputDispatcher::install();
        engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
        host = std::make_unique<engine::HeadlessHost>(WIDTH, HEIGHT, float(HEIGHT));
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        host->step();
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::ActionManager::instance().removeAllActions();
        engine::TouchDispatcher::instance().removeAllDelegates();
        engine::TouchDispatcher::instance().cancelAllTouches();
        engine::AutoreleasePool::current().clear();
        engine::Scheduler::instance().unscheduleAll();
        engine::TextureCache::instance().removeAllTextures();
    }

    // A tap: down in one frame, up in the next.
    void tap(float x, float y, int id = 0) {
        host->touchDown(id, x, y);
        host->step();
        host->touchUp(id, x, y);
        host->step();
    }
    void seconds(double s) { host->run(s); }
    engine::Vec2 centre() const { return engine::Vec2(WIDTH / 2.f, HEIGHT / 2.f); }

    ::testing::AssertionResult matchesGolden(const std::string& folder, const std::string& name) {
        const std::string path = quibly_test::sourceDir() + "/tests/" + folder + "/golden/" + name + ".png";
        return quibly_test::matchesGoldenFile(path, name, host->getWidth(), host->getHeight(), host->framePixels(),
                                              [&](const std::string& file) { return host->saveScreenshot(file); });
    }

    std::unique_ptr<engine::HeadlessHost> host;
    engine::Scene* scene = nullptr;
};

}  // namespace dialog_test
