#pragma once
// The headless front-end: steps frames on the engine clock, takes injected
// input (delivered at the start of the next frame), and exposes the frame's
// pixels and PNG screenshots.
//
// Coordinates of injected touches are window points (y up, origin at the
// bottom-left), as the input sink receives them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/InputEvents.h"

namespace engine {

class HeadlessHost {
public:
    // Sets the window to w × h pixels and the design height.
    HeadlessHost(int widthPx, int heightPx, float designHeight = 768);

    // Runs frames: each moves a virtual clock to the next frame first.
    void step(int frames = 1);
    // Runs frames until `seconds` of engine time have passed (at least one).
    void run(double seconds);

    // --- input, delivered at the start of the next frame ---------------
    void touchDown(int id, float x, float y);
    void touchMove(int id, float x, float y);
    void touchUp(int id, float x, float y);
    void touchCancel(int id, float x, float y);
    void tilt(double x, double y, double z = 0);
    void keyBack();
    void keyMenu();
    void typeText(const std::string& text);
    void typeReturn();

    // --- the frame's pixels ---------------------------------------------
    int getWidth() const;   // pixels
    int getHeight() const;
    // R, G, B, A bytes (premultiplied), top row first, rectangle from the top-left.
    std::vector<uint8_t> readPixels(int x, int y, int w, int h) const;
    std::vector<uint8_t> framePixels() const;
    Color4B pixelAt(int x, int y) const;  // from the top-left
    bool saveScreenshot(const std::string& path) const;
};

}  // namespace engine
