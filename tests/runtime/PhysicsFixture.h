#pragma once
// A fresh runtime on a 480 × 360 stage (so the world has its walls) for the
// physics tests, with actors made in code and blocks run at once.

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/ResourcePaths.h"
#include "runtime/Physics.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"

namespace quibly_test {

class PhysicsTest : public RuntimeTest {
protected:
    void SetUp() override {
        // The app's pictures: a new actor shows the blank 80 × 80 one.
        auto& files = engine::FileUtils::instance();
        m_savedRoot = files.getResourceRoot();
        m_savedPaths = files.getSearchPaths();
        engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
        RuntimeTest::SetUp();
        rt->getStage()->setInitialCanvasSize(engine::Size(480, 360));
        rt->getStage()->setCanvasSize(480, 360);
    }

    void TearDown() override {
        RuntimeTest::TearDown();
        auto& files = engine::FileUtils::instance();
        files.setResourceRoot(m_savedRoot);
        files.setSearchPaths(m_savedPaths);
    }

    static runtime::Physics* physics() { return runtime::Physics::sharedInstance(); }

    // An actor showing the blank 80 × 80 picture at the scale, at stage point
    // (x, y) (y down), with a body.
    runtime::Sprite* ball(const char* name, double x, double y, double scale = 0.5,
                          const std::vector<runtime::Block*>& tops = {}) {
        runtime::Sprite* a = runtime::Sprite::create();
        a->setLabel(name);
        a->getSpriteObj()->setName(name);
        a->getSpriteObj()->spriteSetScale(scale);
        a->getSpriteObj()->spriteSetPosition(x, y);
        for (runtime::Block* top : tops) a->getScripts()->addObject(top);
        runtime::Sprite::registerSprite(a);
        rt->registerScripts(a);
        return a;
    }

    // Runs the blocks at once as a script of the actor (or the stage).
    void run(runtime::Sprite* a, const std::vector<runtime::Block*>& blocks) {
        runtime::Script* s = runtime::Script::create(a, stack(blocks));
        s->setCurrentBlock(blocks.front());  // no hat to skip
        s->setRunning(true);
        for (int i = 0; i < 100 && s->getCurrentBlock(); ++i) s->invokeStep();
    }

    static b2Body* bodyOf(runtime::Sprite* a) { return a->getSpriteObj()->getPhysicsBody(); }
    static double x(runtime::Sprite* a) { return a->getSpriteObj()->spriteGetPositionX(); }
    static double y(runtime::Sprite* a) { return a->getSpriteObj()->spriteGetPositionY(); }

private:
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

}  // namespace quibly_test
