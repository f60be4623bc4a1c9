#pragma once
// String-keyed dictionary of retained objects, keys kept in insertion order.
//
// Storing the object a key already holds changes nothing; storing a different
// object removes the member and appends the key at the end; removal keeps the
// order of the others. Subclasses may add behaviour (it is derivable).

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

    std::vector<std::string> allKeys() const;
    // The first key whose value is this object (identity), or empty.
    std::string keyForObject(const Ref* object) const;

    std::list<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::list<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::list<Entry> m_entries;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

}  // namespace engine
