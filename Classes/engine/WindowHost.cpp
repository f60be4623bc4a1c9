/*
 * Runs an SDL window as the front-end of the engine. Each step drains the SDL event queue, turns
 * input into InputEvents posted to the director, lets the director run its frame, copies the
 * renderer's picture to the window surface and then waits for the next frame time. The state lives
 * in Impl and is there before a window is, so the handlers and getters work on a host that was
 * never opened. A window must be opened before stepping, and closing gives back what opening took.
 */
#include "engine/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/SdlAudio.h"
#include "engine/Texture.h"
#include "engine/Touch.h"

namespace engine {

namespace {
constexpr double TILT = 0.8;  // a firm tilt: the actors layer fires on every reading
}

// Holds the SDL side and the flags that outlast one event. A few of them pair up two events:
// mouseDown ties a release to its press, and musicWasPlaying ties the return from the background
// to the moment of leaving.
struct WindowHost::Impl {
    SDL_Window* window = nullptr;
    Options options;
    bool quit = false;
    bool mouseDown = false;
    bool background = false;
    bool musicWasPlaying = false;
    bool ownsAudio = false;
    bool hadScene = false;
    int screenshots = 0;
    std::string lastScreenshot;
    uint64_t nextFrameAt = 0;  // performance counter
    std::function<void(bool)> backgroundHandler;

