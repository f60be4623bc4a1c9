#pragma once
// Work handed to the engine's main thread from any other thread (host
// callbacks, workers). The frame loop drains the queue once per frame, so a
// task pushed during frame k runs at the start of frame k+1; tests drain it
// by hand.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    static MainThreadQueue& instance();

    // Any thread.
    void push(Task task);
    std::size_t size() const;

    // Main thread: runs, in order, the tasks queued before the call (tasks
    // they push wait for the next drain) and returns how many ran.
    std::size_t drain();
    // Drops every queued task unrun.
    void clear();

    // The engine's main thread: the thread that loaded the program unless the
    // frame loop says otherwise.
    void setMainThread(std::thread::id id = std::this_thread::get_id());
    bool isMainThread() const;

private:
    MainThreadQueue();

    mutable std::mutex m_mutex;
    std::deque<Task> m_tasks;
    std::thread::id m_mainThread;
};

}  // namespace engine
