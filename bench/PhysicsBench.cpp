// The physics world at the clone limit: frames of 300 clones of a ball, each
// with a collision script, piled at one point, spread over the stage, and
// big enough to cram it; and one frame of a script's worth of tile placements.
// Each clone row times the 120 frames after the clones appear, as one
// iteration per frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "engine/Core.h"
#include "engine/ResourcePaths.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Physics.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"

using namespace runtime;

namespace {

constexpr int CLONES = 300;
constexpr int FRAMES = 120;

Runtime* freshStage() {
    engine::Clock::instance().useVirtualTime();
    engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
    Runtime* rt = Runtime::sharedInstance();
    rt->init("/tmp/quibly-bench");
    rt->getStage()->setInitialCanvasSize(engine::Size(480, 360));
    rt->getStage()->setCanvasSize(480, 360);
    return rt;
}

// A ball (the blank 80 × 80 picture at the scale) whose collision script
// counts bumps, and its clones, each placed by `place(i)`.
template <class Place>
void cloneFrames(benchmark::State& state, double scale, Place place) {
    Runtime* rt = freshStage();
    Sprite* ball = Sprite::create();
    ball->setLabel("Ball");
    ball->getSpriteObj()->spriteSetScale(scale);
    ball->getSpriteObj()->spriteSetPosition(240, 100);
    Block* hat = Block::create("registerSpriteCollision");
    Block* count = Block::create("blockVarChangeBy");
    count->getLabel()->setNumSockets(2);
    count->getLabel()->setSocketAt(0, Label::create(BlockValue::createString("bumps")));
    count->getLabel()->setSocketAt(1, Label::create(BlockValue::createString("1")));
    hat->setNext(count);
    ball->getScripts()->addObject(hat);
    Sprite::registerSprite(ball);
    rt->registerScripts(ball);
    for (int i = 0; i < CLONES; ++i) {
        Sprite* clone = ball->clone(false);
        double x = 240, y = 100;
        place(i, x, y);
        clone->getSpriteObj()->spriteSetPosition(x, y);
    }
    engine::AutoreleasePool::current().clear();
    rt->setPlaying(true);
    Physics::sharedInstance()->runSimulation();
    for (auto _ : state) {
        rt->runner();
        engine::Clock::instance().advanceFrame();
        engine::AutoreleasePool::current().clear();
    }
    state.counters["contacts"] = Physics::sharedInstance()->getWorld()->GetContactCount();
    // However crammed, no ball leaves the stage through its walls.
    for (int i = 0; i < rt->getSpriteCount(); ++i) {
        SpriteObj* o = rt->getSprite(i)->getSpriteObj();
        if (o->spriteGetPositionX() < 0 || o->spriteGetPositionX() > 480 || o->spriteGetPositionY() < 0 ||
            o->spriteGetPositionY() > 360) {
            state.SkipWithError("a ball went through a wall");
            break;
        }
    }
    rt->reset();
    engine::AutoreleasePool::current().clear();
}

// Created where their source stands, as "create clone of myself" makes them.
void BM_Physics300ClonesPiled(benchmark::State& state) {
    cloneFrames(state, 0.4, [](int, double&, double&) {});
}
BENCHMARK(BM_Physics300ClonesPiled)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

// Balls 32 pixels across on a grid over the stage: more than fit on its floor.
void BM_Physics300ClonesSpread(benchmark::State& state) {
    cloneFrames(state, 0.4, [](int i, double& x, double& y) {
        x = 20 + (i % 20) * 22;
        y = 20 + (i / 20) * 22;
    });
}
BENCHMARK(BM_Physics300ClonesSpread)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

// Balls 80 pixels across: nine times what the stage holds, crammed for good
// (tens of thousands of contacts: Box2D's own bookkeeping of them is most of
// the time).
void BM_Physics300ClonesCrammed(benchmark::State& state) {
    cloneFrames(state, 1.0, [](int i, double& x, double& y) {
        x = 20 + (i % 20) * 22;
        y = 20 + (i / 20) * 22;
    });
}
BENCHMARK(BM_Physics300ClonesCrammed)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

// 200 tiles placed one by one on a 20 × 10 map, then the frame's step.
void BM_TwoHundredTilePlacements(benchmark::State& state) {
    Runtime* rt = freshStage();
    TileLayer* tiles = rt->getStage()->getTileLayer();
    Physics::sharedInstance()->runSimulation();
    for (auto _ : state) {
        tiles->loadMap(std::vector<std::vector<int>>(10, std::vector<int>(20, 0)));
        for (int i = 0; i < 200; ++i) tiles->placeTile(i % 20, i / 20, "castle");
        rt->runner();
        engine::AutoreleasePool::current().clear();
    }
    rt->reset();
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_TwoHundredTilePlacements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
