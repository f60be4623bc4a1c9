/*
 * Queues GETs, POSTs and downloads for a worker and hands the results back on the main thread. The
 * add methods build a packet and pass it to add(), which copies its plain fields into an
 * HttpTransfer, pushes that to HttpWorker and files the packet in m_pending under the same id. The
 * frame's reply slot calls httpRequestCallback, which matches results to packets by that id and
 * runs their selectors. Cancelling empties m_pending; ids still out with the worker move to
 * g_orphans, so that their files and reserved names are cleared when the result comes in.
 */
#include "data/HttpRequest.h"

#include <unistd.h>

#include <utility>

#include "data/CppUtil.h"
#include "data/HttpWorker.h"
#include "data/ServerUtils.h"
#include "data/StoreLayout.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace data {

HttpRequest* HttpRequest::s_shared = nullptr;
std::string HttpRequest::sCertsPath;

namespace {

// Main-thread state that outlives a singleton: ids go on growing, and a
// transfer cancelled in flight keeps its landing files reserved until its
// result is back (the worker may still be writing them).
uint64_t g_lastSequence = 0;
// Consulted by reserveLandingPath, so that two unanswered downloads never write to one file.
std::set<std::string> g_reservedPaths;
// Cancelled transfer id to its reserved paths. Ids are not reused after a purge, so a request of
// the next singleton cannot be mistaken for an old entry.
std::map<uint64_t, std::vector<std::string>> g_orphans;

void removeFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) ::unlink(path.c_str());
}

}  // namespace

HttpRequest* HttpRequest::sharedHttpRequest() {
    if (!s_shared) {
        s_shared = new HttpRequest();
        s_shared->init();
        // A path given to setCertsPath before the first use is kept; the host is asked only when
        // there is none.
        if (sCertsPath.empty()) sCertsPath = CppUtil::getCertsPath();
        static const bool slotFilled = [] {
            // The handler reads s_shared afresh each frame instead of capturing a pointer, so it
            // does nothing after a purge and serves the next singleton without being set again.
            engine::Director::instance().setFrameSlot(engine::FramePhase::REPLY, [](float dt) {
                if (s_shared) s_shared->httpRequestCallback(dt);
            });
            return true;
        }();
        (void)slotFilled;
    }
    return s_shared;
}

void HttpRequest::purgeSharedHttpRequest() {
    if (!s_shared) return;
    HttpRequest* shared = s_shared;
    shared->cancelPendingRequests();
    // Cleared before the release, so the static pointer never outlasts the reference behind it. If
    // the purge comes from a reply handler, `keep` in httpRequestCallback still holds the object
    // until that call ends.
    s_shared = nullptr;
    shared->release();
}

std::string HttpRequest::getCertsPath() { return sCertsPath; }
void HttpRequest::setCertsPath(const std::string& path) { sCertsPath = path; }

bool HttpRequest::init() { return true; }

HttpRequest::~HttpRequest() = default;

std::string HttpRequest::landingName(const std::string& url, bool keepQuery) {
    std::string name = url.substr(url.find_last_of('/') + 1);
    if (!keepQuery) {
        const std::size_t query = name.find_last_of('?');
        if (query != std::string::npos) name.erase(query);
    }
    if (name.empty() || name == "." || name == "..") return "";
    return name;
}

// Tries the plain name first, then adds the sequence number, then a counter. If request 7 lists
// three URLs that all end in "a.png", and that name is free, they get "a.png", "a.png.7" and
// "a.png.7-2". An empty name reserves nothing and stays empty.
std::string HttpRequest::reserveLandingPath(const std::string& name, uint64_t sequence) {
    if (name.empty()) return "";
    const std::string base = StoreLayout::inTemp(name);
    std::string path = base;
    for (int k = 1; g_reservedPaths.count(path); ++k) {
        path = base + "." + std::to_string(sequence) + (k > 1 ? "-" + std::to_string(k) : "");
    }
    g_reservedPaths.insert(path);
    return path;
}

void HttpRequest::releaseLandingPaths(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) g_reservedPaths.erase(path);
}

