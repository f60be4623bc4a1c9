#pragma once
// Speech and thought bubbles: where an actor's bubble goes and how each
// shape is drawn. The actors layer calls these from its draw(); they are
// free of the actor model so that shapes and placement can be checked alone.
//
// Coordinates are the actors layer's (y up) unless said otherwise; stage
// boxes are in stage coordinates (y down). Colours are 0xRRGGBBAA.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "runtime/DisplayMath.h"

namespace engine {
class Label;
}

namespace runtime {
namespace bubbles {

// The font the bubbles' text is first laid out in.
extern const char* const BUBBLE_FONT;  // "exo-bold.ttf"
// The width percent that means automatic (25 % of the stage).
constexpr int AUTO_WIDTH = -200;
// Space between the text and the outline, and between actor and bubble.
constexpr float PADDING = 10;
// A bubble is never narrower than this much text.
constexpr float MIN_TEXT_WIDTH = 50;

// What drawing one bubble needs of the actor's bubble style.
struct Paint {
    std::string shape = "rounded";  // "rectangular", "oval", "thought"; anything else is rounded
    uint32_t borderColor = 0x000000FF;
    uint32_t fillColor = 0xFFFFFFFF;
    uint32_t textColor = 0x000000FF;
    int lineWidth = 1;
};

// What laying an actor's text out needs of its bubble style.
struct TextStyle {
    float fontSize = 18;
    std::string fontName = "Helvetica";  // used when the text is re-wrapped at an edge
    int widthPercent = AUTO_WIDTH;
};

// A laid-out bubble: the label (autoreleased, never in the scene), the
// bubble's lower-left corner and the tail's side (−1 left, +1 right, 0 none).
struct Placed {
    engine::Label* label = nullptr;
    engine::Vec2 position;
    int tailSide = 0;
};

// The stage's own message: full width at the top, no tail, not scrolled.
Placed placeStageBubble(const std::string& text, float fontSize, double stageW, double stageH);

// An actor's bubble beside its bounds (stage box), moved by the content
// node's position (the world scroll).
Placed placeActorBubble(const std::string& text, const TextStyle& style, const display::Box& bounds, double stageW,
                        double stageH, const engine::Vec2& contentPosition);

// The outline polygon of a bubble rectangle (lower-left (x, y), w × h) for a
// shape: 4 corners, the 40-point ellipse through the corners (oval and
// thought), or the 45-point rounded rectangle.
std::vector<engine::Vec2> outline(const std::string& shape, float x, float y, float w, float h);

// Draws one bubble and its text under the current transform: the label gets
// the text colour and sits 10 inside the corner at `position`.
void drawBubble(engine::Label* label, const engine::Vec2& position, int tailSide, const Paint& paint);

}  // namespace bubbles
}  // namespace runtime
