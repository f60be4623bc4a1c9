/*
 * Deletes objects at their last release and keeps a stack of autorelease pools for each thread.
 * Pools push themselves when built and remove themselves when destroyed, and s_innermost mirrors
 * the top of the stack so that current() needn't look it up.
 */
#include "engine/Ref.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

namespace {

struct PoolStack {
    std::vector<AutoreleasePool*> pools;
    AutoreleasePool* defaultPool = nullptr;
    ~PoolStack() {
        // Deleted in the body because the pool's destructor still uses the pools vector, a member
        // that lives until the body ends.
        delete defaultPool;
        defaultPool = nullptr;
    }
};

PoolStack& poolStack() {
    thread_local PoolStack stack;
    return stack;
}

}  // namespace

Ref::~Ref() {
    // A count of 1 is accepted because make() deletes an object whose init failed with its first
    // reference still held.
    ENGINE_ASSERT(m_refCount <= 1, "object deleted while still referenced");
}

void Ref::releaseLast() {
    ENGINE_ASSERT(m_refCount > 0, "release of a dead object");
    if (m_refCount == 0) return;
    m_refCount = 0;
    delete this;
}

thread_local AutoreleasePool* AutoreleasePool::s_innermost = nullptr;

AutoreleasePool::AutoreleasePool() {
    poolStack().pools.push_back(this);
    s_innermost = this;
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    auto& pools = poolStack().pools;
    // Searched for rather than popped, so a pool below the top can go too.
    auto it = std::find(pools.begin(), pools.end(), this);
    if (it != pools.end()) pools.erase(it);
    s_innermost = pools.empty() ? nullptr : pools.back();
}

void AutoreleasePool::clear() {
    // Releasing may autorelease more objects: they wait for the next drain.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) object->release();
}

void AutoreleasePool::releaseTail(std::size_t mark) {
    // By index: a release may add objects, and may grow the vector.
    for (std::size_t i = mark; i < m_objects.size(); ++i) m_objects[i]->release();
    // With mark 2 and size 5, entries 2 to 4 are released. The size is checked again because a
    // release may itself have cleared the pool, and resizing upwards would add null entries.
    if (m_objects.size() > mark) m_objects.resize(mark);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

AutoreleasePool& AutoreleasePool::makeDefault() {
    PoolStack& stack = poolStack();
    if (stack.pools.empty()) {
        stack.defaultPool = new AutoreleasePool();
    }
    return *stack.pools.back();
}

}  // namespace engine
