#pragma once
// Off-screen drawing targets.
//
// A render target of w × h pixels: begin() makes it the current target
// (nesting as a stack: end() returns to whatever was current before), so a
// node visited in between is placed by its transform relative to its parent
// only, one point per pixel, y up. Read-back gives R, G, B, A bytes
// (premultiplied, top row first) of a rectangle given from the top-left.
//
// Shown as a node, the target draws its picture upright, centred on the
// node's position (its content size is 0 × 0). Its texture is marked
// flipped: on a plain sprite it reads bottom-up.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Sprite;
class Texture;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height) { return make<RenderTexture>(width, height); }
    bool init() override { return init(1, 1); }
    bool init(int width, int height);  // fails for sizes below 1
    ~RenderTexture() override;

    void begin();                                   // pushes this target
    void beginWithClear(float r, float g, float b, float a);
    void end();                                     // pops it
    bool isBegun() const { return m_depth > 0; }
    // Fills the whole target (components 0..1), begun or not.
    void clear(float r, float g, float b, float a);

    int getWidth() const;
    int getHeight() const;
    Texture* getTexture() const { return m_texture; }
    Sprite* getSprite() const { return m_sprite; }
    // A rectangle from the top-left as R, G, B, A bytes; outside reads 0.
    std::vector<uint8_t> readPixels(int x, int y, int w, int h) const;
    // Writes a PNG; a relative name goes into the writable folder.
    bool saveToFile(const std::string& path) const;

    void visit() override;

private:
    Texture* m_texture = nullptr;  // retained
    Sprite* m_sprite = nullptr;    // retained, not a child
    int m_depth = 0;
};

}  // namespace engine
