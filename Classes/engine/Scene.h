#pragma once
// Scenes, layers and colour layers.
//
// A scene or layer is a node that takes the window's design size when made;
// its anchor is (0, 0), so its position is its bottom-left corner.

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create() { return make<Scene>(); }
    bool init() override;
};

class Layer : public Node {
public:
    static Layer* create() { return make<Layer>(); }
    bool init() override;
};

// A solid rectangle of the layer's content size in its colour and opacity.
class LayerColor : public Layer {
public:
    static LayerColor* create() { return make<LayerColor>(); }
    static LayerColor* create(const Color4B& color) { return make<LayerColor>(color); }
    static LayerColor* create(const Color4B& color, float width, float height) {
        return make<LayerColor>(color, width, height);
    }
    bool init() override { return init(Color4B(0, 0, 0, 0)); }
    bool init(const Color4B& color);  // window-sized
    bool init(const Color4B& color, float width, float height);
    void draw() override;
};

}  // namespace engine
