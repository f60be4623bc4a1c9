#pragma once
// Names made unique by a number after them (Cat, Cat1, Cat2, ...): the first
// free one, found without trying every number before it against every name
// (a project of thousands of same-named actors or costumes took minutes).
//
// A table holds the names of one collection (the actors, one actor's costumes
// or sounds) and, per base name, the next number to try. Names are only ever
// added through claim(), so a number below that is known taken; the table is
// made again from the collection when the collection may have changed behind
// it: its size is not the one claim() left, or a name in some collection was
// changed (namesChanged()).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace runtime {

class UniqueNames {
public:
    // Calls its argument once per name of the collection.
    using NameSource = std::function<void(const std::function<void(const std::string&)>&)>;

    // The first free name of base (when tryBase and base is not empty),
    // base1, base2, ...; at most maxLength bytes, the base cut to make room
    // for the number, never the number. `size` is the collection's size now;
    // the caller then adds an item with the name, so the table expects size + 1.
    std::string claim(const std::string& base, bool tryBase, std::size_t maxLength, std::size_t size,
                      const NameSource& names);

    // A name of an item changed (a rename): every table is made again before its next claim.
    static void namesChanged() { ++s_changes; }

private:
    void rebuild(std::size_t size, const NameSource& names);
    std::string take(std::string name, std::size_t size);

    std::unordered_set<std::string> m_taken;
    std::unordered_map<std::string, unsigned long> m_next;  // base -> first number that may be free
    std::size_t m_size = SIZE_MAX;
    uint64_t m_changes = 0;
    static uint64_t s_changes;
};

}  // namespace runtime
