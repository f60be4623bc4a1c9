#include "runtime/UniqueNames.h"

namespace runtime {

uint64_t UniqueNames::s_changes = 0;

void UniqueNames::rebuild(std::size_t size, const NameSource& names) {
    m_taken.clear();
    m_next.clear();
    names([this](const std::string& name) { m_taken.insert(name); });
    m_size = size;
    m_changes = s_changes;
}

std::string UniqueNames::take(std::string name, std::size_t size) {
    m_taken.insert(name);
    m_size = size + 1;
    return name;
}

std::string UniqueNames::claim(const std::string& base, bool tryBase, std::size_t maxLength, std::size_t size,
                               const NameSource& names) {
    if (size != m_size || m_changes != s_changes) rebuild(size, names);
    if (tryBase && !base.empty() && !m_taken.count(base)) return take(base, size);
    unsigned long& next = m_next[base];
    for (unsigned long n = next ? next : 1;; ++n) {
        const std::string digits = std::to_string(n);
        // Cut the base, not the number: a cut number gives the same name for
        // every n (a clone of a clone of ... grows its name by a digit each time).
        std::string name = base.size() + digits.size() <= maxLength
                               ? base + digits
                               : base.substr(0, maxLength > digits.size() ? maxLength - digits.size() : 0) + digits;
        if (!m_taken.count(name)) {
            next = n + 1;
            return take(std::move(name), size);
        }
    }
}

}  // namespace runtime
