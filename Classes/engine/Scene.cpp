/*
 * Sizes scenes and layers to the Director's window size and fills a coloured layer's content
 * rectangle through Cairo.
 */
#include "engine/Scene.h"

#include "engine/CairoCanvas.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

bool Scene::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

bool Layer::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

bool LayerColor::init(const Color4B& color) {
    Size win = Director::instance().getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    setContentSize(Size(width, height));
    m_color = Color3B(color.r, color.g, color.b);
    // Alpha becomes the node's opacity, kept apart from the colour; draw() uses the displayed
    // values of both.
    m_opacity = color.a;
    return true;
}

void LayerColor::draw() {
    // Counted before the checks, so an invisible layer still adds to the draw count.
    Renderer::instance().countDraw();
    if (m_displayedOpacity == 0 || m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
    cairo_t* cr = detail::beginCairo();
    if (!cr) return;
    cairo_rectangle(cr, 0, 0, m_contentSize.width, m_contentSize.height);
    // Cairo takes colour that isn't premultiplied here, in 0..1, hence the plain division by 255.
    cairo_set_source_rgba(cr, m_displayedColor.r / 255.0, m_displayedColor.g / 255.0, m_displayedColor.b / 255.0,
                          m_displayedOpacity / 255.0);
    cairo_fill(cr);
    detail::endCairo(cr);
}

}  // namespace engine
