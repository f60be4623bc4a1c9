#pragma once
// Nine-slice sprites and the rectangle clipping node.

#include <string>

#include "engine/Node.h"

namespace engine {

class Texture;

// A frame (a rectangle of a texture) cut into nine parts by its stretchable
// centre (cap insets, relative to the frame's top-left): corners keep their
// size, edges stretch one way, the centre both, to fill the content size.
// An empty centre means the middle third. The content size starts at the
// frame's size; when it is smaller than the corners they shrink to fit.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create(const std::string& file) { return make<Scale9Sprite>(file, Rect(), Rect()); }
    static Scale9Sprite* create(const std::string& file, const Rect& frame, const Rect& capInsets) {
        return make<Scale9Sprite>(file, frame, capInsets);
    }
    static Scale9Sprite* createWithTexture(Texture* texture, const Rect& frame, const Rect& capInsets) {
        return make<Scale9Sprite>(texture, frame, capInsets);
    }
    bool init() override;
    // An empty frame takes the whole picture.
    bool init(const std::string& file, const Rect& frame, const Rect& capInsets);
    bool init(Texture* texture, const Rect& frame, const Rect& capInsets);
    ~Scale9Sprite() override;

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return m_contentSize; }
    Size getOriginalSize() const { return m_frame.size; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_insets; }
    Texture* getTexture() const { return m_texture; }

    void draw() override;

private:
    Texture* m_texture = nullptr;  // retained
    Rect m_frame;
    Rect m_insets;
};

// Draws its children clipped to a rectangle of its content space (the
// rectangle's bounding box on the target when the node is rotated). An
// empty region means the node's content size.
class ClippingNode : public Node {
public:
    static ClippingNode* create() { return make<ClippingNode>(Rect()); }
    static ClippingNode* create(const Rect& region) { return make<ClippingNode>(region); }
    bool init() override { return true; }
    bool init(const Rect& region);
    void setClippingRegion(const Rect& region) { m_region = region; }
    const Rect& getClippingRegion() const { return m_region; }
    void setClippingEnabled(bool on) { m_enabled = on; }
    bool isClippingEnabled() const { return m_enabled; }

    void visit() override;

private:
    Rect m_region;
    bool m_enabled = true;
};

}  // namespace engine
