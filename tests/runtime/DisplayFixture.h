/*
 * Gives each display test a throwaway environment and removes it again. SetUp saves and replaces
 * the search paths, resets the director, makes the host and only then starts the runtime on a
 * temporary folder. A test writes pictures into that folder, makes actors that show them, calls
 * drawFrame to put the stage in a scene and step the host, and compares colours with near. The
 * runtime, the director and the file utilities are shared by the whole process, so TearDown must
 * reset or restore them before the next test.
 */
#pragma once
// A project folder of generated pictures, the app's resources on the search
// paths, a headless window of 1024 × 768 and a fresh runtime whose stage is
// 480 × 360, for the display tests.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/ResourcePaths.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "runtime/ActorsLayer.h"
#include "runtime/Costume.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "support/TestSupport.h"

namespace display_test {

inline engine::Color4B rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return engine::Color4B(r, g, b, a); }

// The R, G, B, A bytes of pixel (x, y) of a top-row-first buffer w wide.
inline engine::Color4B pixelOf(const uint8_t* buffer, int w, int x, int y) {
    // Rows are packed at four bytes a pixel: in a buffer 480 wide, pixel (2, 1) starts at byte (1
    // × 480 + 2) × 4 = 1928. The caller must keep x and y inside the buffer.
    const uint8_t* p = buffer + (std::size_t(y) * w + x) * 4;
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

// Each channel is judged by itself, alpha included, and the limit is inclusive: with a tolerance
// of 3, 252 matches 255 and 251 does not.
inline ::testing::AssertionResult near(engine::Color4B got, engine::Color4B want, int tolerance = 3) {
    auto off = [tolerance](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a)) {
        return ::testing::AssertionFailure() << "pixel " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                             << "," << int(got.a) << " is not " << int(want.r) << ","
                                             << int(want.g) << "," << int(want.b) << "," << int(want.a);
    }
    return ::testing::AssertionSuccess();
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = engine::FileUtils::instance();
        m_savedRoot = files.getResourceRoot();
        m_savedPaths = files.getSearchPaths();
        engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
        engine::Director::instance().reset();
        host = std::make_unique<engine::HeadlessHost>(1024, 768);
        // The trailing slash matters, because folder and file names are appended to dir directly.
        dir = quibly_test::makeTempDir() + "/";
        mkdir((dir + "assets").c_str(), 0755);
        mkdir((dir + "commit").c_str(), 0755);
        rt = runtime::Runtime::sharedInstance();
        rt->init(dir.c_str());
        stage()->setInitialCanvasSize(480, 360);
        stage()->setCanvasSize(480, 360);
    }

    void TearDown() override {
        // The host goes only after the runtime and the director are reset and the pool is cleared,
        // so that whatever they release is destroyed while it still exists.
        rt->reset();
        engine::Director::instance().reset();
        engine::AutoreleasePool::current().clear();
        host.reset();
        quibly_test::removeTree(dir);
        auto& files = engine::FileUtils::instance();
        files.setResourceRoot(m_savedRoot);
        files.setSearchPaths(m_savedPaths);
    }

    runtime::Stage* stage() const { return rt->getStage(); }

    // A PNG in the project's assets, each pixel coloured by f(x, y).
    template <class F>
    void writePicture(const std::string& name, int w, int h, F f, const std::string& folder = "assets/") {
        std::vector<uint8_t> bytes(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                engine::Color4B c = f(x, y);
                uint8_t* p = &bytes[(std::size_t(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        engine::Texture* t = engine::Texture::createWithRGBA(bytes.data(), w, h);
        // The folder must end in a slash. A failed assertion here leaves only this helper: the
        // test goes on, already marked as failed.
        ASSERT_TRUE(t && t->saveToPNG(dir + folder + name)) << name;
    }
    void writeSolid(const std::string& name, int w, int h, engine::Color4B c, const std::string& folder = "assets/") {
        writePicture(name, w, h, [c](int, int) { return c; }, folder);
    }

    // A registered actor showing the picture, at scale 1.
    runtime::Sprite* actor(const std::string& label, const std::string& picture = "", double cx = -1,
                           double cy = -1) {
        runtime::Sprite* s = runtime::Sprite::create();
        s->setLabel(label);
        s->getSpriteObj()->setName(label.c_str());
        s->getSpriteObj()->spriteSetScale(1);
        runtime::Sprite::registerSprite(s);
        if (!picture.empty()) {
            // A negative cx means that no centre was given, and cy is then ignored.
            runtime::Costume* c = cx < 0 ? runtime::Costume::create(picture, picture)
                                         : runtime::Costume::create(picture, picture, cx, cy);
            s->addCostume(c);
            s->setCostume(0, true);
        }
        return s;
    }

    // Shows the runtime's stage in a running scene and draws a frame.
    void drawFrame() {
        // The scene is made on the first call and reused, so later calls draw further frames of
        // the same scene.
        if (!m_scene) {
            m_scene = engine::Scene::create();
            engine::Director::instance().runWithScene(m_scene);
        }
        runtime::Stage::showIn(m_scene);
        host->step();
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::string dir;
    // The shared instance, not owned: it outlives the fixture and is only reset.
    runtime::Runtime* rt = nullptr;

private:
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
    engine::Scene* m_scene = nullptr;  // held by the director
};

}  // namespace display_test
