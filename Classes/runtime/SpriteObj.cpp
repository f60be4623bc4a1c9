#include "runtime/SpriteObj.h"

#include <cmath>

#include "runtime/Costume.h"

namespace runtime {

SpriteObj* SpriteObj::createFromFile(Sprite* sprite, const std::string& file) {
    return engine::make<SpriteObj>(sprite, file);
}

bool SpriteObj::init(Sprite* sprite, const std::string& file) {
    m_sprite = sprite;
    int width = 0;
    int height = 0;
    if (Costume::readImageSize(file, width, height)) {
        m_width = width;
        m_height = height;
        m_cx = width / 2.0;
        m_cy = height / 2.0;
    }
    return true;
}

void SpriteObj::spriteSetPosition(double x, double y) {
    m_positionX = x;
    m_positionY = y;
}

void SpriteObj::spriteSetRotation(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    // fmod of a value just below 0 can round up to exactly 360.
    if (r >= 360.0) r = 0;
    m_rotation = r;
}

void SpriteObj::spriteSetSpriteImg(Costume* costume) {
    if (!costume) return;
    m_skeletonShown = false;
    int width = 0;
    int height = 0;
    if (costume->getImageSize(width, height)) {
        m_width = width;
        m_height = height;
    }
    m_cx = costume->getCx();
    m_cy = costume->getCy();
}

}  // namespace runtime
