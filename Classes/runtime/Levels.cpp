/*
 * Looks levels up by exact name and names the current one. The index is unsigned, so a level set
 * to -1 becomes a huge number and gives the empty name too.
 */
#include "runtime/Levels.h"

#include "runtime/Sprite.h"

namespace runtime {

WorldState* WorldState::create(engine::Ref* viewerLayer) { return engine::make<WorldState>(viewerLayer); }

void WorldState::setSpriteState(Sprite* sprite) { m_spriteState = sprite; }

WorldState::~WorldState() = default;

int Levels::find(const std::string& name) const {
    for (std::size_t i = 0; i < m_summaries.size(); ++i) {
        if (m_summaries[i].getName() == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Levels::getCurrentName() const {
    return m_current < m_summaries.size() ? m_summaries[m_current].getName() : std::string();
}

}  // namespace runtime
