/*
 * Builds textured nodes. The file-name initialisers get a texture from TextureCache and hand it to
 * the texture ones, which end in the overload taking a rectangle. That one sets the anchor, the
 * retained texture and the shown rectangle, whose size becomes the content size. Drawing passes
 * this state to the renderer. The batch node retains one texture and makes sprites from it.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

Sprite::~Sprite() {
    if (m_texture) m_texture->release();
}

bool Sprite::init() {
    m_anchor = Vec2(0.5f, 0.5f);
    return true;
}

bool Sprite::init(const std::string& filename) {
    Texture* t = TextureCache::instance().addImage(filename);
    if (!t) {
        log("not found: %s", filename.c_str());
        return false;
    }
    return init(t);
}

bool Sprite::init(const std::string& filename, const Rect& rect) {
    Texture* t = TextureCache::instance().addImage(filename);
    if (!t) {
        log("not found: %s", filename.c_str());
        return false;
    }
    return init(t, rect);
}

bool Sprite::init(Texture* texture) {
    if (!texture) return false;
    return init(texture, Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

bool Sprite::init(Texture* texture, const Rect& rect) {
    init();
    // On a new sprite setTexture first takes the whole texture as the rectangle; setTextureRect
    // must follow it to put the requested one in place.
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    if (texture == m_texture) return;
    // Read before m_texture changes: only a sprite with neither texture nor rectangle takes the
    // new texture's full size.
    bool hadNone = !m_texture && m_rect.isEmpty();
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    if (hadNone && texture)
        setTextureRect(Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

void Sprite::setTextureRect(const Rect& rect) {
    m_rect = rect;
    setContentSize(rect.size);
}

void Sprite::draw() {
    if (!m_texture) return;
    Renderer::instance().drawTexture(m_texture, m_rect, m_contentSize, m_flipX, m_flipY, m_displayedColor,
                                     m_displayedOpacity);
}

// --- batch node --------------------------------------------------------------

SpriteBatchNode::~SpriteBatchNode() {
    if (m_texture) m_texture->release();
}

bool SpriteBatchNode::init(const std::string& filename) {
    return init(TextureCache::instance().addImage(filename));
}

bool SpriteBatchNode::init(Texture* texture) {
    if (!texture) return false;
    texture->retain();
    m_texture = texture;
    return true;
}

Sprite* SpriteBatchNode::createSprite(const Rect& rect) const { return Sprite::createWithTexture(m_texture, rect); }

}  // namespace engine
