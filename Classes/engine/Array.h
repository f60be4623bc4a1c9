#pragma once
// An ordered array of retained objects. index-of, contains and remove compare
// by identity. Iterate by index when the loop body may change the array.

#include <cstddef>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Array : public Ref {
public:
    static Array* create() { return make<Array>(); }
    static Array* createWithCapacity(std::size_t capacity);
    bool init() { return true; }
    ~Array() override;

    std::size_t count() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    Ref* objectAt(std::size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    template <class T>
    T* at(std::size_t index) const { return static_cast<T*>(objectAt(index)); }
    Ref* lastObject() const { return m_items.empty() ? nullptr : m_items.back(); }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }

    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    void insertObject(Ref* object, std::size_t index);  // index clamped to count()
    void replaceObjectAt(std::size_t index, Ref* object);
    void removeObjectAt(std::size_t index);
    void removeLastObject();
    void removeObject(const Ref* object);  // first occurrence
    void removeAllObjects();
    void reserve(std::size_t n) { m_items.reserve(n); }

    // Range-for over a snapshot-free view; do not change the array inside it.
    std::vector<Ref*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Ref*>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<Ref*> m_items;
};

}  // namespace engine
