/*
 * Keeps a list of observers by name and calls the matching handlers synchronously, in the order
 * they were added. Removing only flags an entry; flagged entries are erased once no post is
 * running, so the index loop of a post in progress stays valid.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(Ref* observer, const std::string& name, Handler handler) {
    // A repeated pair keeps its first handler. Flagged entries don't count, so an observer removed
    // during a post can be added again at once.
    for (const auto& o : m_observers)
        if (o.observer == observer && o.name == name && !o.removed) return;
    m_observers.push_back(Observer{observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(Ref* observer, const std::string& name) {
    for (auto& o : m_observers)
        if (o.observer == observer && o.name == name) o.removed = true;
    if (!m_posting) compact();
}

void NotificationCenter::removeAllObservers(Ref* observer) {
    for (auto& o : m_observers)
        if (o.observer == observer) o.removed = true;
    if (!m_posting) compact();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++m_posting;
    std::size_t n = m_observers.size();  // later additions wait for the next post
    for (std::size_t i = 0; i < n; ++i) {
        if (m_observers[i].removed || m_observers[i].name != name) continue;
        // Copied because the handler may add an observer, which can reallocate the vector under
        // the running function.
        Handler handler = m_observers[i].handler;
        handler(object);
    }
    // Posts nest: an inner one takes the depth from 2 to 1 and leaves erasing to the outer.
    if (--m_posting == 0) compact();
}

void NotificationCenter::compact() {
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [](const Observer& o) { return o.removed; }),
                      m_observers.end());
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& o : m_observers)
        if (o.name == name && !o.removed) ++n;
    return n;
}

}  // namespace engine
