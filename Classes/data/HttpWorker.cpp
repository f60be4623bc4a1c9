/*
 * Performs HTTP transfers one at a time on a detached thread and keeps the outcomes until the
 * owner polls for them. push() starts the thread on first use, stores the transfer and wakes
 * run(), which takes the first entry in set order and leaves its outcome for popResult(). Waiting
 * transfers and m_started belong to m_requestLock, results and progress to m_resultLock; no code
 * here holds both at once. An atomic id mark lets cancel() reach the transfer already under way.
 */
#include "data/HttpWorker.h"

#include <system_error>

#include "engine/Log.h"

namespace data {

HttpWorker& HttpWorker::instance() {
    // Never destroyed: the detached thread may wait on its queue until exit.
    static HttpWorker* worker = new HttpWorker();
    return *worker;
}

bool HttpWorker::ensureThread() {
    if (m_started) return true;
    initHttpTransfers();
    try {
        std::thread(&HttpWorker::run, this).detach();
    } catch (const std::system_error& error) {
        engine::log("HttpRequest: cannot start the worker thread: %s", error.what());
        return false;
    }
    m_started = true;
    return true;
}

bool HttpWorker::push(HttpTransfer transfer) {
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        // Checked before the insert, so a failed start leaves nothing waiting. m_started is a
        // plain bool, kept consistent by the lock held here.
        if (!ensureThread()) return false;
        m_waiting.insert(std::move(transfer));
    }
    m_wake.notify_one();
    return true;
}

std::vector<uint64_t> HttpWorker::cancel(uint64_t throughId) {
    std::vector<uint64_t> ids;
    std::lock_guard<std::mutex> lock(m_requestLock);
    for (const HttpTransfer& transfer : m_waiting) ids.push_back(transfer.id);
    m_waiting.clear();
    // The mark only rises, so a later call with a smaller id cannot revive a cancelled transfer:
    // after 9, a call with 5 leaves 9.
    if (throughId > m_cancelThrough.load()) m_cancelThrough.store(throughId);
    return ids;
}

bool HttpWorker::popResult(HttpTransferResult& out) {
    std::lock_guard<std::mutex> lock(m_resultLock);
    if (m_results.empty()) return false;
    out = std::move(m_results.front());
    m_results.pop_front();
    return true;
}

std::vector<HttpWorker::ProgressReport> HttpWorker::takeProgress() {
    std::vector<ProgressReport> reports;
    std::lock_guard<std::mutex> lock(m_resultLock);
    for (const auto& entry : m_progress) reports.push_back(entry.second);
    m_progress.clear();
    return reports;
}

std::size_t HttpWorker::waitingCount() const {
    std::lock_guard<std::mutex> lock(m_requestLock);
    return m_waiting.size();
}

std::size_t HttpWorker::resultCount() const {
    std::lock_guard<std::mutex> lock(m_resultLock);
    return m_results.size();
}

void HttpWorker::run() {
    for (;;) {
        HttpTransfer transfer;
        {
            std::unique_lock<std::mutex> lock(m_requestLock);
            m_wake.wait(lock, [this] { return !m_waiting.empty(); });
            auto first = m_waiting.begin();
            transfer = *first;
            m_waiting.erase(first);
        }
        const uint64_t id = transfer.id;
        HttpTransferHooks hooks;
        hooks.cancelled = [this, id] { return id <= m_cancelThrough.load(); };
        hooks.progress = [this, id](double received, double total) {
            std::lock_guard<std::mutex> lock(m_resultLock);
            m_progress[id] = ProgressReport{id, received, total};
        };
        // m_resultLock must stay free during the transfer, because the progress hook takes it. The
        // first test catches a cancel() that came between the pop and the start.
        HttpTransferResult result =
            hooks.cancelled() ? HttpTransferResult{id, false, 0, "cancelled", "", {}} : performHttpTransfer(transfer, hooks);
        std::lock_guard<std::mutex> lock(m_resultLock);
        m_results.push_back(std::move(result));
    }
}

}  // namespace data
