#include "engine/MainThreadQueue.h"

#include <utility>

namespace engine {

namespace {
// Taken while static objects are built, which happens on the loading thread.
const std::thread::id g_loadingThread = std::this_thread::get_id();
}  // namespace

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue queue;
    return queue;
}

MainThreadQueue::MainThreadQueue() : m_mainThread(g_loadingThread) {}

void MainThreadQueue::push(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

std::size_t MainThreadQueue::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

std::size_t MainThreadQueue::drain() {
    std::deque<Task> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_tasks);
    }
    // Run outside the lock: a task may push more work.
    for (Task& task : batch) task();
    return batch.size();
}

void MainThreadQueue::clear() {
    std::deque<Task> dropped;  // destroyed outside the lock
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_tasks);
    }
}

void MainThreadQueue::setMainThread(std::thread::id id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mainThread = id;
}

bool MainThreadQueue::isMainThread() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mainThread == std::this_thread::get_id();
}

}  // namespace engine
