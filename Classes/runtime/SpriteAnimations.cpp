// The actor's timed animations: adding, stepping and removing them, and the
// done hats that fire when the last animation of a name goes.
#include <set>
#include <string>
#include <vector>

#include "runtime/Animation.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"

namespace runtime {

void Sprite::addAnimation(Animation* animation) {
    if (!animation) return;
    if (animation->isCostumeCycle()) {
        for (std::size_t i = 0; i < m_animations->count();) {
            Animation* running = m_animations->at<Animation>(i);
            if (!running->isCostumeCycle()) {
                ++i;
                continue;
            }
            if (running->getPrefix() == animation->getPrefix()) {
                // The same cycle again: it starts over and lasts as long as
                // the new one asks, under its own name.
                running->restart();
                running->setDuration(animation->getDuration());
                running->setParam(2, 0);
                return;
            }
            // Replaced, which is no end of it: no done hat.
            m_animations->removeObjectAt(i);
        }
    }
    m_animations->addObject(animation);
}

void Sprite::removeAnimation(Animation* animation) {
    engine::RefPtr<Animation> keep(animation);
    std::size_t at = m_animations->indexOfObject(animation);
    if (at == engine::Array::npos) return;
    m_animations->removeObjectAt(at);
    if (getNumAnimations(animation->getName().c_str()) == 0) {
        Runtime::sharedInstance()->triggerAnimationDone(animation->getName().c_str(), this);
    }
}

void Sprite::removeAnimations() {
    std::set<std::string> seen;
    std::vector<std::string> names;
    for (engine::Ref* r : *m_animations) {
        const std::string& name = static_cast<Animation*>(r)->getName();
        if (!name.empty() && seen.insert(name).second) names.push_back(name);
    }
    m_animations->removeAllObjects();
    for (const std::string& name : names) Runtime::sharedInstance()->triggerAnimationDone(name.c_str(), this);
}

void Sprite::clearAnimations() { m_animations->removeAllObjects(); }

void Sprite::animate() {
    // From the last added to the first, so that the first added has the last
    // word on what several of them set; removing the one just stepped leaves
    // the earlier ones where they are.
    for (std::size_t i = m_animations->count(); i-- > 0;) {
        if (i >= m_animations->count()) continue;
        engine::RefPtr<Animation> animation(m_animations->at<Animation>(i));
        if (animation->step(this)) removeAnimation(animation);
    }
}

int Sprite::getNumAnimations(const char* name) const {
    if (!name) return static_cast<int>(m_animations->count());
    int n = 0;
    for (engine::Ref* r : *m_animations) {
        if (static_cast<Animation*>(r)->getName() == name) ++n;
    }
    return n;
}

}  // namespace runtime
