/*
 * Builds download requests and orders them in a queue whose head is the transfer in flight, so
 * urgent work goes in behind it and a completion takes the head away.
 */
#include "data/DataRequest.h"

namespace data {

DataRequest* DataRequest::create(const std::string& url, int priority, HttpContext* context) {
    return engine::make<DataRequest>(url, priority, context);
}

bool DataRequest::init(const std::string& url, int priority, HttpContext* context) {
    m_url = url;
    m_priority = priority;
    m_context = context;
    return true;
}

bool DataRequestQueue::addRequestIfUnique(DataRequest* request) {
    if (!request) return false;
    // The head is in flight: the front of the waiting requests is behind it.
    const std::size_t front = empty() ? 0 : 1;
    // Only the first request with this URL is dealt with. With A, B, C queued and an urgent C,
    // front is 1 and i is 2, giving A, C, B.
    for (std::size_t i = 0; i < count(); ++i) {
        auto* queued = at<DataRequest>(i);
        if (queued->getUrl() != request->getUrl()) continue;
        if (request->getPriority() < queued->getPriority()) queued->setPriority(request->getPriority());
        if (request->getPriority() == URGENT) {
            if (i > front) {
                // Holds a reference across the removal, since the queue may own the only one.
                engine::RefPtr<DataRequest> keep(queued);
                removeObjectAt(i);
                insertObject(queued, front);
            }
        } else {
            addObject(request);
        }
        return false;
    }
    if (request->getPriority() == URGENT) {
        insertObject(request, front);
    } else {
        addObject(request);
    }
    return true;
}

void DataRequestQueue::removeHead() {
    if (!empty()) removeObjectAt(0);
}

}  // namespace data
