#include "runtime/Watcher.h"

#include "runtime/BlockValue.h"
#include "runtime/Sprite.h"

namespace runtime {

Watcher::~Watcher() {
    if (m_sprite) m_sprite->release();
}

void Watcher::setSprite(Sprite* sprite) {
    if (sprite) sprite->retain();
    if (m_sprite) m_sprite->release();
    m_sprite = sprite;
}

void Watcher::update(BlockValue* value) {
    if (!value) value = BlockValue::getNil();
    m_valueText = value->getStdString();
    m_value = value->getDouble();
}

}  // namespace runtime
