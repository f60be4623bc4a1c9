/*
 * Sizes a plate around a caption and draws it as a filled polygon. init makes the label and
 * derives the plate's size from it; setWidth changes the width and centres the label again, and
 * draw builds the outline from the current size on each call.
 */
#include "widget/SystemButton.h"

#include <cmath>
#include <vector>

#include "engine/DrawPrimitives.h"
#include "engine/Label.h"
#include "util/RenderConstants.h"

using engine::Size;
using engine::Vec2;

bool SystemButton::init(int kind, const std::string& caption, const std::string& font, float fontSize,
                        const engine::Color3B& textColor, engine::MenuCallback callback) {
    if (!MenuItem::init(std::move(callback))) return false;
    m_kind = kind;
    m_label = engine::Label::create(caption, font, fontSize);
    if (!m_label) return false;
    m_label->setColor(textColor);
    m_label->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(m_label);
    setCascadeOpacityEnabled(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    const float m = RenderConstants::getMultiplier();
    const Size text = m_label->getContentSize();
    // A caption of 100 × 30 with m = 2 gives a plate of 196 × 70.
    setContentSize(Size(text.width + 48 * m, text.height + 20 * m));
    // The width doesn't change here; the call is what first centres the label, and it needs the
    // height set above.
    setWidth(getContentSize().width);
    return true;
}

const std::string& SystemButton::getCaption() const { return m_label->getString(); }

void SystemButton::setWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
    m_label->setPosition(width / 2, getContentSize().height / 2);
}

void SystemButton::draw() {
    engine::Color4F plate;
    switch (m_kind) {
        case KIND_CONFIRM: plate = engine::Color4F(0.17f, 0.71f, 0.45f, 1); break;
        case KIND_CANCEL: plate = engine::Color4F(0.88f, 0.35f, 0.31f, 1); break;
        default: plate = engine::Color4F(0.55f, 0.58f, 0.62f, 1); break;
    }
    if (isSelected()) {
        plate.r *= 0.75f;
        plate.g *= 0.75f;
        plate.b *= 0.75f;
    }
    // The plate is drawn directly, so the node's opacity has to be applied by hand: 51 of 255
    // gives an alpha of 0.2.
    plate.a *= getDisplayedOpacity() / 255.f;
    // A rounded rectangle: corner arcs of a quarter of the height.
    const Size size = getContentSize();
    // Taking the smaller side keeps the arcs from overlapping on a plate narrower than it is high.
    // At 196 × 70 the radius is 17.5.
    const float r = std::min(size.height, size.width) / 4;
    // The order must match the angles below: corner 0 sweeps 0 to 90 degrees at the top right,
    // corner 1 90 to 180 at the top left, and so on anticlockwise.
    const Vec2 centres[4] = {Vec2(size.width - r, size.height - r), Vec2(r, size.height - r), Vec2(r, r),
                             Vec2(size.width - r, r)};
    std::vector<Vec2> points;
    const int steps = 6;
    for (int corner = 0; corner < 4; ++corner) {
        // Both ends of each arc are included, giving 4 × 7 = 28 points; the straight sides join
        // one arc's end to the next one's start.
        for (int i = 0; i <= steps; ++i) {
            const float angle = float(M_PI) / 2 * (corner + float(i) / steps);
            points.emplace_back(centres[corner].x + r * std::cos(angle), centres[corner].y + r * std::sin(angle));
        }
    }
    engine::DrawPrimitives::drawSolidPoly(points.data(), points.size(), plate);
}
