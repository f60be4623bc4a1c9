#pragma once
// Downloads of one kind, one at a time: a queue whose head is the transfer in
// flight. The catalogue keeps one queue per landing file name.
//
// addRequestIfUnique(r) looks for a queued request with the same URL (byte
// for byte). Found: its priority drops to r's when r's is smaller; with r's
// priority URGENT the found one moves to the front and r is not added,
// otherwise r is appended all the same. Not found: r goes to the front when
// its priority is URGENT, else to the back. The answer is true only when no
// request had that URL. The caller starts a transfer only when the answer is
// true and the queue then holds exactly one request; each completion removes
// the head and starts the new head, if any.
//
// "The front" is the front of the requests still waiting: while the queue is
// not empty its head is the transfer in flight, which keeps its place (an
// urgent request put before it would be removed by that transfer's
// completion without ever being fetched).

#include <string>

#include "data/HttpContext.h"
#include "engine/Array.h"
#include "engine/Ref.h"

namespace data {

class DataRequest : public engine::Ref {
public:
    static DataRequest* create(const std::string& url, int priority, HttpContext* context);
    bool init(const std::string& url, int priority, HttpContext* context);

    const std::string& getUrl() const { return m_url; }
    int getPriority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }
    HttpContext* getContext() const { return m_context.get(); }
    void setContext(HttpContext* context) { m_context = context; }

private:
    std::string m_url;
    int m_priority = 0;
    engine::RefPtr<HttpContext> m_context;
};

class DataRequestQueue : public engine::Array {
public:
    static constexpr int URGENT = -10;

    static DataRequestQueue* create() { return engine::make<DataRequestQueue>(); }

    bool addRequestIfUnique(DataRequest* request);
    DataRequest* head() const { return at<DataRequest>(0); }
    // Removes the head (a completion); the new head, if any, is next.
    void removeHead();
};

}  // namespace data
