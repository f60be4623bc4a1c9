#pragma once
// Textured nodes: sprites and batch nodes.
//
// A sprite shows a rectangle of its texture (pixels, from the top-left) at
// the rectangle's size; its content size is the rectangle's size. Swapping
// the texture keeps the rectangle. Sampling outside the rectangle clamps to
// its edge, so a stretched 1 × 1 picture fills its rectangle evenly.
// Horizontal and vertical flips mirror the texture, never the scale.

#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {

class Texture;

class Sprite : public Node {
public:
    static Sprite* create() { return make<Sprite>(); }
    // A picture through the texture cache and search paths; none when it cannot load.
    static Sprite* create(const std::string& filename) { return make<Sprite>(filename); }
    static Sprite* create(const std::string& filename, const Rect& rect) { return make<Sprite>(filename, rect); }
    static Sprite* createWithTexture(Texture* texture) { return make<Sprite>(texture); }
    static Sprite* createWithTexture(Texture* texture, const Rect& rect) { return make<Sprite>(texture, rect); }
    bool init() override;
    bool init(const std::string& filename);
    bool init(const std::string& filename, const Rect& rect);
    bool init(Texture* texture);                     // the whole texture
    bool init(Texture* texture, const Rect& rect);
    ~Sprite() override;

    // Keeps the rectangle; a sprite without one takes the whole texture.
    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture; }
    // The shown rectangle (pixels from the texture's top-left); sets the content size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }
    void setFlipX(bool flip) { m_flipX = flip; }
    bool isFlipX() const { return m_flipX; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipY() const { return m_flipY; }

    void draw() override;

protected:
    Texture* m_texture = nullptr;  // retained
    Rect m_rect;
    bool m_flipX = false, m_flipY = false;
};

// A plain node that shares one texture with its sprite children.
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& filename) { return make<SpriteBatchNode>(filename); }
    static SpriteBatchNode* createWithTexture(Texture* texture) { return make<SpriteBatchNode>(texture); }
    bool init() override { return true; }
    bool init(const std::string& filename);
    bool init(Texture* texture);
    ~SpriteBatchNode() override;
    Texture* getTexture() const { return m_texture; }
    // A new sprite of this texture showing the rectangle (not yet added).
    Sprite* createSprite(const Rect& rect) const;

private:
    Texture* m_texture = nullptr;  // retained
};

}  // namespace engine
