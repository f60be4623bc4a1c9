#include "runtime/Touching.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"

namespace runtime {
namespace touching {

namespace {

constexpr uint8_t TOP_BITS = 0xF8;
constexpr uint8_t DRAWN_ALPHA = 8;

bool sameByte(uint8_t a, uint8_t b) { return (a & TOP_BITS) == (b & TOP_BITS); }

bool overlaps(const display::Box& a, const display::Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The actor's buffer as an area of the stage: its clipped bounds' whole-pixel
// corner, at the size the buffer was read.
Area areaOf(SpriteObj* obj) {
    Area area;
    const display::Box clipped = obj->spriteGetClippedBounds();
    area.pixels = obj->getBuffer();
    if (!area.pixels) return Area{};
    area.x = static_cast<int>(clipped.x);
    area.y = static_cast<int>(clipped.y);
    area.width = obj->getBufferWidth();
    area.height = obj->getBufferHeight();
    return area;
}

// The actor's pixels and the stage's behind it, trimmed to the rows and
// columns both have; false when either is missing.
template <class Test>
bool againstStage(Sprite* actor, Test test) {
    SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
    Stage* stage = Runtime::sharedInstance()->getStage();
    if (!obj || !stage || !isFinite(obj->spriteGetBounds())) return false;
    const uint8_t* own = obj->getBuffer();
    if (!own) return false;
    const int ownWidth = obj->getBufferWidth(), ownHeight = obj->getBufferHeight();
    int width = 0, height = 0;
    std::vector<uint8_t> behind = stage->getBuffer(actor, &width, &height);
    if (behind.empty() || width != ownWidth || height != ownHeight) return false;
    return test(own, behind.data(), std::size_t(width) * std::size_t(height));
}

}  // namespace

bool isFinite(const display::Box& box) {
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height);
}

bool opaqueOverlap(const Area& a, const Area& b) {
    if (!a.pixels || !b.pixels) return false;
    const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.width, b.x + b.width);
    const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.height, b.y + b.height);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* rowA = a.pixels + (std::size_t(y - a.y) * a.width) * 4;
        const uint8_t* rowB = b.pixels + (std::size_t(y - b.y) * b.width) * 4;
        for (int x = x0; x < x1; ++x) {
            if (rowA[std::size_t(x - a.x) * 4 + 3] && rowB[std::size_t(x - b.x) * 4 + 3]) return true;
        }
    }
    return false;
}

bool sameColor(const uint8_t* pixel, uint32_t rgba) {
    return sameByte(pixel[0], uint8_t(rgba >> 24)) && sameByte(pixel[1], uint8_t(rgba >> 16)) &&
           sameByte(pixel[2], uint8_t(rgba >> 8));
}

bool touchesColor(const uint8_t* actor, const uint8_t* stage, std::size_t count, uint32_t rgba) {
    for (std::size_t i = 0; i < count; ++i, actor += 4, stage += 4) {
        // Where the actor is drawn at all: a blue or green pixel covers as well as a red one.
        if (actor[3] && stage[3] >= DRAWN_ALPHA && sameColor(stage, rgba)) return true;
    }
    return false;
}

bool colorTouchesColor(const uint8_t* actor, const uint8_t* stage, std::size_t count, uint32_t colorA,
                       uint32_t colorB) {
    for (std::size_t i = 0; i < count; ++i, actor += 4, stage += 4) {
        // A transparent pixel is no black (its bytes are all 0).
        if (actor[3] && stage[3] >= DRAWN_ALPHA && sameColor(actor, colorA) && sameColor(stage, colorB)) return true;
    }
    return false;
}

uint32_t hexColor(const std::string& text) {
    // The digits come after the "#": an empty text has none to read.
    if (text.empty()) return 0xFF;
    return uint32_t(Utils::parseHex(text.c_str() + 1)) * 256 + 255;
}

bool spriteTouching(SpriteObj* a, SpriteObj* b) {
    if (!a || !b || a == b) return false;
    if (!a->spriteIsVisible() || !b->spriteIsVisible()) return false;
    const display::Box boxA = a->spriteGetClippedBounds(), boxB = b->spriteGetClippedBounds();
    if (!isFinite(boxA) || !isFinite(boxB) || !overlaps(boxA, boxB)) return false;
    if (!a->spriteIsImage() || !b->spriteIsImage()) return true;
    return opaqueOverlap(areaOf(a), areaOf(b));
}

bool spriteTouchingColor(Sprite* actor, uint32_t rgba) {
    return againstStage(actor, [rgba](const uint8_t* own, const uint8_t* behind, std::size_t count) {
        return touchesColor(own, behind, count, rgba);
    });
}

bool spriteColorTouchingColor(Sprite* actor, uint32_t colorA, uint32_t colorB) {
    return againstStage(actor, [colorA, colorB](const uint8_t* own, const uint8_t* behind, std::size_t count) {
        return colorTouchesColor(own, behind, count, colorA, colorB);
    });
}

}  // namespace touching
}  // namespace runtime
