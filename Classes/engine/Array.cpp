/*
 * Holds Ref pointers in order and keeps one retain for each slot, so an object added twice is
 * retained twice. Adding retains before the pointer is stored, and removal takes the pointer out
 * before releasing it. That order matters because a release can run a destructor that comes back
 * to this array. Null objects and indexes past the end are ignored, except that insertion clamps
 * its index.
 */
#include "engine/Array.h"

#include <algorithm>

namespace engine {

Array* Array::createWithCapacity(std::size_t capacity) {
    Array* array = create();
    if (array) array->reserve(capacity);
    return array;
}

Array::~Array() { removeAllObjects(); }

std::size_t Array::indexOfObject(const Ref* object) const {
    auto it = std::find(m_items.begin(), m_items.end(), object);
    return it == m_items.end() ? npos : static_cast<std::size_t>(it - m_items.begin());
}

void Array::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    m_items.push_back(object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    // The count is read once, so adding an array to itself doubles it and ends.
    for (std::size_t i = 0, n = other->count(); i < n; ++i) addObject(other->objectAt(i));
}

void Array::insertObject(Ref* object, std::size_t index) {
    if (!object) return;
    object->retain();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_items.size())), object);
}

void Array::replaceObjectAt(std::size_t index, Ref* object) {
    if (!object || index >= m_items.size()) return;
    // Retaining first keeps the object alive when it replaces itself.
    object->retain();
    Ref* old = m_items[index];
    m_items[index] = object;
    old->release();
}

void Array::removeObjectAt(std::size_t index) {
    if (index >= m_items.size()) return;
    Ref* old = m_items[index];
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    old->release();
}

void Array::removeLastObject() {
    if (!m_items.empty()) removeObjectAt(m_items.size() - 1);
}

void Array::removeObject(const Ref* object) {
    std::size_t index = indexOfObject(object);
    if (index != npos) removeObjectAt(index);
}

void Array::removeAllObjects() {
    // Releasing can re-enter this array through destructors: detach first.
    std::vector<Ref*> items;
    items.swap(m_items);
    for (Ref* item : items) item->release();
}

}  // namespace engine
