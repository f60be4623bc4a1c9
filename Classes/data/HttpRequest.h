#pragma once
// The transfer engine for every exchange with the web service (and the
// network block): callers on the main thread queue GETs, POSTs and downloads
// to files; the one worker thread (HttpWorker) performs them one at a time;
// finished transfers come back on the main thread, one per frame, to the
// caller's target and selector with the request's context.
//
// Threads. Everything here is main-thread only. The worker sees plain data
// (HttpTransfer): URL, method, headers, body, landing files, time-outs,
// credentials and an id. Targets, progress targets and contexts stay here,
// retained from the add until their reply is delivered or dropped, and are
// released on this thread.
//
// The frame. The first sharedHttpRequest() fills the engine frame's reply
// slot (engine::FramePhase::REPLY) with httpRequestCallback, once for the
// process: each frame it hands the progress reported since the last frame
// to the progress selectors, then delivers at most one reply.
//
// Each request takes the time-outs, the CA bundle and the caps in force when
// it is queued. Credentials of "settings.host" go only with requests to the
// service (ServerUtils::isServiceUrl), never with addProjectGetTask.
//
// Downloads land in the temporary folder under the text after the URL's last
// "/" (cut before its last "?" unless keepQuery). While another pending
// download lands under the same name, a request gets that name + "." + its
// sequence number instead: the reply says where its files landed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/HttpContext.h"
#include "data/HttpTransfer.h"
#include "engine/Ref.h"

namespace data {

struct HttpRequestPacket;
struct HttpResponsePacket;

// selector(sender, response): sender is the HttpRequest; the packets are
// gone when it returns, so handlers copy what they keep.
using HttpSelector = std::function<void(engine::Ref* sender, HttpResponsePacket* response)>;
// progressSelector(request, bytes received so far, total bytes announced).
using HttpProgressSelector = std::function<void(HttpRequestPacket* request, double received, double total)>;

template <class T>
HttpSelector httpSelector(T* target, void (T::*selector)(engine::Ref*, HttpResponsePacket*)) {
    return [target, selector](engine::Ref* sender, HttpResponsePacket* response) { (target->*selector)(sender, response); };
}
template <class T>
HttpProgressSelector httpProgressSelector(T* target, void (T::*selector)(HttpRequestPacket*, double, double)) {
    return [target, selector](HttpRequestPacket* request, double received, double total) {
        (target->*selector)(request, received, total);
    };
}

// One queued request as its owner sees it (main thread).
struct HttpRequestPacket {
    HttpRequestType type = HttpRequestType::GET;
    std::string url;  // DWNLD: the URL fetched last, once the reply is in
    std::string postData;
    std::vector<std::string> urls;
    std::vector<std::string> headers;
    engine::RefPtr<engine::Ref> target;
    HttpSelector selector;
    engine::RefPtr<engine::Ref> progressTarget;
    HttpProgressSelector progressSelector;
    bool keepQuery = false;
    int priority = 0;
    double createdAt = 0;  // ms since 1970 (engine clock)
    std::string tag;
    int generation = 0;
    engine::RefPtr<HttpContext> context;
    uint64_t sequence = 0;                  // creation order, the transfer's id
    std::vector<std::string> landingPaths;  // DWNLD: reserved, one per URL

    HttpContext* getContext() const { return context.get(); }
};

struct HttpResponsePacket {
    HttpRequestPacket* request = nullptr;
    std::string data;  // GET/POST reply body; on failure the reason
    long responseCode = 0;
    bool succeeded = false;
    // DWNLD: the files written, one per URL (empty on failure).
    std::vector<std::string> landingPaths;

    bool successfulDownload() const { return succeeded && request && request->type == HttpRequestType::DWNLD; }
    // The landing file of the first URL, or "".
    std::string getLandingPath() const { return landingPaths.empty() ? "" : landingPaths.front(); }
};

class HttpRequest : public engine::Ref {
public:
    static constexpr int DEFAULT_CONNECT_TIMEOUT = 30;   // seconds
    static constexpr int DEFAULT_TRANSFER_TIMEOUT = 60;  // seconds
    static constexpr long long DEFAULT_BODY_LIMIT = 16LL << 20;       // GET and POST replies
    static constexpr long long DEFAULT_DOWNLOAD_LIMIT = 256LL << 20;  // each downloaded file

