#pragma once
// The one worker thread of the transfer engine, for the life of the process,
// and its two queues of plain data: transfers waiting (a priority queue
// under one lock: smaller priority first, then creation order) and results
// with progress reports (under a second lock). The main thread queues and
// collects; the worker performs one transfer at a time.
//
// Cancelling takes every waiting transfer out at once (the caller drops what
// belongs to them on the main thread) and aborts the one in flight, whose
// result still comes back, failed, so that its owner can tell it is over.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "data/HttpTransfer.h"

namespace data {

// The order of the waiting transfers: smaller priority first, then earlier
// creation (by id, so that requests made within one millisecond keep theirs).
struct LessThanForRequest {
    bool operator()(const HttpTransfer& a, const HttpTransfer& b) const {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.id < b.id;
    }
};

class HttpWorker {
public:
    struct ProgressReport {
        uint64_t id = 0;
        double received = 0;
        double total = 0;
    };

    // The process's worker; its thread starts with the first transfer.
    static HttpWorker& instance();

    // Queues a transfer; false when the thread could not be started.
    bool push(HttpTransfer transfer);
    // Takes every waiting transfer out and aborts those in flight with an id
    // up to `throughId`; returns the ids taken out.
    std::vector<uint64_t> cancel(uint64_t throughId);

    // The oldest result, if any.
    bool popResult(HttpTransferResult& out);
    // The latest progress of each transfer reported since the last call.
    std::vector<ProgressReport> takeProgress();

    // Transfers waiting (not counting the one in flight), and results not
    // yet collected.
    std::size_t waitingCount() const;
    std::size_t resultCount() const;

private:
    HttpWorker() = default;
    bool ensureThread();
    void run();

    mutable std::mutex m_requestLock;
    std::condition_variable m_wake;
    std::set<HttpTransfer, LessThanForRequest> m_waiting;
    bool m_started = false;

    mutable std::mutex m_resultLock;
    std::deque<HttpTransferResult> m_results;
    std::map<uint64_t, ProgressReport> m_progress;

    std::atomic<uint64_t> m_cancelThrough{0};
};

}  // namespace data
