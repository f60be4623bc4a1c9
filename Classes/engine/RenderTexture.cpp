/*
 * Draws into an off-screen texture and shows the result through a sprite. begin() and end() push
 * and pop the texture on the renderer's target stack, and m_depth counts the begins still open, so
 * calls must pair and nest. The sprite stays outside the child list and is visited separately,
 * before the children.
 */
#include "engine/RenderTexture.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {

RenderTexture::~RenderTexture() {
    Renderer& r = Renderer::instance();
    // A target dropped while begun must not stay current.
    while (m_depth > 0 && r.getCurrentTarget() == m_texture) {
        r.popTarget();
        --m_depth;
    }
    if (m_sprite) m_sprite->release();
    if (m_texture) m_texture->release();
}

bool RenderTexture::init(int width, int height) {
    if (width < 1 || height < 1) return false;
    m_texture = Texture::createEmpty(width, height);
    if (!m_texture) return false;
    m_texture->retain();
    m_texture->setFlipped(true);
    m_sprite = Sprite::createWithTexture(m_texture);
    m_sprite->retain();
    m_sprite->setFlipY(true);  // upright on screen
    return true;
}

void RenderTexture::begin() {
    Renderer::instance().pushTarget(m_texture);
    ++m_depth;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    Renderer::instance().clear(Color4F(r, g, b, a));
}

void RenderTexture::end() {
    if (m_depth <= 0) {
        log("render target: end without begin");
        return;
    }
    Renderer& r = Renderer::instance();
    // Popping now would drop someone else's target. m_depth is left alone, so end() can still
    // succeed once this texture is current again.
    if (r.getCurrentTarget() != m_texture) {
        log("render target: end while another target is current");
        return;
    }
    r.popTarget();
    --m_depth;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    Renderer& renderer = Renderer::instance();
    // Bypasses m_depth because the push is undone right here, which leaves an open begin()
    // undisturbed.
    renderer.pushTarget(m_texture);
    renderer.clear(Color4F(r, g, b, a));
    renderer.popTarget();
}

int RenderTexture::getWidth() const { return m_texture->getPixelsWide(); }

int RenderTexture::getHeight() const { return m_texture->getPixelsHigh(); }

std::vector<uint8_t> RenderTexture::readPixels(int x, int y, int w, int h) const {
    return m_texture->readPixels(x, y, w, h);
}

bool RenderTexture::saveToFile(const std::string& path) const {
    // No separator is inserted: "a.png" is appended directly to the writable path, while
    // "/x/a.png" is used unchanged.
    std::string full = !path.empty() && path[0] == '/' ? path : FileUtils::instance().getWritablePath() + path;
    return m_texture->saveToPNG(full);
}

void RenderTexture::visit() {
    if (!m_visible) return;
    // Must come before the sprite and children are visited, since they derive their displayed
    // values from this node's.
    updateDisplayedColorAndOpacity();
    Renderer& r = Renderer::instance();
    r.pushTransform(nodeToParentTransform());
    // The picture, centred on the node's origin, then any children.
    m_sprite->m_parent = this;
    m_sprite->visit();
    // The parent link lasts only for the visit; a sprite retained elsewhere would otherwise keep
    // pointing at this node after its destruction.
    m_sprite->m_parent = nullptr;
    draw();
    // Takes the full range, so even children with z < 0 are drawn over the picture.
    visitChildren(0, m_children.size());
    r.popTransform();
}

}  // namespace engine