    // The singleton, made on first use (which also fills the frame's reply
    // slot and, when empty, the CA bundle path from the host).
    static HttpRequest* sharedHttpRequest();
    // Drops every pending request (no callbacks) and forgets the singleton.
    static void purgeSharedHttpRequest();

    // The CA bundle for HTTPS: empty until the singleton is first made, then
    // the host's getCertsPath; empty uses libcurl's own bundle.
    static std::string getCertsPath();
    static void setCertsPath(const std::string& path);

    bool init();
    ~HttpRequest() override;

    // ---- settings taken into each request as it is queued ----
    void setConnectTimeout(int seconds) { m_connectTimeoutMs = seconds * 1000L; }
    int getConnectTimeout() const { return int(m_connectTimeoutMs / 1000); }
    void setTransferTimeout(int seconds) { m_transferTimeoutMs = seconds * 1000L; }
    int getTransferTimeout() const { return int(m_transferTimeoutMs / 1000); }
    // Finer time-outs (tests).
    void setConnectTimeoutMs(long ms) { m_connectTimeoutMs = ms; }
    void setTransferTimeoutMs(long ms) { m_transferTimeoutMs = ms; }
    // Byte caps; past them the transfer fails.
    void setBodyLimit(long long bytes) { m_bodyLimit = bytes; }
    void setDownloadLimit(long long bytes) { m_downloadLimit = bytes; }

    // ---- queuing (false: nothing was queued) ----
    bool addGetTask(const std::string& url, const std::vector<std::string>& headers, engine::Ref* target,
                    HttpSelector selector, engine::Ref* progressTarget, HttpProgressSelector progressSelector,
                    int priority, HttpContext* context);
    bool addPostTask(const std::string& url, const std::vector<std::string>& headers, const std::string& postData,
                     engine::Ref* target, HttpSelector selector, engine::Ref* progressTarget,
                     HttpProgressSelector progressSelector, int priority, HttpContext* context);
    bool addDownloadTask(const std::vector<std::string>& urls, const std::vector<std::string>& headers,
                         engine::Ref* target, HttpSelector selector, engine::Ref* progressTarget,
                         HttpProgressSelector progressSelector, bool keepQuery, int priority, const std::string& tag,
                         HttpContext* context);
    // A GET whose URL a project chose (the network block): never carries the
    // service's credentials, whatever host it names.
    bool addProjectGetTask(const std::string& url, engine::Ref* target, HttpSelector selector, HttpContext* context);

    // Every request queued so far is dropped without a callback: the waiting
    // ones at once (their targets released now), the one in flight aborted and
    // its reply discarded. Later requests are delivered as usual.
    void cancelPendingRequests();
    int getGeneration() const { return m_generation; }
    // Requests added and neither delivered nor dropped.
    std::size_t getPendingCount() const { return m_pending.size(); }

    // The reply slot's work: progress, then at most one reply (main thread).
    void httpRequestCallback(float dt);

    // The local name of a download: the text after the URL's last "/",
    // cut before its last "?" unless keepQuery; "" when that is no usable
    // file name (empty, "." or "..").
    static std::string landingName(const std::string& url, bool keepQuery);

private:
    bool add(std::unique_ptr<HttpRequestPacket> packet, bool serviceCredentials);
    std::string reserveLandingPath(const std::string& name, uint64_t sequence);
    void releaseLandingPaths(const std::vector<std::string>& paths);
    void deliverProgress();

    static HttpRequest* s_shared;
    static std::string sCertsPath;

    long m_connectTimeoutMs = DEFAULT_CONNECT_TIMEOUT * 1000L;
    long m_transferTimeoutMs = DEFAULT_TRANSFER_TIMEOUT * 1000L;
    long long m_bodyLimit = DEFAULT_BODY_LIMIT;
    long long m_downloadLimit = DEFAULT_DOWNLOAD_LIMIT;
    int m_generation = 0;
    std::map<uint64_t, std::unique_ptr<HttpRequestPacket>> m_pending;
};

}  // namespace data
