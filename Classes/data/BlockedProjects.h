#pragma once
// The community projects the user reported, which the lists no longer show:
// the ids in preference "published.blocked", joined by ",", oldest first and
// at most MAX_BLOCKED_PROJECTS of them. Short-lived: each instance reads the
// preference when made and writes it (save, not flush) on every change.

#include <list>
#include <string>

namespace data {

class BlockedProjects {
public:
    static constexpr std::size_t MAX_BLOCKED_PROJECTS = 15;

    BlockedProjects();

    void loadAndDeserialize();
    bool isBlocked(const std::string& id) const;
    // Appends the id (a repeated id is appended again), drops the oldest past
    // the limit, and persists. False when the preference was not written.
    bool block(const std::string& id);
    bool clear();
    bool serializeAndPersist();

    const std::list<std::string>& getIds() const { return m_ids; }

private:
    std::string m_raw;
    std::list<std::string> m_ids;
};

}  // namespace data
