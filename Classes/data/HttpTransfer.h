#pragma once
// One transfer as the worker thread sees it: plain data in, plain data out.
// Nothing here touches an engine object; the request's target and context
// stay on the main thread (HttpRequest), found again by the transfer's id.
//
// Every transfer: no signals, the whole-transfer and connect time-outs it
// was queued with, redirects followed (at most MAX_REDIRECTS, http and https
// only, as for the first URL), the peer's certificate checked against the
// CA bundle (libcurl's own when the path is empty) and its host name checked
// strictly, the request's header lines, basic credentials only when the
// transfer engine gave some (service URLs only; never sent across a redirect
// to another host), a cap on the bytes received. It succeeds when libcurl
// reports no error and the status is 200-299.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace data {

enum class HttpRequestType { GET = 0, POST = 1, DWNLD = 2 };

struct HttpTransfer {
    static constexpr long MAX_REDIRECTS = 8;

    uint64_t id = 0;  // also the order of creation
    HttpRequestType type = HttpRequestType::GET;
    std::string url;                        // GET, POST
    std::string postData;                   // POST
    std::vector<std::string> urls;          // DWNLD
    std::vector<std::string> landingPaths;  // DWNLD: one per URL; empty = no usable file name
    std::vector<std::string> headers;
    int priority = 0;
    long connectTimeoutMs = 30000;
    long transferTimeoutMs = 60000;
    std::string certsPath;  // empty: libcurl's default bundle
    std::string httpAuth;   // "user:password", or empty
    long long maxBytes = 0;  // per reply body or downloaded file; 0: no cap
    bool reportsProgress = false;
};

struct HttpTransferResult {
    uint64_t id = 0;
    bool succeeded = false;
    long responseCode = 0;
    // The reply body of a GET or POST; on failure the reason (libcurl's error
    // text, or the status or cap that failed it).
    std::string data;
    std::string url;  // DWNLD: the URL fetched last
    std::vector<std::string> landingPaths;  // DWNLD: kept only on success
};

// What the worker is asked during a transfer, on its own thread.
struct HttpTransferHooks {
    std::function<bool()> cancelled;  // asked often (at least once a second); true aborts
    // New numbers of bytes received and announced (0 when unknown), for a
    // transfer that reports progress.
    std::function<void(double received, double total)> progress;
};

// Performs the transfer on the calling thread. A download that fails removes
// every file it wrote.
HttpTransferResult performHttpTransfer(const HttpTransfer& transfer, const HttpTransferHooks& hooks);

// libcurl's global set-up, once, before the first transfer (any thread).
void initHttpTransfers();

}  // namespace data
