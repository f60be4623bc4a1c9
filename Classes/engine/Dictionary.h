#pragma once
// String-keyed dictionary of retained objects, keys kept in insertion order.
//
// Storing the object a key already holds changes nothing; storing a different
// object removes the member and appends the key at the end; removal keeps the
// order of the others. Subclasses may add behaviour (it is derivable).

#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Array;

class Dictionary : public Ref {
public:
    using Entry = std::pair<std::string, Ref*>;
    // A member's place, valid until that member is removed (moving it to the
    // end keeps it valid). Callers that keep one also keep the stamp.
    using Handle = std::list<Entry>::iterator;

    static Dictionary* create() { return make<Dictionary>(); }
    bool init() { return true; }
    ~Dictionary() override;

    std::size_t count() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    Ref* objectForKey(const std::string& key) const;
    template <class T>
    T* get(const std::string& key) const { return static_cast<T*>(objectForKey(key)); }
    bool hasKey(const std::string& key) const { return m_index.count(key) != 0; }

    virtual void setObject(Ref* object, const std::string& key);
    virtual void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    // The member's place; false when the key is not held.
    bool find(const std::string& key, Handle& out) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        out = it->second;
        return true;
    }
    // setObject at a known place: the same-object rule and the move to the end.
    void setObjectAt(Handle place, Ref* object);
    // The member at that place goes to the end, as when it is replaced (for
    // callers that change a value in place of replacing it).
    void moveToEnd(Handle place) {
        if (std::next(place) != m_entries.end()) m_entries.splice(m_entries.end(), m_entries, place);
    }
    // Changes whenever a key is added or removed (not when a member is
    // replaced), and is never reused by another dictionary: a kept Handle is
    // valid while the dictionary's stamp is the one seen with it.
    uint64_t getStamp() const { return m_stamp; }
    // The newest stamp given to any dictionary: unchanged while no dictionary
    // was made, emptied, destroyed or had a key added or removed. Code that
    // swaps whole tables without any of that calls markChange().
    static uint64_t lastStamp() { return s_lastStamp; }
    static void markChange() { ++s_lastStamp; }

    std::vector<std::string> allKeys() const;
    // The first key whose value is this object (identity), or empty.
    std::string keyForObject(const Ref* object) const;

    std::list<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::list<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    static uint64_t nextStamp() { return ++s_lastStamp; }
    static inline uint64_t s_lastStamp = 0;  // dictionaries live on the engine's thread
    uint64_t m_stamp = nextStamp();
    std::list<Entry> m_entries;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

}  // namespace engine
