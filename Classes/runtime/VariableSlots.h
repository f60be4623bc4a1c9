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
//
// Cheaper still: while no dictionary anywhere was made, destroyed or re-keyed
// (Dictionary::lastStamp() unchanged), the tables a look-up order yields
// depend only on the script, its actor and the script's own two tables (an
// actor's or the stage's tables are replaced only by new ones). So a block
// asked again in the same context is answered without touching the tables.

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Dictionary.h"

namespace runtime {

class VariableSlotCache {
public:
    // Names are short, and compared on every remembered look-up: without a
    // library call, by a few loads that stay inside both names (the first
    // and the last bytes, overlapping when the length is no power of two).
    __attribute__((always_inline)) static bool sameName(const std::string& a, const std::string& b) {
        std::size_t n = a.size();
        if (n != b.size()) return false;
        const char* p = a.data();
        const char* q = b.data();
        if (n >= 8) {
            if (n > 16) return std::memcmp(p, q, n) == 0;
            return ((load<uint64_t>(p) ^ load<uint64_t>(q)) | (load<uint64_t>(p + n - 8) ^ load<uint64_t>(q + n - 8))) == 0;
        }
        if (n >= 4) {
            return ((load<uint32_t>(p) ^ load<uint32_t>(q)) | (load<uint32_t>(p + n - 4) ^ load<uint32_t>(q + n - 4))) == 0;
        }
        if (n == 0) return true;
        return ((p[0] ^ q[0]) | (p[n / 2] ^ q[n / 2]) | (p[n - 1] ^ q[n - 1])) == 0;  // 1 to 3 bytes
    }

    static constexpr int MAX_TABLES = 8;

    // What the tables of one look-up order are worked out from.
    struct Context {
        const void* script;
        const void* actor;
        const void* scriptVars;
        const void* fnArgs;
        int order;  // which look-up order: each caller's own number
        bool operator==(const Context& o) const {
            return script == o.script && actor == o.actor && scriptVars == o.scriptVars && fnArgs == o.fnArgs &&
                   order == o.order;
        }
    };

    // The index of the first of count tables holding the name, with the
    // member's place; -1 when none holds it. tableAt(i) gives table i (none
    // allowed); tables after the one found are not asked for while the
    // remembered answer holds.
    // The remembered answer when nothing can have changed it since (the
    // cheaper check above), without asking for a table; -1: ask find. Across
    // calls, also at another depth of a recursion (see sameButOwnTables); the
    // reads of operators leave that out, which keeps their inlined code small.
    template <bool ACROSS_CALLS = false>
    int recall(const Context& context, const std::string& name, engine::Dictionary::Handle& place) {
        // The place is read only once it is known to be valid.
        if (m_found < 0 || m_seen != engine::Dictionary::lastStamp()) return -1;
        if (!(m_context == context) && (!ACROSS_CALLS || !sameButOwnTables(context, name))) return -1;
        if (!sameName(m_place->first, name)) return -1;
        place = m_place;
        return m_found;
    }

    template <class TableAt>
    int find(const Context& context, const TableAt& tableAt, int count, const std::string& name,
             engine::Dictionary::Handle& place) {
        if (m_found >= 0) {
            uint64_t now = engine::Dictionary::lastStamp();
            if (m_seen == now && m_context == context) {
                if (sameName(m_place->first, name)) {
                    place = m_place;
                    return m_found;
                }
            } else if (m_found < count && stillValid(tableAt, name) && sameName(m_place->first, name)) {
                m_seen = now;
                m_context = context;
                place = m_place;
                return m_found;
            }
        }
        m_found = -1;
        m_seen = engine::Dictionary::lastStamp();
        m_context = context;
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
    template <class Word>
    __attribute__((always_inline)) static Word load(const char* at) {
        Word w;
        std::memcpy(&w, at, sizeof w);
        return w;
    }

    // A procedure call has its own script variables and arguments (tables 0
    // and 1 of every order), another pair at each depth of a recursion. A
    // place found after them still answers while the pair in force lacks the
    // name too; the pair is then remembered in place of the one seen.
    // Out of line: the common case above stays small where it is inlined.
    __attribute__((noinline)) bool sameButOwnTables(const Context& context, const std::string& name) {
        if (m_found <= 1 || context.script != m_context.script || context.actor != m_context.actor ||
            context.order != m_context.order) {
            return false;
        }
        auto* vars = static_cast<const engine::Dictionary*>(context.scriptVars);
        auto* args = static_cast<const engine::Dictionary*>(context.fnArgs);
        if ((vars && !lacks(*vars, name)) || (args && !lacks(*args, name))) return false;
        m_context = context;
        m_tables[0] = const_cast<engine::Dictionary*>(vars);
        m_stamps[0] = vars ? vars->getStamp() : 0;
        m_tables[1] = const_cast<engine::Dictionary*>(args);
        m_stamps[1] = args ? args->getStamp() : 0;
        return true;
    }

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
    static bool lacks(const engine::Dictionary& table, const std::string& name) {
        if (table.empty()) return true;
        if (table.count() > 4) return !table.hasKey(name);
        for (const auto& entry : table) {
            if (entry.first == name) return false;
        }
        return true;
    }

    int m_found = -1;  // index of the holding table; -1: nothing cached
    uint64_t m_seen = 0;  // lastStamp() when the answer was last checked
    Context m_context{};
    engine::Dictionary* m_tables[MAX_TABLES] = {};
    uint64_t m_stamps[MAX_TABLES] = {};
    engine::Dictionary::Handle m_place;
};

}  // namespace runtime
