#pragma once
// Where a variable block found its variable the last time it ran.
//
// A variable is looked up by name through a list of tables in a fixed order
// (the script's, the procedure's, the actor's, the stage's, ...): the first
// table holding the name has it. The cache keeps that list as it was seen,
// each table with its stamp, and the member's place in the holding table.
// While every table up to that one is the same object with the same stamp (no
// key added or removed), the answer is the same, so a block in a loop skips
// the look-ups by name. Cached tables are compared, never read: one that has
// gone cannot be mistaken for a new one, whose stamp is new.

#include <cstdint>
#include <string>

#include "engine/Dictionary.h"

namespace runtime {

class VariableSlotCache {
public:
    static constexpr int MAX_TABLES = 8;

    // The index of the first of count tables holding the name, with the
    // member's place; -1 when none holds it. tableAt(i) gives table i (none
    // allowed); tables after the one found are not asked for while the
    // remembered answer holds.
    template <class TableAt>
    int find(const TableAt& tableAt, int count, const std::string& name, engine::Dictionary::Handle& place) {
        if (m_found >= 0 && m_found < count && stillValid(tableAt, name) && m_place->first == name) {
            place = m_place;
            return m_found;
        }
        m_found = -1;
        if (count > MAX_TABLES) count = MAX_TABLES;
        for (int i = 0; i < count; ++i) {
            engine::Dictionary* table = tableAt(i);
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

private:
    // The holding table must be the one seen, with its stamp. A table in
    // front of it may be another one (a procedure call's, at another depth
    // of a recursion): the answer stands while that one lacks the name too,
    // and it is remembered in place of the one seen before.
    template <class TableAt>
    bool stillValid(const TableAt& tableAt, const std::string& name) {
        for (int i = 0; i < m_found; ++i) {
            engine::Dictionary* table = tableAt(i);
            if (table == m_tables[i] && (!table || table->getStamp() == m_stamps[i])) continue;
            if (table && lacks(*table, name)) {
                m_tables[i] = table;
                m_stamps[i] = table->getStamp();
            } else if (table) {
                return false;
            } else {
                m_tables[i] = nullptr;
                m_stamps[i] = 0;
            }
        }
        engine::Dictionary* holder = tableAt(m_found);
        return holder == m_tables[m_found] && holder && holder->getStamp() == m_stamps[m_found];
    }

    // Whether the table does not hold the name: a few members by their
    // names, more by the index.
    static bool lacks(engine::Dictionary& table, const std::string& name) {
        if (table.count() > 4) return !table.hasKey(name);
        for (const auto& entry : table) {
            if (entry.first == name) return false;
        }
        return true;
    }

    int m_found = -1;  // index of the holding table; -1: nothing cached
    engine::Dictionary* m_tables[MAX_TABLES] = {};
    uint64_t m_stamps[MAX_TABLES] = {};
    engine::Dictionary::Handle m_place;
};

}  // namespace runtime
