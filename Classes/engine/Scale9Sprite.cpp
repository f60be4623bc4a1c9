/*
 * Draws a stretchable picture as up to nine textured quads, and clips a node's subtree to a
 * rectangle. The sprite keeps its frame and insets in texture pixels and works out the slices
 * afresh on each draw, so a changed content size needs no other update. Both classes work through
 * the Renderer's stacks and leave them balanced.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

Scale9Sprite::~Scale9Sprite() {
    if (m_texture) m_texture->release();
}

bool Scale9Sprite::init() {
    m_anchor = Vec2(0.5f, 0.5f);
    return true;
}

bool Scale9Sprite::init(const std::string& file, const Rect& frame, const Rect& capInsets) {
    Texture* t = TextureCache::instance().addImage(file);
    if (!t) {
        log("not found: %s", file.c_str());
        return false;
    }
    return init(t, frame, capInsets);
}

bool Scale9Sprite::init(Texture* texture, const Rect& frame, const Rect& capInsets) {
    if (!texture) return false;
    init();
    // The reference is given back in the destructor.
    texture->retain();
    m_texture = texture;
    m_frame = frame.isEmpty() ? Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())) : frame;
    // Needs m_frame to be set already, because empty insets are derived from its size: a 30 × 30
    // frame gets a centre of 10 × 10 at (10, 10).
    setCapInsets(capInsets);
    setContentSize(m_frame.size);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    float w = m_frame.size.width, h = m_frame.size.height;
    m_insets = insets.isEmpty() ? Rect(w / 3, h / 3, w / 3, h / 3) : insets;
}

void Scale9Sprite::draw() {
    if (!m_texture) return;
    // Source columns and rows (texture pixels, rows from the top).
    const float sx[4] = {m_frame.getMinX(), m_frame.getMinX() + m_insets.getMinX(),
                         m_frame.getMinX() + m_insets.getMaxX(), m_frame.getMaxX()};
    const float sy[4] = {m_frame.getMinY(), m_frame.getMinY() + m_insets.getMinY(),
                         m_frame.getMinY() + m_insets.getMaxY(), m_frame.getMaxY()};
    // Destination columns and rows (content space, y up: row 0 is the top).
    float left = sx[1] - sx[0], right = sx[3] - sx[2], top = sy[1] - sy[0], bottom = sy[3] - sy[2];
    float W = m_contentSize.width, H = m_contentSize.height;
    // Shrinks the borders only when they don't fit: with left = right = 10 and W = 10, fx is 0.5
    // and dx becomes 0, 5, 5, 10, which leaves no middle column.
    float fx = left + right > W && left + right > 0 ? W / (left + right) : 1;
    float fy = top + bottom > H && top + bottom > 0 ? H / (top + bottom) : 1;
    const float dx[4] = {0, left * fx, std::max(left * fx, W - right * fx), W};
    const float dy[4] = {H, H - top * fy, std::min(H - top * fy, bottom * fy), 0};

    Renderer& r = Renderer::instance();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            Size quad(dx[col + 1] - dx[col], dy[row] - dy[row + 1]);
            if (src.isEmpty() || quad.width <= 0 || quad.height <= 0) continue;
            // drawTexture paints from the origin upwards, so the origin moves to the slice's lower
            // left corner; dy falls as row grows, which makes dy[row + 1] the lower edge.
            r.pushTransform(AffineTransform::translation(dx[col], dy[row + 1]));
            r.drawTexture(m_texture, src, quad, false, false, m_displayedColor, m_displayedOpacity);
            r.popTransform();
        }
    }
}

bool ClippingNode::init(const Rect& region) {
    m_region = region;
    return true;
}

void ClippingNode::visit() {
    if (!m_visible) return;
    if (!m_enabled) {
        Node::visit();
        return;
    }
    Renderer& r = Renderer::instance();
    Rect region = m_region.isEmpty() ? Rect(0, 0, m_contentSize.width, m_contentSize.height) : m_region;
    // The transform is needed only to place the region. The scissor is stored in target pixels, so
    // it outlasts the popTransform and covers the whole visit.
    r.pushTransform(nodeToParentTransform());
    r.pushScissorLocal(region);
    r.popTransform();
    Node::visit();
    r.popScissor();
}

}  // namespace engine
