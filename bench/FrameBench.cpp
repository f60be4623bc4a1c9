// One frame of 200 textured 64 × 64 sprites, rotated and scaled, at
// 1024 × 768, and a plain full-frame copy of the same size as the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

constexpr int WIDTH = 1024, HEIGHT = 768, SPRITES = 200, SIDE = 64;

// A round, half-transparent-edged picture, like a typical costume.
Texture* makeCostume() {
    std::vector<uint8_t> rgba(SIDE * SIDE * 4);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            uint8_t* p = &rgba[(y * SIDE + x) * 4];
            int dx = x - SIDE / 2, dy = y - SIDE / 2;
            int d2 = dx * dx + dy * dy;
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = 160;
            p[3] = d2 < 28 * 28 ? 255 : d2 < 31 * 31 ? 128 : 0;
        }
    }
    return Texture::createWithRGBA(rgba.data(), SIDE, SIDE);
}

// Times the frames of a scene that `build` fills, at 1024 × 768.
template <class Build>
void timeFrames(benchmark::State& state, Build build) {
    Clock::instance().useVirtualTime();
    HeadlessHost host(WIDTH, HEIGHT, HEIGHT);
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    build(scene);
    host.step();
    for (auto _ : state) {
        host.step();
        benchmark::ClobberMemory();
    }
    Director::instance().reset();
    AutoreleasePool::current().clear();
}

void BM_Frame200Sprites(benchmark::State& state) {
    timeFrames(state, [](Scene* scene) {
        Texture* costume = makeCostume();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(0, WIDTH), y(0, HEIGHT), angle(0, 360), scale(0.5f, 1.5f);
        for (int i = 0; i < SPRITES; ++i) {
            Sprite* s = Sprite::createWithTexture(costume);
            s->setPosition(x(rng), y(rng));
            s->setRotation(angle(rng));
            s->setScale(scale(rng));
            scene->addChild(s);
        }
    });
}
BENCHMARK(BM_Frame200Sprites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FullFrameCopy(benchmark::State& state) {
    std::vector<uint32_t> src(WIDTH * HEIGHT, 0xff336699u), dst(WIDTH * HEIGHT);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// An opaque picture (like a background photo) of w × h, scaled by `scale`, at the origin.
void addBackground(Scene* scene, int w, int h, float scale) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = uint8_t(i / 4), rgba[i + 1] = uint8_t(i / 3200);
    Sprite* background = Sprite::createWithTexture(Texture::createWithRGBA(rgba.data(), w, h));
    background->setAnchorPoint(Vec2(0, 0));
    background->setScale(scale);
    scene->addChild(background);
}

// The renderer's own copy: one window-sized picture, texel-aligned.
void BM_FullFrameSprite(benchmark::State& state) {
    timeFrames(state, [](Scene* scene) { addBackground(scene, WIDTH, HEIGHT, 1); });
}
BENCHMARK(BM_FullFrameSprite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A background picture scaled to the window (800 × 600 at 1.28), as the stage shows it.
void BM_ScaledBackground(benchmark::State& state) {
    timeFrames(state, [](Scene* scene) { addBackground(scene, 800, 600, 1.28f); });
}
BENCHMARK(BM_ScaledBackground)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
