#pragma once
// The main thread: the one thread that runs the frames and touches engine
// objects. Reference counts, pools, dictionaries and the scene graph take no
// locks, so every other thread (the HTTP worker, the seeding thread, host
// callbacks) hands plain data over through Director::runOnMainThread, whose
// queue the frame's handover phase drains (engine/Frame.h).
//
// It is the thread that started the program (the one that ran the engine
// library's static initialisation). A host whose frames run on another
// thread binds that one before the first frame; a test that drives the
// engine from a thread of its own binds it for as long as it does.
//
// The checked build asserts it where objects are retained, released,
// autoreleased and added to the scene graph (ENGINE_ASSERT_MAIN_THREAD).

#include <thread>

namespace engine {

bool isMainThread();
// Makes the calling thread the main thread; returns the one before.
std::thread::id bindMainThread();
void bindMainThread(std::thread::id thread);

// The calling thread is the main thread while this lives (tests).
class ScopedMainThread {
public:
    ScopedMainThread() : m_previous(bindMainThread()) {}
    ~ScopedMainThread() { bindMainThread(m_previous); }
    ScopedMainThread(const ScopedMainThread&) = delete;
    ScopedMainThread& operator=(const ScopedMainThread&) = delete;

private:
    std::thread::id m_previous;
};

// Logs the place and aborts: an engine object was touched off the main thread.
[[noreturn]] void offMainThread(const char* file, const char* function, int line);

}  // namespace engine

#if defined(QUIBLY_CHECKED) && QUIBLY_CHECKED
#define ENGINE_ASSERT_MAIN_THREAD()                                                           \
    do {                                                                                      \
        if (!::engine::isMainThread()) ::engine::offMainThread(__FILE__, __func__, __LINE__); \
    } while (0)
#else
#define ENGINE_ASSERT_MAIN_THREAD() \
    do {                            \
    } while (0)
#endif
