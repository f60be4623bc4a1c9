/*
 * Drives the shared director without a window: input calls post events, step runs the frames that
 * deliver them, and the pixel methods read the renderer's window texture. The host keeps no state
 * of its own, so two hosts would act on the same director, clock and renderer. To see the effect
 * of an input, post it, step, then read.
 */
#include "engine/HeadlessHost.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

HeadlessHost::HeadlessHost(int widthPx, int heightPx, float designHeight) {
    Director& d = Director::instance();
    d.setWindowSize(widthPx, heightPx);
    d.setDesignHeight(designHeight);
}

void HeadlessHost::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Clock& clock = Clock::instance();
        // Only a virtual clock is moved by hand, and before the loop, so that the frame runs at
        // its new time.
        if (clock.isVirtual()) clock.advanceFrame();
        Director::instance().mainLoop();
    }
}

void HeadlessHost::run(double seconds) {
    // Adding 0.5 makes the cast round to the nearest frame: 15.6 frames become 16, while 0.2
    // becomes 0 and is raised to 1 below.
    int frames = int(seconds * Clock::FRAMES_PER_SECOND + 0.5);
    step(frames < 1 ? 1 : frames);
}

// Only queues the event. A down and an up posted with no step between them reach the same frame;
// the id ties them to one touch.
void HeadlessHost::touchDown(int id, float x, float y) {
    Director::instance().postInput(InputEvent::makeTouch(id, TouchPhase::BEGAN, x, y));
}

void HeadlessHost::touchMove(int id, float x, float y) {
    Director::instance().postInput(InputEvent::makeTouch(id, TouchPhase::MOVED, x, y));
}

void HeadlessHost::touchUp(int id, float x, float y) {
    Director::instance().postInput(InputEvent::makeTouch(id, TouchPhase::ENDED, x, y));
}

void HeadlessHost::touchCancel(int id, float x, float y) {
    Director::instance().postInput(InputEvent::makeTouch(id, TouchPhase::CANCELLED, x, y));
}

void HeadlessHost::tilt(double x, double y, double z) { Director::instance().postInput(InputEvent::makeTilt(x, y, z)); }

void HeadlessHost::keyBack() { Director::instance().postInput(InputEvent::makeKey(KeyCode::BACK)); }

void HeadlessHost::keyMenu() { Director::instance().postInput(InputEvent::makeKey(KeyCode::MENU)); }

void HeadlessHost::typeText(const std::string& text) { Director::instance().postInput(InputEvent::makeText(text)); }

void HeadlessHost::typeReturn() { Director::instance().postInput(InputEvent::makeReturn()); }

int HeadlessHost::getWidth() const {
    Texture* fb = Renderer::instance().getWindowTexture();
    // Without a window texture the size is 0, and framePixels then returns an empty vector.
    return fb ? fb->getPixelsWide() : 0;
}

int HeadlessHost::getHeight() const {
    Texture* fb = Renderer::instance().getWindowTexture();
    return fb ? fb->getPixelsHigh() : 0;
}

std::vector<uint8_t> HeadlessHost::readPixels(int x, int y, int w, int h) const {
    Texture* fb = Renderer::instance().getWindowTexture();
    return fb ? fb->readPixels(x, y, w, h) : std::vector<uint8_t>();
}

std::vector<uint8_t> HeadlessHost::framePixels() const { return readPixels(0, 0, getWidth(), getHeight()); }

Color4B HeadlessHost::pixelAt(int x, int y) const {
    Texture* fb = Renderer::instance().getWindowTexture();
    // Without a texture the colour is transparent black, which a drawn pixel may also be.
    return fb ? fb->pixelAt(x, y) : Color4B();
}

bool HeadlessHost::saveScreenshot(const std::string& path) const {
    Texture* fb = Renderer::instance().getWindowTexture();
    return fb && fb->saveToPNG(path);
}

}  // namespace engine
