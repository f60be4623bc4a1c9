/*
 * Keeps entries in a linked list that gives their order, and an index from each key to its place
 * in the list for lookup. Both must change together: every list entry has one index entry and
 * holds one retain on its object. New keys go to the end, and adding or removing takes a new
 * stamp. Objects are released last, since a destructor may come back to this dictionary.
 */
#include "engine/Dictionary.h"

namespace engine {

Dictionary::~Dictionary() { removeAllObjects(); }

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second->second;
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        setObjectAt(it->second, object);
        return;
    }
    object->retain();
    m_entries.emplace_back(key, object);
    m_index[key] = std::prev(m_entries.end());
    m_stamp = nextStamp();
}

void Dictionary::setObjectAt(Handle entry, Ref* object) {
    if (!object) {
        std::string key = entry->first;  // the entry goes with the member
        removeObjectForKey(key);
        return;
    }
    // Storing the same object again changes neither order nor retains; with keys a, b, c, a
    // different object for a gives b, c, a.
    if (entry->second == object) return;
    // The member goes to the end: its entry is moved, not remade, and the
    // old object is released last, when the dictionary is consistent.
    object->retain();
    Ref* old = entry->second;
    entry->second = object;
    moveToEnd(entry);
    old->release();
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return;
    // Saved first, because erasing the entry destroys the only pointer to it held here.
    Ref* object = it->second->second;
    m_entries.erase(it->second);
    m_index.erase(it);
    m_stamp = nextStamp();
    object->release();
}

void Dictionary::removeAllObjects() {
    std::list<Entry> entries;
    // Entries move to a local list, so code run by a release sees an empty dictionary.
    entries.swap(m_entries);
    m_index.clear();
    m_stamp = nextStamp();
    for (auto& entry : entries) entry.second->release();
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_entries.size());
    for (const auto& entry : m_entries) keys.push_back(entry.first);
    return keys;
}

std::string Dictionary::keyForObject(const Ref* object) const {
    // A linear search by identity; the earliest entry in list order wins.
    for (const auto& entry : m_entries)
        if (entry.second == object) return entry.first;
    return std::string();
}

}  // namespace engine
