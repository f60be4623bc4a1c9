/*
 * Keeps a stage watcher's text, number and box, draws them, and turns touches on a slider bar into
 * writes to the variable. Changes that affect the box only mark the layout dirty; computeSize then
 * runs once, when a visit, a touch or a getter next needs the geometry. A drag does not touch the
 * watcher's own value: slideTo writes the variable, and the new number comes back through update.
 */
#include "runtime/Watcher.h"

#include <algorithm>
#include <cmath>

#include "engine/DrawPrimitives.h"
#include "engine/Label.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

namespace {

constexpr float NAME_X = 3;
constexpr float NAME_Y = -15;
constexpr float VALUE_Y = -16;
constexpr float BOTTOM = -18;
constexpr float SLIDER_BOTTOM = -28;
constexpr float MIN_VALUE_WIDTH = 40;
// How far from the bar a touch still takes the knob.
constexpr float GRAB_MARGIN = 6;

engine::Label* makeLabel(const engine::Color3B& color) {
    engine::Label* label = engine::Label::create("   ", engine::Label::DEFAULT_FONT, Watcher::FONT_SIZE);
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setColor(color);
    return label;
}

// Takes red from the top byte, down to alpha in the lowest: 0x3C78D8FF gives red 60/255, about
// 0.24. With opaque set, the alpha byte is ignored.
engine::Color4F colorOf(uint32_t rgba, bool opaque) {
    return engine::Color4F(float(rgba >> 24) / 255, float((rgba >> 16) & 255) / 255, float((rgba >> 8) & 255) / 255,
                           opaque ? 1.0f : float(rgba & 255) / 255);
}

// One decimal, as a number watcher shows it; a number too large for that keeps its value.
double toTenth(double v) {
    // 2.36 becomes 23.6, then 24, then 2.4. Near the top of the double range v * 10 overflows to
    // infinity, and v is returned as it came.
    double scaled = std::round(v * 10);
    return std::isfinite(scaled) ? scaled / 10 : v;
}

}  // namespace

bool Watcher::init() {
    if (!engine::Node::init()) return false;
    setAnchorPoint(engine::Vec2(0, 0));
    m_nameLabel = makeLabel(engine::Color3B(0, 0, 0));
    m_valueLabel = makeLabel(engine::Color3B(255, 255, 255));
    addChild(m_nameLabel);
    addChild(m_valueLabel);
    return true;
}

Watcher::~Watcher() {
    if (m_touchRegistered) engine::TouchDispatcher::instance().removeDelegate(this);
    if (m_sprite) m_sprite->release();
}

void Watcher::setName(const std::string& name) {
    m_name = name;
    m_layoutDirty = true;
}

void Watcher::setLabel(const std::string& label) {
    if (label == m_label) return;
    m_label = label;
    m_layoutDirty = true;
}

void Watcher::setFunc(const StepInfo* func) {
    m_func = func;
    m_layoutDirty = true;
}

void Watcher::setSprite(Sprite* sprite) {
    // Retained before the old one is released, so setting the same sprite again cannot free it in
    // between.
    if (sprite) sprite->retain();
    if (m_sprite) m_sprite->release();
    m_sprite = sprite;
}

void Watcher::setType(int type) {
    if (type < WATCHER_NORMAL || type > WATCHER_VALUE_ONLY) return;
    m_type = type;
    m_layoutDirty = true;
}

void Watcher::setSliderRange(double min, double max) {
    // A reversed or unreadable range would put the knob off the bar.
    if (!std::isfinite(min) || !std::isfinite(max) || min > max) return;
    m_min = min;
    m_max = max;
    m_layoutDirty = true;
}

// ------------------------------------------------------------- placing

void Watcher::watcherSetPosition(const engine::Vec2& stagePoint) {
    m_stagePosition = stagePoint;
    m_placed = true;
    // Without a stage the height counts as 0; m_stagePosition is kept, so a later
    // updateNodePosition puts the node right.
    Stage* stage = Runtime::hasSharedInstance() ? Runtime::sharedInstance()->getStage() : nullptr;
    updateNodePosition(stage ? stage->getHeight() : 0);
}

