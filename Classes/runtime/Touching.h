#pragma once
// Whether actors touch each other, or colours of the stage, pixel by pixel.
//
// The plain functions work on pixel areas: R, G, B, A bytes (premultiplied),
// top row first, read from the stage at a whole-pixel corner. They look at
// nothing outside the areas they are given, so the tables in their tests
// can hold any geometry. The actor-level functions read the areas from the
// display objects and the stage.

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/DisplayMath.h"

namespace runtime {

class Sprite;
class SpriteObj;

namespace touching {

struct Area {
    const uint8_t* pixels = nullptr;
    int x = 0, y = 0;           // stage pixel of the first byte
    int width = 0, height = 0;  // pixels
};

// Whether some stage pixel is covered (alpha non-zero) in both areas.
bool opaqueOverlap(const Area& a, const Area& b);

// Two colours are the same when their red, green and blue agree in the top
// five bits.
bool sameColor(const uint8_t* pixel, uint32_t rgba);

// An actor's pixels over the stage's pixels at the same places (both
// width × height, row by row). "touching color": a covered actor pixel lies
// over a drawn stage pixel (alpha of at least 8) of the colour. "color A is
// touching B": a covered actor pixel of colour A lies over a drawn stage
// pixel of colour B.
bool touchesColor(const uint8_t* actor, const uint8_t* stage, std::size_t count, uint32_t rgba);
bool colorTouchesColor(const uint8_t* actor, const uint8_t* stage, std::size_t count, uint32_t colorA,
                       uint32_t colorB);

// "#RRGGBB" as 0xRRGGBBFF: the six characters after the first read as hex
// digits; a shorter or empty text reads as black.
uint32_t hexColor(const std::string& text);

// Whether the bounds are numbers all (a box of NaN or infinity touches nothing).
bool isFinite(const display::Box& box);

// The pixel touch test: both visible, their clipped bounds overlapping; an
// actor that is no picture (a skeleton) touches by its bounds, pictures
// where both are covered.
bool spriteTouching(SpriteObj* a, SpriteObj* b);

// The colour tests of an actor against the stage behind it.
bool spriteTouchingColor(Sprite* actor, uint32_t rgba);
bool spriteColorTouchingColor(Sprite* actor, uint32_t colorA, uint32_t colorB);

}  // namespace touching
}  // namespace runtime
