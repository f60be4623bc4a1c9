#pragma once
// A running scene on the headless host with input and actions installed;
// everything is torn down again after each test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

class SceneFixture : public ::testing::Test {
protected:
    // Window and design size; a subclass sets them before SetUp runs.
    int width = 320, height = 240;

    void SetUp() override {
        engine::Director::instance().reset();
        engine::InputDispatcher::install();
        host = std::make_unique<engine::HeadlessHost>(width, height, float(height));
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        host->step();
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::InputDispatcher::reset();
        engine::AutoreleasePool::current().clear();
        engine::Scheduler::instance().unscheduleAll();
        engine::TextureCache::instance().removeAllTextures();
    }
    void tap(float x, float y) {
        host->touchDown(0, x, y);
        host->touchUp(0, x, y);
        host->step();
    }

    std::unique_ptr<engine::HeadlessHost> host;
    engine::Scene* scene = nullptr;
};