void Watcher::updateNodePosition(double stageHeight) {
    // Turns y down into y up: on a stage 360 high, a point at y 100 lands at 260.
    setPosition(m_stagePosition.x, float(stageHeight - m_stagePosition.y));
}

// -------------------------------------------------------------- values

void Watcher::update(BlockValue* value) {
    const bool missing = !value || value->isNil();
    double number = 0;
    std::string text;
    if (m_type == WATCHER_SLIDER) {
        number = missing ? 0 : value->getDouble();
        // NaN is tested first because min and max would pass it through. In a range of 0 to 100,
        // 130 becomes 100.
        number = std::isnan(number) ? m_min : std::min(std::max(number, m_min), m_max);
        text = BlockValue::formatDouble(number);
    } else if (missing) {
        text = "0";
    } else if (value->isNumber()) {
        number = toTenth(value->getDouble());
        text = BlockValue::formatDouble(number);
    } else {
        text = value->getStdString();
        number = value->getDouble();
    }
    // Stored before the early return, since the knob is placed from m_value without needing a new
    // layout.
    m_value = number;
    if (text == m_valueText) return;
    m_valueText = std::move(text);
    m_layoutDirty = true;
}

void Watcher::computeSize() {
    if (!m_nameLabel) return;  // before init
    m_layoutDirty = false;
    const float bottom = m_type == WATCHER_SLIDER ? SLIDER_BOTTOM : BOTTOM;
    m_nameLabel->setPosition(NAME_X, NAME_Y);
    if (m_nameLabel->getString() != m_label) m_nameLabel->setString(m_label);
    m_nameLabel->setVisible(m_type != WATCHER_VALUE_ONLY);
    m_labelWidth = m_type == WATCHER_VALUE_ONLY ? 0 : m_nameLabel->getContentSize().width;
    if (m_valueLabel->getString() != m_valueText) m_valueLabel->setString(m_valueText);
    const float textWidth = m_valueLabel->getContentSize().width;
    // With a label 50 wide and text 20 wide, the value box takes the minimum 40 and runs from 56
    // to 96, the text starts at 66, and the whole box is 99 wide.
    m_valueWidth = std::max(textWidth + 6, MIN_VALUE_WIDTH);
    m_boxRect = {engine::Vec2(0, 0), engine::Vec2(m_labelWidth + m_valueWidth + 9, bottom)};
    const float valueLeft = m_labelWidth + 6;
    m_valueRect = {engine::Vec2(valueLeft, -2), engine::Vec2(valueLeft + m_valueWidth, -16)};
    m_valueLabel->setPosition(valueLeft + (m_valueWidth - textWidth) / 2, VALUE_Y);
    // The content size is positive although the box extends to negative y: 18 high, or 28 with a
    // slider.
    setContentSize(engine::Size(m_boxRect.to.x, -bottom));
}

// ------------------------------------------------------------- drawing

float Watcher::sliderLength() const { return m_labelWidth + m_valueWidth - 7; }

engine::Vec2 Watcher::getKnobPosition() {
    layOut();
    // An empty range (or a value outside it) keeps the knob on the bar.
    double share = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    share = std::isnan(share) ? 0 : std::min(std::max(share, 0.0), 1.0);
    return engine::Vec2(SLIDER_X + float(sliderLength() * share), SLIDER_Y);
}

void Watcher::visit() {
    // Done before the children are visited, so both labels are drawn with their new text and place
    // in the same frame.
    layOut();
    engine::Node::visit();
}