    // SDL counts pixels down from the top, while touches use points counted up from the bottom, so
    // y is flipped against the window height before scaling. With height 768 and scale 2, pixel
    // (100, 68) becomes (50, 350).
    Vec2 toPoints(int x, int y) const {
        float scale = Director::instance().getContentScale();
        return Vec2(x / scale, (options.height - y) / scale);
    }
    void post(const InputEvent& e) { Director::instance().postInput(e); }
    void handle(const SDL_Event& e, WindowHost& host);
    void handleKey(const SDL_KeyboardEvent& key, bool down, WindowHost& host);
    void goBackground(bool on);
    void present();
};

WindowHost::WindowHost() : m_impl(new Impl()) {}

WindowHost::~WindowHost() { close(); }

bool WindowHost::isOpen() const { return m_impl->window != nullptr; }

// Opening an open window changes nothing and ignores the new options. A missing audio device does
// not make it fail; the backend in place simply stays.
bool WindowHost::open(const Options& options) {
    if (isOpen()) return true;
    // The frame is already a picture in memory: show it through the plain
    // window framebuffer, without a GL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("window: no display: %s", SDL_GetError());
        return false;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, SDL_WINDOW_SHOWN);
    if (!window) {
        log("window: cannot open a window: %s", SDL_GetError());
        // SDL counts subsystem starts, so the successful start above has to be matched on this
        // path too.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    Impl& m = *m_impl;
    m.window = window;
    m.options = options;
    m.quit = false;
    m.hadScene = false;
    Director& director = Director::instance();
    director.setWindowSize(options.width, options.height);
    director.setDesignHeight(options.designHeight);
    InputDispatcher::install();
    if (options.realTime) Clock::instance().useRealTime();
    if (options.audio) {
        if (std::unique_ptr<SdlAudio> audio = SdlAudio::open()) {
            Audio::setBackend(std::move(audio));
            // Remembered so that closing resets the audio backend only if this host installed one.
            m.ownsAudio = true;
        }
    }
    SDL_StartTextInput();
    // The pacing starts from now; step() adds one frame's length to this mark each time.
    m.nextFrameAt = SDL_GetPerformanceCounter();
    return true;
}

// Does nothing when no window is open, so the destructor can call it after an explicit close.
void WindowHost::close() {
    Impl& m = *m_impl;
    if (!m.window) return;
    SDL_StopTextInput();
    if (m.ownsAudio) Audio::setBackend(nullptr);  // back to the silent backend
    m.ownsAudio = false;
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowHost::requestQuit() { m_impl->quit = true; }

bool WindowHost::isInBackground() const { return m_impl->background; }

void WindowHost::setBackgroundHandler(std::function<void(bool)> handler) {
    m_impl->backgroundHandler = std::move(handler);
}

const std::string& WindowHost::getLastScreenshot() const { return m_impl->lastScreenshot; }

// Losing the focus and being minimized can both be reported for one departure. The guard on an
// unchanged state keeps the second report from overwriting musicWasPlaying with false, which would
// leave the music paused on return.
void WindowHost::Impl::goBackground(bool on) {
    if (on == background) return;
    background = on;
    Director& director = Director::instance();
    AudioBackend& audio = Audio::get();
    if (on) {
        director.stopAnimation();
        // Has to be read before the pause below, since it decides whether the music resumes later.
        musicWasPlaying = audio.isMusicPlaying();
        audio.pauseMusic();
        audio.pauseAllEffects();
        TouchDispatcher::instance().cancelAllTouches();
        // The touch was just cancelled, so later motion and the button's release must not be
        // posted for it; both handlers ignore the mouse while this is false.
        mouseDown = false;
    } else {
        director.startAnimation();
        if (musicWasPlaying) audio.resumeMusic();
        audio.resumeAllEffects();
        NotificationCenter::instance().postNotification("paint-resume");
    }
    if (backgroundHandler) backgroundHandler(on);
}

void WindowHost::Impl::handleKey(const SDL_KeyboardEvent& key, bool down, WindowHost& host) {
    SDL_Keycode code = key.keysym.sym;
    bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    if (code == SDLK_UP || code == SDLK_DOWN || code == SDLK_LEFT || code == SDLK_RIGHT) {
        // Only presses need shift. A release is let through without it, so letting go of shift
        // before the arrow still posts the level reading and the tilt does not stick.
        if (!shift && down) return;
        double x = 0, y = 0;
        if (down) {
            if (code == SDLK_LEFT) x = -TILT;
            if (code == SDLK_RIGHT) x = TILT;
            if (code == SDLK_UP) y = TILT;
            if (code == SDLK_DOWN) y = -TILT;
        }
        post(InputEvent::makeTilt(x, y, -1));
        return;
    }
    if (!down) return;
    switch (code) {
        case SDLK_ESCAPE: post(InputEvent::makeKey(KeyCode::BACK)); break;
        case SDLK_F1: post(InputEvent::makeKey(KeyCode::MENU)); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: post(InputEvent::makeReturn()); break;
        // SDL does not deliver backspace as text input, so it is posted here as a one-character
        // text.
        case SDLK_BACKSPACE: post(InputEvent::makeText("\b")); break;
        case SDLK_F12: {
            char name[64];
            // The number rises before it is used, so the first file is screenshot-1.png. A failed
            // save uses up its number as well.
            std::snprintf(name, sizeof name, "screenshot-%d.png", ++screenshots);
            std::string path = FileUtils::instance().getWritablePath() + name;
            if (host.saveScreenshot(path)) {
                lastScreenshot = path;
                log("window: screenshot %s", path.c_str());
            }
            break;
        }
        default: break;
    }
}

void WindowHost::Impl::handle(const SDL_Event& e, WindowHost& host) {
    switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                goBackground(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                goBackground(false);
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A second press without a release in between is dropped, so touch 0 never begins
            // twice in a row.
            if (e.button.button != SDL_BUTTON_LEFT || mouseDown) break;
            mouseDown = true;
            post(InputEvent::makeTouch(0, TouchPhase::BEGAN, toPoints(e.button.x, e.button.y).x,
                                       toPoints(e.button.x, e.button.y).y));
            break;
        case SDL_MOUSEMOTION:
            if (!mouseDown) break;
            post(InputEvent::makeTouch(0, TouchPhase::MOVED, toPoints(e.motion.x, e.motion.y).x,
                                       toPoints(e.motion.x, e.motion.y).y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release with no recorded press, for instance after the background handling cleared
            // it, posts nothing.
            if (e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
            mouseDown = false;
            post(InputEvent::makeTouch(0, TouchPhase::ENDED, toPoints(e.button.x, e.button.y).x,
                                       toPoints(e.button.x, e.button.y).y));
            break;
        case SDL_TEXTINPUT: post(InputEvent::makeText(e.text.text)); break;
        case SDL_KEYDOWN: handleKey(e.key, true, host); break;
        case SDL_KEYUP: handleKey(e.key, false, host); break;
        default: break;
    }
}

void WindowHost::Impl::present() {
    Texture* frame = Renderer::instance().getWindowTexture();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!frame || !surface) return;
    // The frame and the surface may differ in size; only the part both have is copied, so neither
    // the read nor the write runs past its picture.
    int w = std::min(frame->getPixelsWide(), surface->w);
    int h = std::min(frame->getPixelsHigh(), surface->h);
    // Premultiplied R, G, B, A bytes (flushed by the read); the window shows them opaque.
    std::vector<uint8_t> rgba = frame->readPixels(0, 0, w, h);
    if (SDL_LockSurface(surface) != 0) return;
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, surface->format->format, surface->pixels,
                      surface->pitch);
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

// The queue is emptied before the quit flag is looked at, so a quit request ends the loop before
// another frame is run or shown.
bool WindowHost::step() {
    Impl& m = *m_impl;
    if (!m.window) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) m.handle(e, *this);
    if (m.quit) return false;
    Director& director = Director::instance();
    // Virtual time moves before the director's frame, so that frame sees the new time. It stands
    // still while animation is stopped, as it is in the background.
    if (!m.options.realTime && Clock::instance().isVirtual() && director.isAnimating()) Clock::instance().advanceFrame();
    director.mainLoop();
    // No running scene means the end only after one has been seen; before that, the window waits
    // for the first scene.
    if (director.getRunningScene()) m.hadScene = true;
    else if (m.hadScene) return false;  // the director ended
    m.present();
    if (m.options.realTime) {
        uint64_t frequency = SDL_GetPerformanceFrequency();
        // The mark advances by a fixed length rather than from the current time, so small delays
        // do not add up. With a counter of 1,000,000,000 ticks a second and 10,000,000 ticks left,
        // the wait is 10 ms; fractions of a millisecond are cut off.
        m.nextFrameAt += frequency / Clock::FRAMES_PER_SECOND;
        uint64_t now = SDL_GetPerformanceCounter();
        if (m.nextFrameAt > now) SDL_Delay(static_cast<Uint32>((m.nextFrameAt - now) * 1000 / frequency));
        else m.nextFrameAt = now;  // late: do not try to catch up
    }
    return true;
}

// A step that answers false is not counted, and a limit of 0 runs no step at all.
int WindowHost::run(int maxFrames) {
    int frames = 0;
    while ((maxFrames < 0 || frames < maxFrames) && step()) ++frames;
    return frames;
}

// Empty when there is no window or its surface cannot be had or locked; saveScreenshot relies on
// that to tell failure.
std::vector<uint8_t> WindowHost::windowPixels() const {
    std::vector<uint8_t> out;
    SDL_Surface* surface = m_impl->window ? SDL_GetWindowSurface(m_impl->window) : nullptr;
    if (!surface) return out;
    out.resize(size_t(surface->w) * surface->h * 4);
    if (SDL_LockSurface(surface) != 0) return {};
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, out.data(), surface->w * 4);
    SDL_UnlockSurface(surface);
    return out;
}

bool WindowHost::saveScreenshot(const std::string& path) const {
    SDL_Surface* surface = m_impl->window ? SDL_GetWindowSurface(m_impl->window) : nullptr;
    if (!surface) return false;
    std::vector<uint8_t> rgba = windowPixels();
    if (rgba.empty()) return false;
    RefPtr<Texture> texture = Texture::createWithRGBA(rgba.data(), surface->w, surface->h);
    return texture && texture->saveToPNG(path);
}

}  // namespace engine
