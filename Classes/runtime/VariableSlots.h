#pragma once
// Where a variable block found its variable the last time it ran.
//
// A variable is looked up by name through a list of tables in a fixed order
// (the script's, the procedure's, the actor's, the stage's, ...): the first
// table holding the name has it. The cache keeps that list as it was seen,
// each table with its stamp, and the member's place in the holding table.
// While every table is the same object with the same stamp (no key added or
// removed), the answer is the same, so a block in a loop skips the look-ups
// by name. Cached tables are compared, never read: one that has gone cannot
// be mistaken for a new one, whose stamp is new.

#include <cstdint>
#include <string>

#include "engine/Dictionary.h"

namespace runtime {

class VariableSlotCache {
public:
    static constexpr int MAX_TABLES = 8;

    // The index of the first table holding the name (tables may be none),
    // with the member's place; -1 when none holds it.
    int find(engine::Dictionary* const* tables, int count, const std::string& name,
             engine::Dictionary::Handle& place);

private:
    bool stillValid(engine::Dictionary* const* tables, int count, const std::string& name) const;

    int m_found = -1;  // index of the holding table; -1: nothing cached
    engine::Dictionary* m_tables[MAX_TABLES] = {};
    uint64_t m_stamps[MAX_TABLES] = {};
    engine::Dictionary::Handle m_place;
};

}  // namespace runtime