void Watcher::draw() {
    using engine::DrawPrimitives;
    // Line width and point size are shared drawing state, so they are saved here and put back at
    // the end.
    const float lineWidth = DrawPrimitives::getLineWidth();
    const float pointSize = DrawPrimitives::getPointSize();
    if (m_type == WATCHER_VALUE_ONLY) {
        DrawPrimitives::drawSolidRect(m_boxRect.from, m_boxRect.to, colorOf(m_color, false));
    } else {
        DrawPrimitives::drawSolidRect(m_boxRect.from, m_boxRect.to, engine::Color4F(0.8f, 0.8f, 0.8f, 1));
        DrawPrimitives::drawSolidRect(m_valueRect.from, m_valueRect.to, colorOf(m_color, true));
        DrawPrimitives::setDrawColor4B(238, 238, 238, 255);
        DrawPrimitives::setLineWidth(1);
        DrawPrimitives::drawRect(m_valueRect.from, m_valueRect.to);
    }
    if (m_type == WATCHER_SLIDER) {
        DrawPrimitives::setDrawColor4B(119, 119, 119, 255);
        DrawPrimitives::setLineWidth(2);
        DrawPrimitives::drawLine(engine::Vec2(SLIDER_X, SLIDER_Y), engine::Vec2(SLIDER_X + sliderLength(), SLIDER_Y));
        DrawPrimitives::setDrawColor4B(0, 0, 0, 255);
        DrawPrimitives::setPointSize(8);
        DrawPrimitives::drawPoint(getKnobPosition());
    }
    DrawPrimitives::setLineWidth(lineWidth);
    DrawPrimitives::setPointSize(pointSize);
}

// ------------------------------------------------------------- the slider

void Watcher::onEnter() {
    engine::Node::onEnter();
    // Before the actors layer (which claims every touch on the stage).
    engine::TouchDispatcher::instance().addTargetedDelegate(this, engine::TouchDispatcher::ACTORS_PRIORITY - 1, true);
    m_touchRegistered = true;
}

void Watcher::onExit() {
    if (m_touchRegistered) engine::TouchDispatcher::instance().removeDelegate(this);
    m_touchRegistered = false;
    engine::Node::onExit();
}

bool Watcher::touchBegan(engine::Touch* touch) {
    // A reporter row other than valueVar has no variable to set, so its slider is shown but cannot
    // be dragged.
    if (m_type != WATCHER_SLIDER || m_name.empty() || (m_func && m_func->function != valueVar)) return false;
    if (!engine::isVisibleInTree(this) || !Runtime::hasSharedInstance() ||
        !Runtime::sharedInstance()->isInteractionsEnabled()) {
        return false;
    }
    // sliderLength reads the label and value widths without laying out, so they must be fresh
    // before the bar is tested.
    layOut();
    const engine::Vec2 p = touch->getLocationInNode(this);
    if (p.x < SLIDER_X - GRAB_MARGIN || p.x > SLIDER_X + sliderLength() + GRAB_MARGIN) return false;
    if (p.y < SLIDER_Y - GRAB_MARGIN || p.y > SLIDER_Y + GRAB_MARGIN) return false;
    slideTo(p.x);
    return true;
}

// Not tested against the bar again: once claimed, a drag may leave it, and slideTo holds the value
// at the nearer end.
void Watcher::touchMoved(engine::Touch* touch) { slideTo(touch->getLocationInNode(this).x); }

void Watcher::touchEnded(engine::Touch* touch) { slideTo(touch->getLocationInNode(this).x); }

void Watcher::slideTo(float x) {
    layOut();
    const float length = sliderLength();
    // At x 49.5 on a bar 83 long the share is 0.5, which is 50 in a range of 0 to 100.
    double share = length > 0 ? (x - SLIDER_X) / length : 0;
    share = std::min(std::max(share, 0.0), 1.0);
    double value = m_min + share * (m_max - m_min);
    // Rounded before the clamp below, since rounding can leave the range: with a minimum of 0.4,
    // the left end rounds to 0 and is brought back to 0.4.
    if (!m_allowFraction) value = std::round(value);
    // The variable's own setter refreshes this watcher.
    _blockVarSet(m_name, m_sprite, BlockValue::createDouble(std::min(std::max(value, m_min), m_max)));
}

}  // namespace runtime