// Takes ownership of the packet. If the worker refuses the transfer, the reserved names are given
// back and the packet is destroyed on return, which releases its target and context; its sequence
// number stays used up.
bool HttpRequest::add(std::unique_ptr<HttpRequestPacket> packet, bool serviceCredentials) {
    HttpRequestPacket& p = *packet;
    p.sequence = ++g_lastSequence;
    p.generation = m_generation;
    p.createdAt = engine::nowMs();

    HttpTransfer transfer;
    transfer.id = p.sequence;
    transfer.type = p.type;
    transfer.url = p.url;
    transfer.postData = p.postData;
    transfer.urls = p.urls;
    transfer.headers = p.headers;
    transfer.priority = p.priority;
    transfer.connectTimeoutMs = m_connectTimeoutMs;
    transfer.transferTimeoutMs = m_transferTimeoutMs;
    transfer.certsPath = sCertsPath;
    transfer.maxBytes = p.type == HttpRequestType::DWNLD ? m_downloadLimit : m_bodyLimit;
    transfer.reportsProgress = bool(p.progressSelector);
    if (p.type == HttpRequestType::DWNLD) {
        for (const std::string& url : p.urls) {
            // Unusable names are stored as "" rather than skipped: performHttpTransfer pairs URLs
            // and paths by index.
            p.landingPaths.push_back(reserveLandingPath(landingName(url, p.keepQuery), p.sequence));
        }
        transfer.landingPaths = p.landingPaths;
    }
    // Credentials only for the service's own URLs; libcurl keeps them from
    // redirects to another host.
    bool toService = serviceCredentials;
    // One credentials text serves the whole transfer, so a single URL outside the service
    // withholds it from all the URLs of a download.
    if (p.type == HttpRequestType::DWNLD) {
        toService = toService && !p.urls.empty();
        for (const std::string& url : p.urls) toService = toService && ServerUtils::isServiceUrl(url);
    } else {
        toService = toService && ServerUtils::isServiceUrl(p.url);
    }
    if (toService) transfer.httpAuth = ServerUtils::getHttpAuth();

    if (!HttpWorker::instance().push(std::move(transfer))) {
        releaseLandingPaths(p.landingPaths);
        return false;
    }
    // Filing the packet after the push loses no reply, even if the worker finishes at once:
    // results are collected only in httpRequestCallback, on this same thread.
    m_pending.emplace(p.sequence, std::move(packet));
    return true;
}

namespace {

// The raw target and context pointers are stored in RefPtrs here, so the packet holds its
// references from this point until it is destroyed.
std::unique_ptr<HttpRequestPacket> makePacket(HttpRequestType type, const std::vector<std::string>& headers,
                                              engine::Ref* target, HttpSelector selector,
                                              engine::Ref* progressTarget, HttpProgressSelector progressSelector,
                                              int priority, HttpContext* context) {
    auto packet = std::make_unique<HttpRequestPacket>();
    packet->type = type;
    packet->headers = headers;
    packet->target = target;
    packet->selector = std::move(selector);
    packet->progressTarget = progressTarget;
    packet->progressSelector = std::move(progressSelector);
    packet->priority = priority;
    packet->context = context;
    return packet;
}

}  // namespace

bool HttpRequest::addGetTask(const std::string& url, const std::vector<std::string>& headers, engine::Ref* target,
                             HttpSelector selector, engine::Ref* progressTarget,
                             HttpProgressSelector progressSelector, int priority, HttpContext* context) {
    auto packet = makePacket(HttpRequestType::GET, headers, target, std::move(selector), progressTarget,
                             std::move(progressSelector), priority, context);
    packet->url = url;
    return add(std::move(packet), true);
}

bool HttpRequest::addPostTask(const std::string& url, const std::vector<std::string>& headers,
                              const std::string& postData, engine::Ref* target, HttpSelector selector,
                              engine::Ref* progressTarget, HttpProgressSelector progressSelector, int priority,
                              HttpContext* context) {
    auto packet = makePacket(HttpRequestType::POST, headers, target, std::move(selector), progressTarget,
                             std::move(progressSelector), priority, context);
    packet->url = url;
    packet->postData = postData;
    return add(std::move(packet), true);
}

bool HttpRequest::addDownloadTask(const std::vector<std::string>& urls, const std::vector<std::string>& headers,
                                  engine::Ref* target, HttpSelector selector, engine::Ref* progressTarget,
                                  HttpProgressSelector progressSelector, bool keepQuery, int priority,
                                  const std::string& tag, HttpContext* context) {
    auto packet = makePacket(HttpRequestType::DWNLD, headers, target, std::move(selector), progressTarget,
                             std::move(progressSelector), priority, context);
    packet->urls = urls;
    packet->keepQuery = keepQuery;
    packet->tag = tag;
    return add(std::move(packet), true);
}

