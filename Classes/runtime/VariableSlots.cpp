/*
 * Looks a name up through an ordered list of tables and answers a repeated question from the last
 * hit instead of searching again.
 */
#include "runtime/VariableSlots.h"

namespace runtime {

bool VariableSlotCache::stillValid(engine::Dictionary* const* tables, int count, const std::string& name) const {
    if (m_found < 0 || m_found >= count) return false;
    // Tables after the holder are not compared because the first hit wins: with m_found 1, only
    // tables 0 and 1 must match.
    for (int i = 0; i <= m_found; ++i) {
        if (tables[i] != m_tables[i]) return false;
        if (tables[i] && tables[i]->getStamp() != m_stamps[i]) return false;
    }
    // Same tables, no key added or removed: the place is live; it answers
    // for this name only.
    return m_place->first == name;
}

int VariableSlotCache::find(engine::Dictionary* const* tables, int count, const std::string& name,
                            engine::Dictionary::Handle& place) {
    if (stillValid(tables, count, name)) {
        place = m_place;
        return m_found;
    }
    // Cleared before the search, so a miss remembers nothing and the next call searches again.
    m_found = -1;
    if (count > MAX_TABLES) count = MAX_TABLES;
    for (int i = 0; i < count; ++i) {
        engine::Dictionary* table = tables[i];
        m_tables[i] = table;
        m_stamps[i] = table ? table->getStamp() : 0;
        if (table && !table->empty() && table->find(name, m_place)) {
            m_found = i;
            place = m_place;
            return i;
        }
    }
    return -1;
}

}  // namespace runtime
