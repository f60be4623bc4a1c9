#pragma once
// The software renderer: a stack of drawing targets (the window at the
// bottom, render targets above it), the current node transform, scissor
// rectangles and the textured-quad painter.
//
// Each target maps its base space to pixels: the window's base space is
// window points (y up, scaled by the content scale), a render target's is
// its own pixels (y up). Visiting a node multiplies its transform onto the
// current one, so a node visited inside a render target's begin/end is
// placed by its transform relative to its parent only.
//
// With painting switched off every visit and draw still runs, but no pixel
// of the window is written (headless runs that need only the drawing's side
// effects). Render targets still paint: pixel tests and the pen read them.

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Texture;

class Renderer {
public:
    static Renderer& instance();

    // --- the window target ----------------------------------------------
    // Makes the window's framebuffer of w × h pixels; scale = pixels per point.
    void setWindow(int widthPx, int heightPx, float scale);
    Texture* getWindowTexture() const { return m_window; }
    float getWindowScale() const { return m_windowScale; }

    // --- targets ----------------------------------------------------------
    // Draws into the texture until popTarget; the transform starts at identity.
    void pushTarget(Texture* target);
    void popTarget();
    Texture* getCurrentTarget() const;             // the window texture at the bottom
    std::size_t getTargetDepth() const { return m_targets.size(); }

    // --- transform ------------------------------------------------------
    // The current content space relative to the target's base space.
    const AffineTransform& getTransform() const;
    void pushTransform(const AffineTransform& local); // multiplied onto the current one
    void popTransform();
    // Content space to the current target's pixels (y down).
    AffineTransform getPixelTransform() const;
    // How many target pixels one base-space unit is.
    float getTargetScale() const;

    // --- scissor ----------------------------------------------------------
    // Limits drawing to a rectangle of the target's base space (window points
    // for the window), intersected with the enclosing scissor.
    void pushScissor(const Rect& baseRect);
    // The same for a rectangle in the current content space (its bounding box).
    void pushScissorLocal(const Rect& contentRect);
    void popScissor();
    bool isScissorEnabled() const;
    // The current clip in target pixels (x0, y0, x1, y1; top-left origin).
    void getClipPixels(int& x0, int& y0, int& x1, int& y1) const;

    // --- painting -------------------------------------------------------
    void setPaintingEnabled(bool on) { m_painting = on; }
    bool isPaintingEnabled() const { return m_painting; }
    // Whether drawing now writes pixels: always inside a render target.
    bool isPainting() const { return m_painting || m_targets.size() > 1; }
    // Fills the whole current target with a colour (the scissor is ignored).
    void clear(const Color4F& color);
    // Paints texRect of the texture (pixels, from the top-left) onto the quad
    // (0, 0)–(quad) of the current content space: clamped at the rectangle's
    // edges, bilinear, modulated by colour and opacity.
    void drawTexture(const Texture* texture, const Rect& texRect, const Size& quad, bool flipX, bool flipY,
                     const Color3B& color, uint8_t opacity);
    // Counts painting calls since the last frame start (including skipped ones).
    unsigned getDrawCount() const { return m_drawCount; }
    void resetDrawCount() { m_drawCount = 0; }
    void countDraw() { ++m_drawCount; }

private:
    Renderer() = default;
    struct Target {
        Texture* texture;
        AffineTransform projection;  // base space → pixels
        std::vector<AffineTransform> transforms;
        std::vector<int> scissors;   // four ints per entry: x0, y0, x1, y1
    };
    Target& top() { return m_targets.back(); }
    const Target& top() const { return m_targets.back(); }
    void pushScissorPixels(float x0, float y0, float x1, float y1);

    Texture* m_window = nullptr;  // retained
    float m_windowScale = 1;
    std::vector<Target> m_targets;
    bool m_painting = true;
    unsigned m_drawCount = 0;
    struct Column {
        int a, b;    // the two texel columns, clamped into the rectangle
        uint32_t w;  // weight of b, 0..255
    };
    std::vector<Column> m_columns;  // per pixel column of an unturned quad
    AffineTransform m_identity;
};

}  // namespace engine