bool HttpRequest::addProjectGetTask(const std::string& url, engine::Ref* target, HttpSelector selector,
                                    HttpContext* context) {
    auto packet = makePacket(HttpRequestType::GET, {}, target, std::move(selector), nullptr, nullptr, 0, context);
    packet->url = url;
    return add(std::move(packet), false);
}

void HttpRequest::cancelPendingRequests() {
    // Packets carry the generation they were added in; both progress and replies are passed on
    // only when it equals the current one.
    ++m_generation;
    if (m_pending.empty()) return;
    // g_lastSequence is the newest id handed out, so passing it covers each request made so far.
    const std::vector<uint64_t> waiting = HttpWorker::instance().cancel(g_lastSequence);
    const std::set<uint64_t> takenOut(waiting.begin(), waiting.end());
    // Taken out of the queue: gone now. The rest is in flight or finished
    // with its result still queued: its files stay reserved until that result
    // is collected and thrown away.
    auto pending = std::move(m_pending);
    // A moved-from map has unspecified contents, hence the explicit clear. Emptying the member
    // before the packets are destroyed also means that a target's destructor calling back into
    // this class finds no half-removed entries.
    m_pending.clear();
    for (auto& entry : pending) {
        if (takenOut.count(entry.first)) {
            releaseLandingPaths(entry.second->landingPaths);
        } else {
            g_orphans.emplace(entry.first, entry.second->landingPaths);
        }
    }
    // `pending` goes here: the targets, progress targets and contexts are
    // released on this thread, once.
}

void HttpRequest::deliverProgress() {
    for (const HttpWorker::ProgressReport& report : HttpWorker::instance().takeProgress()) {
        // Looked up anew for each report: a handler run earlier in this loop may have cancelled
        // everything, and reports of a cancelled transfer may still be queued.
        auto it = m_pending.find(report.id);
        if (it == m_pending.end()) continue;
        HttpRequestPacket* packet = it->second.get();
        if (packet->progressSelector && packet->generation == m_generation) {
            packet->progressSelector(packet, report.received, report.total);
        }
    }
}

void HttpRequest::httpRequestCallback(float) {
    // Orphans alone keep the polling going, as their files and names are given back only when
    // their results are popped below.
    if (m_pending.empty() && g_orphans.empty()) return;
    // A handler may cancel, queue or even purge the singleton.
    engine::RefPtr<HttpRequest> keep(this);
    deliverProgress();

    HttpTransferResult result;
    // Discarded results do not use up the frame's reply: the loop goes on until one selector has
    // run or no result is left.
    while (HttpWorker::instance().popResult(result)) {
        auto orphan = g_orphans.find(result.id);
        if (orphan != g_orphans.end()) {
            removeFiles(result.landingPaths);
            releaseLandingPaths(orphan->second);
            g_orphans.erase(orphan);
            continue;
        }
        auto it = m_pending.find(result.id);
        if (it == m_pending.end()) {
            removeFiles(result.landingPaths);  // a result nobody waits for
            continue;
        }
        std::unique_ptr<HttpRequestPacket> packet = std::move(it->second);
        // Taken out of the map before the selector runs, so a handler that cancels or purges
        // cannot destroy the packet it is being given.
        m_pending.erase(it);
        if (packet->type == HttpRequestType::DWNLD) packet->url = result.url;

        HttpResponsePacket response;
        response.request = packet.get();
        response.data = std::move(result.data);
        response.responseCode = result.responseCode;
        response.succeeded = result.succeeded;
        response.landingPaths = std::move(result.landingPaths);
        const bool live = packet->selector && packet->target && packet->generation == m_generation;
        if (live) {
            // From here the handler answers for the downloaded files; nothing below deletes them.
            packet->selector(this, &response);
        } else {
            removeFiles(response.landingPaths);
        }
        // Released only after the selector returns, so a download queued inside the handler cannot
        // land on the files it is reading. Afterwards the names are free, and a later download may
        // empty the same files: a handler that needs them longer must move or copy them.
        releaseLandingPaths(packet->landingPaths);
        if (live) return;  // one reply per frame
    }
}

}  // namespace data
