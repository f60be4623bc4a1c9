/*
 * Holds the blocked ids as a list in memory and mirrors them in one preference string. Each change
 * rewrites that whole string from this instance's list, so changes another instance saved after
 * this one loaded are lost.
 */
#include "data/BlockedProjects.h"

#include <algorithm>

#include "data/Prefs.h"
#include "runtime/Utils.h"

namespace data {

BlockedProjects::BlockedProjects() { loadAndDeserialize(); }

void BlockedProjects::loadAndDeserialize() {
    m_raw = Prefs::prefs()->getValue(Prefs::PUBLISHED_BLOCKED, "");
    std::list<std::string> pieces;
    runtime::Utils::split(m_raw, pieces, ",");
    // An empty text (no project blocked yet) is no id, not one empty id.
    pieces.remove(std::string());
    m_ids.swap(pieces);
}

bool BlockedProjects::isBlocked(const std::string& id) const {
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

bool BlockedProjects::block(const std::string& id) {
    // An id must not contain a comma, or the next load splits it in two.
    m_ids.push_back(id);
    // With 15 ids held, the new one makes 16 and the front one goes.
    if (m_ids.size() > MAX_BLOCKED_PROJECTS) m_ids.pop_front();
    return serializeAndPersist();
}

bool BlockedProjects::clear() {
    m_ids.clear();
    return serializeAndPersist();
}

bool BlockedProjects::serializeAndPersist() {
    m_raw.clear();
    runtime::Utils::join(m_ids, ",", m_raw);
    return Prefs::prefs()->setValue(Prefs::PUBLISHED_BLOCKED, m_raw, false, true);
}

}  // namespace data
