#pragma once
// Reference-counted engine objects, autorelease pools and the retaining handle.
//
// Every engine and runtime object derives from Ref. A new object has one
// reference owned by whoever made it; `create(...)` functions hand that
// reference to the current autorelease pool, which the frame loop drains once
// per frame, so an object nobody retained by then goes away. Counts are not
// atomic: objects belong to the main thread (engine/MainThread.h).

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "engine/MainThread.h"

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() {
        ENGINE_ASSERT_MAIN_THREAD();
        ++m_refCount;
    }
    // Inline: the interpreter releases a value or two per step.
    void release() {
        ENGINE_ASSERT_MAIN_THREAD();
        if (m_refCount > 1) --m_refCount;
        else releaseLast();
    }
    // Hands one reference to the current thread's innermost pool.
    inline Ref* autorelease();

    unsigned getReferenceCount() const { return m_refCount; }

private:
    void releaseLast();
    unsigned m_refCount = 1;
};

// A pool of deferred releases. Pools form a per-thread stack (a thread that a
// test binds as the main thread pushes its own).
class AutoreleasePool {
public:
    AutoreleasePool();   // pushes itself
    ~AutoreleasePool();  // drains and pops itself

    void addObject(Ref* object) { m_objects.push_back(object); }
    // Releases every object added so far (objects added while draining wait
    // for the next drain).
    void clear();
    // Where the pool stands now, and the release of everything added since:
    // the interpreter lets go of a script turn's values when the turn ends,
    // not at the end of the frame. Objects added while releasing go too.
    std::size_t mark() const { return m_objects.size(); }
    void releaseSince(std::size_t mark) {
        if (m_objects.size() > mark) releaseTail(mark);
    }
    // Whether the object is among the last few added (a cheap test for a
    // value just made: see the interpreter's number results).
    bool holdsRecent(const Ref* object) const {
        std::size_t n = m_objects.size(), stop = n > RECENT ? n - RECENT : 0;
        for (std::size_t i = n; i-- > stop;) {
            if (m_objects[i] == object) return true;
        }
        return false;
    }
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

    // The current thread's innermost pool; a default one is made on first use.
    static AutoreleasePool& current() {
        AutoreleasePool* innermost = s_innermost;
        return innermost ? *innermost : makeDefault();
    }

private:
    static constexpr std::size_t RECENT = 4;
    static AutoreleasePool& makeDefault();
    static thread_local AutoreleasePool* s_innermost;  // the top of this thread's stack
    void releaseTail(std::size_t mark);
    std::vector<Ref*> m_objects;
};

inline Ref* Ref::autorelease() {
    ENGINE_ASSERT_MAIN_THREAD();
    AutoreleasePool::current().addObject(this);
    return this;
}

// Two-phase construction: allocate, run init(args...), autorelease; none when
// init fails. Classes write `static Foo* create(int a) { return engine::make<Foo>(a); }`.
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Intrusive retaining handle for C++ members: retains what it points at.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_ptr(p) { if (m_ptr) m_ptr->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& other) : RefPtr(other.m_ptr) {}
    RefPtr(RefPtr&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}  // NOLINT
    ~RefPtr() { if (m_ptr) m_ptr->release(); }

    RefPtr& operator=(T* p) {
        if (p) p->retain();
        T* old = m_ptr;
        m_ptr = p;
        if (old) old->release();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.m_ptr; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = m_ptr;
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
            if (old) old->release();
        }
        return *this;
    }

    // Takes over a reference the caller already owns (no extra retain).
    static RefPtr adopt(T* p) { RefPtr r; r.m_ptr = p; return r; }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    operator T*() const { return m_ptr; }  // NOLINT: passes where a raw pointer is wanted
    void reset() { *this = nullptr; }
    // Exchanges the pointers: no retain or release.
    void swap(RefPtr& other) noexcept {
        T* mine = m_ptr;
        m_ptr = other.m_ptr;
        other.m_ptr = mine;
    }

private:
    T* m_ptr = nullptr;
};

template <class T>
void swap(RefPtr<T>& a, RefPtr<T>& b) noexcept {
    a.swap(b);
}

}  // namespace engine
