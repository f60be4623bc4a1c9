#include "engine/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"

namespace engine {

namespace {

// Zero (no thread) until the static initialisation below; a check that runs
// before it binds its own thread, which is the same one.
std::atomic<std::thread::id> s_mainThread;
[[maybe_unused]] const bool s_bound = (bindMainThread(), true);

}  // namespace

bool isMainThread() {
    std::thread::id self = std::this_thread::get_id();
    std::thread::id main = s_mainThread.load(std::memory_order_relaxed);
    if (main == std::thread::id()) {
        s_mainThread.compare_exchange_strong(main, self);
        return main == std::thread::id() || main == self;
    }
    return main == self;
}

std::thread::id bindMainThread() { return s_mainThread.exchange(std::this_thread::get_id()); }

void bindMainThread(std::thread::id thread) { s_mainThread.store(thread); }

void offMainThread(const char* file, const char* function, int line) {
    assertFailed(file, function, line, "isMainThread()", "an engine object touched off the main thread");
    std::abort();  // a release build never calls this
}

}  // namespace engine
