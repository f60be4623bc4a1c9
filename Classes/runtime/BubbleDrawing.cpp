/*
 * Lays a message out as a label, picks its place, and draws the bubble around it. The place
 * functions settle wrapping, corner and tail side; drawBubble takes these, measures the label
 * again, and paints fill, border, tail and text in that order. Between frames only the set of
 * checked font names is kept here. Borders use the engine's current draw colour, so it is set
 * before each one.
 */
#include "runtime/BubbleDrawing.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/DrawPrimitives.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "runtime/Utils.h"

namespace runtime {
namespace bubbles {

const char* const BUBBLE_FONT = "exo-bold.ttf";

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float CORNER = 20;     // rounded corners' radius
constexpr float TAIL_DROP = 20;  // the tail's tip lies this far below the bubble
constexpr unsigned CIRCLE_SEGMENTS = 20;
constexpr float CIRCLE_SQUASH = 0.8f;

// Reads the bytes from the top down, red first, and scales them to 0..1: 0xFF000080 gives (1, 0,
// 0, 0.502).
engine::Color4F colorOf(uint32_t rgba) {
    return engine::Color4F(float((rgba >> 24) & 0xFF) / 255.f, float((rgba >> 16) & 0xFF) / 255.f,
                           float((rgba >> 8) & 0xFF) / 255.f, float(rgba & 0xFF) / 255.f);
}

void useColor(uint32_t rgba) {
    engine::Color4F c = colorOf(rgba);
    engine::DrawPrimitives::setDrawColor4F(c.r, c.g, c.b, c.a);
}

// Bubbles are laid out anew in every frame: a font file the app lacks is
// reported once, not in every frame (the label falls back to its default).
void reportMissingFont(const std::string& font) {
    static std::set<std::string> reported;
    // The length test also keeps size() - 4 from wrapping below zero on short names.
    const bool isFile = font.size() > 4 && font.compare(font.size() - 4, 4, ".ttf") == 0;
    if (!isFile || reported.count(font)) return;
    engine::FileUtils& files = engine::FileUtils::instance();
    const bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    const bool exists = files.isFileExist(font);
    files.setPopupNotify(notify);
    if (!exists) engine::log("bubble font not found: %s", font.c_str());
    // Fonts that were found are remembered too, so each name is looked up once.
    reported.insert(font);
}

// A wrapWidth of 0 or less means no wrapping, so callers that clamp a negative width to 0 get
// unwrapped text.
engine::Label* layout(const std::string& text, const std::string& font, float size, float wrapWidth) {
    reportMissingFont(font);
    engine::FileUtils& files = engine::FileUtils::instance();
    const bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    engine::Label* label = wrapWidth <= 0
                               ? engine::Label::create(text, font, size)
                               : engine::Label::create(text, font, size, wrapWidth, engine::TextAlignment::CENTER);
    files.setPopupNotify(notify);
    return label;
}

// Fill, then outline: the polygon in the fill colour and its closed outline in the border colour.
void fillAndOutline(const std::vector<engine::Vec2>& points, const Paint& paint) {
    engine::DrawPrimitives::drawSolidPoly(points.data(), points.size(), colorOf(paint.fillColor));
    useColor(paint.borderColor);
    engine::DrawPrimitives::drawPoly(points.data(), points.size(), true);
}

// A tail that meets the outline: the triangle filled (1 inside the edge, so
// the outline there is covered), then its two open sides.
void drawTail(const engine::Vec2& a, const engine::Vec2& tip, const engine::Vec2& b, const Paint& paint) {
    engine::Vec2 triangle[3] = {engine::Vec2(a.x, a.y + 1), tip, engine::Vec2(b.x, b.y + 1)};
    engine::DrawPrimitives::drawSolidPoly(triangle, 3, colorOf(paint.fillColor));
    useColor(paint.borderColor);
    engine::Vec2 line[3] = {a, tip, b};
    engine::DrawPrimitives::drawPoly(line, 3, false);
}

void drawThoughtCircle(const engine::Vec2& centre, float radius, const Paint& paint) {
    engine::Color4F fill = colorOf(paint.fillColor);
    // drawSolidCircle is given no colour, so the fill must be the current draw colour until the
    // border's turn.
    engine::DrawPrimitives::setDrawColor4F(fill.r, fill.g, fill.b, fill.a);
    engine::DrawPrimitives::drawSolidCircle(centre, radius, 0, CIRCLE_SEGMENTS, 1, CIRCLE_SQUASH);
    useColor(paint.borderColor);
    engine::DrawPrimitives::drawCircle(centre, radius, 0, CIRCLE_SEGMENTS, false, 1, CIRCLE_SQUASH);
}

// Adds ten points clockwise, 9 degrees apart. The end of the quarter turn is left out: from 90 the
// last point lies at 9 degrees, and the caller's next point continues the outline.
void appendArc(std::vector<engine::Vec2>& points, float cx, float cy, float fromDeg) {
    for (int i = 0; i < 10; ++i) {
        float a = (fromDeg - 9.f * float(i)) * PI / 180.f;
        points.emplace_back(cx + CORNER * std::cos(a), cy + CORNER * std::sin(a));
    }
}

}  // namespace

std::vector<engine::Vec2> outline(const std::string& shape, float x, float y, float w, float h) {
    std::vector<engine::Vec2> points;
    if (shape == "rectangular") {
        points = {engine::Vec2(x, y + h), engine::Vec2(x + w, y + h), engine::Vec2(x + w, y), engine::Vec2(x, y)};
    } else if (shape == "oval" || shape == "thought") {
        // The ellipse through the rectangle's corners.
        float cx = x + w / 2, cy = y + h / 2, a = w / std::sqrt(2.f), b = h / std::sqrt(2.f);
        // The corners lie on the curve because (w/2)²/a² and (h/2)²/b² are 1/2 each. Points run
        // counter-clockwise in 9 degree steps from the rightmost, so index 30 is the bottom;
        // drawBubble picks its tail points by index and depends on this order.
        for (int i = 0; i < 40; ++i) {
            float t = float(i) * PI / 20.f;
            points.emplace_back(cx + a * std::cos(t), cy + b * std::sin(t));
        }
    } else {
        // Runs clockwise from the left end of the top edge. Each arc begins on the point added
        // just before it, so that point occurs twice.
        points.emplace_back(x + CORNER, y + h);
        points.emplace_back(x + w - CORNER, y + h);
        appendArc(points, x + w - CORNER, y + h - CORNER, 90);
        points.emplace_back(x + w, y + CORNER);
        appendArc(points, x + w - CORNER, y + CORNER, 0);
        points.emplace_back(x + CORNER, y);
        appendArc(points, x + CORNER, y + CORNER, -90);
        points.emplace_back(x, y + h - CORNER);
        appendArc(points, x + CORNER, y + h - CORNER, 180);
    }
    return points;
}

void drawBubble(engine::Label* label, const engine::Vec2& position, int tailSide, const Paint& paint) {
    if (!label) return;
    const engine::Size text = label->getContentSize();
    const float x = position.x, y = position.y;
    // Text 30 wide and 20 high gives a bubble of 70 by 40: the minimum applies before the padding
    // is added.
    const float w = std::max(text.width, MIN_TEXT_WIDTH) + 2 * PADDING;
    const float h = text.height + 2 * PADDING;

    // Each cast keeps the low eight bits of its shift; the alpha byte of textColor is not used.
    label->setColor(engine::Color3B(uint8_t(paint.textColor >> 24), uint8_t(paint.textColor >> 16),
                                    uint8_t(paint.textColor >> 8)));
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(x + PADDING, y + PADDING);

    engine::DrawPrimitives::setLineWidth(float(paint.lineWidth));
    engine::DrawPrimitives::setPointSize(float(paint.lineWidth));
    const std::vector<engine::Vec2> points = outline(paint.shape, x, y, w, h);
    fillAndOutline(points, paint);

    const engine::Vec2 leftTip(x, y - TAIL_DROP), rightTip(x + w, y - TAIL_DROP);
    if (paint.shape == "oval") {
        // These points lie at 252 and 234 degrees, lower left; 32 and 34 mirror them on the right.
        if (tailSide < 0) drawTail(points[28], leftTip, points[26], paint);
        else if (tailSide > 0) drawTail(points[32], rightTip, points[34], paint);
    } else if (paint.shape == "thought") {
        if (tailSide != 0) {
            // Points 25 and 35 are the rectangle's lower corners, so on the left the circles are
            // centred at about (x, y - 6.7) and (x, y - 20).
            const engine::Vec2& from = tailSide < 0 ? points[25] : points[35];
            const engine::Vec2& tip = tailSide < 0 ? leftTip : rightTip;
            drawThoughtCircle(engine::Vec2(from.x + (tip.x - from.x) / 3, from.y + (tip.y - from.y) / 3), 8, paint);
            drawThoughtCircle(tip, 5, paint);
        }
    } else if (tailSide < 0) {
        drawTail(engine::Vec2(x + 40, y), leftTip, engine::Vec2(x + 20, y), paint);
    } else if (tailSide > 0) {
        drawTail(engine::Vec2(x + w - 40, y), rightTip, engine::Vec2(x + w - 20, y), paint);
    }

    // The label is in no scene, so it is drawn by hand, last, to lie over the fill.
    label->visit();
}

Placed placeStageBubble(const std::string& text, float fontSize, double stageW, double stageH) {
    Placed placed;
    placed.label = layout(text, BUBBLE_FONT, fontSize, std::max(0.f, float(stageW) - 2 * PADDING));
    // The bubble's top edge meets the stage's top: stage height 360 and text height 40 give y =
    // 300.
    placed.position = engine::Vec2(0, float(stageH) - placed.label->getContentSize().height - 2 * PADDING);
    return placed;
}

Placed placeActorBubble(const std::string& text, const TextStyle& style, const display::Box& bounds, double stageW,
                        double stageH, const engine::Vec2& contentPosition) {
    const float W = float(stageW), H = float(stageH);
    const float maxW = style.widthPercent == AUTO_WIDTH ? W * 0.25f : W * float(style.widthPercent) / 100.f;
    Placed placed;
    // Unwrapped first, to learn the text's natural width.
    engine::Label* label = layout(text, BUBBLE_FONT, style.fontSize, 0);
    if (label->getContentSize().width > maxW)
        label = layout(text, BUBBLE_FONT, style.fontSize, std::max(0.f, maxW - 2 * PADDING));

    const float bx = float(bounds.x), by = float(bounds.y), bw = float(bounds.width);
    const float rightRoom = W - (bx + bw);
    // First choice is the actor's right side; H - by turns the box's y-down value into y up.
    engine::Vec2 pos(bx + bw + PADDING, H - by);
    float labelW = label->getContentSize().width;
    // With W 480, bx 400, bw 50 and labelW 100, the needed 120 exceeds the 30 on the right but
    // fits the 390 on the left, so pos.x becomes 290.
    if (labelW + 2 * PADDING > rightRoom) {
        const float leftX = bx - PADDING;
        if (labelW + 2 * PADDING <= leftX) {
            pos.x = leftX - labelW;
        } else {
            // Neither side has room: wrap again to fit the wider side.
            float available;
            if (leftX > rightRoom) {
                available = std::min(leftX - 2 * PADDING, maxW);
                pos.x = leftX - labelW;
            } else {
                available = rightRoom - 2 * PADDING;
            }
            label = layout(text, Utils::mapFont(style.fontName), style.fontSize,
                           std::max(0.f, available - 2 * PADDING));
        }
    }
    const engine::Size size = label->getContentSize();
    // Keeps the top edge within the stage. The scroll is added afterwards, since H and pos are
    // still unscrolled here.
    if (pos.y + size.height + 2 * PADDING > H) pos.y = H - size.height - 2 * PADDING;
    pos.x += contentPosition.x;
    pos.y += contentPosition.y;

    placed.label = label;
    placed.position = pos;
    // Compares the centres of actor and text, both with the scroll included; equal centres give a
    // right tail.
    placed.tailSide = (bx + contentPosition.x + bw / 2) < (pos.x + size.width / 2) ? -1 : 1;
    return placed;
}

}  // namespace bubbles
}  // namespace runtime
