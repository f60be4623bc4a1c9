// The transfer engine against the local service: order, delivery, cancel,
// every way a transfer fails, credentials, redirects, caps and downloads.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/HttpEndpoints.h"
#include "data/HttpFixture.h"
#include "data/StoreLayout.h"
#include "engine/Clock.h"
#include "runtime/Utils.h"

using namespace quibly_test;
using data::HttpRequest;
using data::HttpWorker;

namespace {

class HttpRequestTest : public HttpTest {
protected:
    // The service logs requests as they reach it, so this list shows the order in which transfers
    // were sent, whatever the order of delivery. Each hop of a redirect has an entry of its own.
    std::vector<std::string> loggedQueries(const std::string& path) {
        std::vector<std::string> queries;
        for (const auto& request : service->log()) {
            if (request.path == path) queries.push_back(request.query);
        }
        return queries;
    }
    std::vector<std::string> deliveredUrls() {
        std::vector<std::string> urls;
        for (const auto& reply : receiver->replies) urls.push_back(reply.url);
        return urls;
    }
};

}  // namespace

// The first transfer is held at the service so that the other five queue up behind it and have to
// be sorted. Added as 5, 0, 5, 0, -10, they must leave as -10, 0, 0, 5, 5, with p0 before p0b and
// p5 before p5b because they were made in that order.
TEST_F(HttpRequestTest, WhileTheWorkerIsBusySmallerPrioritiesGoFirstThenCreationOrder) {
    // With "times" at 1 the hold catches the busy request alone; the later ones use the same path
    // and must be answered normally.
    ASSERT_TRUE(service->fail(R"({"path": "/echo", "mode": "hold", "times": 1})"));
    ASSERT_TRUE(get(service->httpsUrl("/echo?busy")));
    ASSERT_TRUE(serviceSaw(1));  // the worker is in that transfer now
    ASSERT_TRUE(get(service->httpsUrl("/echo?p5"), 5));
    ASSERT_TRUE(get(service->httpsUrl("/echo?p0"), 0));
    ASSERT_TRUE(get(service->httpsUrl("/echo?p5b"), 5));
    ASSERT_TRUE(get(service->httpsUrl("/echo?p0b"), 0));
    ASSERT_TRUE(get(service->httpsUrl("/echo?urgent"), -10));
    // The transfer in flight counts as pending too: one held plus five waiting makes 6.
    EXPECT_EQ(http->getPendingCount(), 6u);
    ASSERT_TRUE(service->control("release"));
    ASSERT_TRUE(repliesArrive(6));
    EXPECT_EQ(loggedQueries("/echo"), (std::vector<std::string>{"busy", "urgent", "p0", "p0b", "p5", "p5b"}));
    EXPECT_EQ(http->getPendingCount(), 0u);
}

TEST_F(HttpRequestTest, AHundredEqualPrioritiesMadeInOneMillisecondKeepTheirOrder) {
    ASSERT_TRUE(service->fail(R"({"path": "/echo", "mode": "hold", "times": 1})"));
    ASSERT_TRUE(get(service->httpsUrl("/echo?busy")));
    // Without this wait the worker might still be idle while the hundred are added, and nothing
    // would show that they were ordered in the queue.
    ASSERT_TRUE(serviceSaw(1));
    std::vector<std::string> expected = {"busy"};
    const double made = engine::nowMs();
    for (int i = 0; i < 100; ++i) {
        expected.push_back("n=" + std::to_string(i));
        ASSERT_TRUE(get(service->httpsUrl("/echo?" + expected.back())));
    }
    // All hundred share one priority and one clock reading, so neither can tell them apart; the
    // order has to come from something that differs for each request.
    EXPECT_EQ(engine::nowMs(), made);  // the virtual clock stands still within the frame
    ASSERT_TRUE(service->control("release"));
    // The busy request and the hundred give 101 replies. At one reply a frame this takes at least
    // 101 frames, hence the longer limit.
    ASSERT_TRUE(repliesArrive(101, 30));
    EXPECT_EQ(loggedQueries("/echo"), expected);
}

TEST_F(HttpRequestTest, ABurstOfRepliesIsDeliveredOnePerFrameOnTheMainThreadInTheReplyPhase) {
    const std::size_t burst = 5;
    for (std::size_t i = 0; i < burst; ++i) ASSERT_TRUE(get(service->httpsUrl("/echo?" + std::to_string(i))));
    // Every transfer done before any frame runs.
    ASSERT_TRUE(waitUntil([&] { return HttpWorker::instance().resultCount() == burst; }));
    for (std::size_t i = 1; i <= burst; ++i) {
        frame();
        // Fatal on purpose of the loops below, which index the replies up to the burst size.
        ASSERT_EQ(receiver->replies.size(), i);
    }
    for (std::size_t i = 0; i < burst; ++i) {
        const auto& reply = receiver->replies[i];
        EXPECT_TRUE(reply.succeeded);
        EXPECT_TRUE(reply.onMainThread);
        EXPECT_EQ(reply.phase, engine::FramePhase::REPLY);
        if (i) {
            // Frame numbers are compared with the previous reply's, not with fixed values, so the
            // frames run before this test do not matter.
            EXPECT_EQ(reply.frame, receiver->replies[i - 1].frame + 1);
        }
        EXPECT_EQ(reply.url, service->httpsUrl("/echo?" + std::to_string(i)));
        EXPECT_EQ(reply.data, R"({"method": "GET", "query": ")" + std::to_string(i) + R"(", "body": ""})");
    }
    // One frame more than there are results: a reply delivered twice would show up here.
    frame();
    EXPECT_EQ(receiver->replies.size(), burst);
}

TEST_F(HttpRequestTest, CancelDropsTheTransferInFlightAndTheQueuedOnesThenTheNextAddIsDelivered) {
    ASSERT_TRUE(service->fail(R"({"path": "/stall", "mode": "stall", "bytes": 100000, "seconds": 20})"));
    Receiver* other = Receiver::create();
    engine::RefPtr<Receiver> keep(other);
    data::HttpContext* context = data::HttpContext::create();
    engine::RefPtr<data::HttpContext> keepContext(context);
    frame();  // the pool lets go of the new objects: only our handles hold them
    // The baselines are read after the frame, when the pool's references are gone. Read earlier,
    // they would be too high and the comparison after the cancel would not match.
    const unsigned targetRefs = other->getReferenceCount();
    const unsigned contextRefs = context->getReferenceCount();

    // With the fixture's 5000 ms the stalled transfer could time out by itself. At 20000 ms, and
    // with a stall of 20 seconds, an abort is what lets the next reply arrive within the 4 seconds
    // allowed below.
    http->setTransferTimeoutMs(20000);
    // The three requests cover a GET with progress, a download and a POST, all with the same
    // target and context, so a reference kept by any one of them shows in the two counts checked
    // after the cancel.
    ASSERT_TRUE(http->addGetTask(service->httpsUrl("/stall"), {}, other, other->selector(), other,
                                 other->progressSelector(), 0, context));
    ASSERT_TRUE(http->addDownloadTask({service->httpsUrl("/app/getproject?p=hello")}, {}, other, other->selector(),
                                      nullptr, nullptr, false, 0, "", context));
    ASSERT_TRUE(http->addPostTask(service->httpsUrl("/echo"), {}, "x=1", other, other->selector(), nullptr, nullptr,
                                  0, context));
    EXPECT_GT(other->getReferenceCount(), targetRefs);
    ASSERT_TRUE(serviceSaw(1));
    for (int i = 0; i < 5; ++i) frame();  // the stalled body is in flight

    const int generation = http->getGeneration();
    // Remembered because progress may already have been reported for the stalled body; what
    // matters is that the number does not grow after the cancel.
    const std::size_t progressSeen = other->progress.size();
    http->cancelPendingRequests();
    EXPECT_EQ(http->getGeneration(), generation + 1);
    // Both counts drop inside the cancel call itself: no frame has run since, so nothing here
    // depends on a later delivery.
    EXPECT_EQ(http->getPendingCount(), 0u);
    EXPECT_EQ(HttpWorker::instance().waitingCount(), 0u);
    // Released at once, once each, on this thread.
    EXPECT_EQ(other->getReferenceCount(), targetRefs);
    EXPECT_EQ(context->getReferenceCount(), contextRefs);

    // The next request is delivered, soon: the stalled one was aborted.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(get(service->httpsUrl("/echo?after")));
    ASSERT_TRUE(repliesArrive(1, 5));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_TRUE(receiver->replies[0].succeeded);
    // Further frames give a late reply or progress call from the cancelled requests the chance to
    // appear before their absence is checked.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(other->replies.empty());
    EXPECT_EQ(other->progress.size(), progressSeen);
    EXPECT_EQ(loggedQueries("/app/getproject").size(), 0u);  // the queued ones never went out
    EXPECT_FALSE(runtime::Utils::fileExists(data::StoreLayout::inTemp("getproject")));

    // Cancel with nothing pending, then an add: still delivered.
    http->cancelPendingRequests();
    // The cancel before this line finds nothing to drop, and it must not cause the request that
    // follows it to be dropped.
    ASSERT_TRUE(get(service->httpsUrl("/echo?again")));
    ASSERT_TRUE(repliesArrive(2));
}

TEST_F(HttpRequestTest, EveryFailureIsDeliveredAsAFailure) {
    // Each case changes the service or the settings in arrange, and its URL is built only
    // afterwards. The code is the last HTTP status received, or 0 when the failure came before any
    // status: a refused connection gives 0, while a body that stalls after its headers gives 200
    // although the transfer failed. An empty reason matches any text, so those cases just require
    // that there is some.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<std::string()> url;
        const char* reason;  // part of the failure's text
        long code;
    };
    const std::string otherAuthority = LocalService::tlsDir() + "/other-ca.pem";
    const Case cases[] = {
        {"404", [] {}, [&] { return service->httpsUrl("/nothing/here"); }, "HTTP status 404", 404},
        {"500", [&] { service->fail(R"({"path": "/echo", "mode": "status", "status": 500})"); },
         [&] { return service->httpsUrl("/echo"); }, "HTTP status 500", 500},
        {"refused connection", [] {},
         [] { return "https://127.0.0.1:" + std::to_string(LocalService::closedPort()) + "/"; }, "onnect", 0},
        {"reset after accept", [&] { service->fail(R"({"path": "/echo", "mode": "reset"})"); },
         [&] { return service->httpsUrl("/echo"); }, "", 0},
        {"TLS that never starts",
         [&] {
             // The service accepts the connection but stays silent in the TLS handshake. No HTTP
             // status can arrive before that handshake is done, hence the code 0.
             service->control("tls", R"({"mode": "silent"})");
             http->setConnectTimeoutMs(400);
         },
         [&] { return service->httpsUrl("/echo"); }, "time", 0},
        {"stalled body",
         [&] {
             service->fail(R"({"path": "/echo", "mode": "stall", "seconds": 10})");
             // The stall lasts 10 seconds and the transfer may take 1.5, so the time-out ends it.
             // The status line had already come in, which is why the code is 200.
             http->setTransferTimeoutMs(1500);
         },
         [&] { return service->httpsUrl("/echo"); }, "time", 200},
        {"wrong authority", [&] { HttpRequest::setCertsPath(otherAuthority); },
         [&] { return service->httpsUrl("/echo"); }, "certificate", 0},
        {"wrong host name", [&] { service->control("tls", R"({"cert": "wronghost"})"); },
         [&] { return service->httpsUrl("/echo"); }, "", 0},
        {"truncated body", [&] { service->fail(R"({"path": "/echo", "mode": "truncate"})"); },
         [&] { return service->httpsUrl("/echo"); }, "remaining", 200},
        {"redirect loop", [&] { service->fail(R"({"path": "/echo", "mode": "loop"})"); },
         [&] { return service->httpsUrl("/echo?x=1"); }, "redirects", 302},
        {"redirect to a file", [&] {
             service->fail(R"({"path": "/echo", "mode": "redirect", "location": "file:///etc/passwd"})");
         },
         [&] { return service->httpsUrl("/echo"); }, "", 302},
        {"a body past the cap",
         [&] {
             // The limit is 1000 bytes and the body 5000. The failure text carries the limit, not
             // the size of the body.
             http->setBodyLimit(1000);
             service->fail(R"({"path": "/echo", "mode": "big", "bytes": 5000})");
         },
         [&] { return service->httpsUrl("/echo"); }, "reply larger than 1000 bytes", 200},
        {"a chunked body past the cap",
         [&] {
             http->setBodyLimit(1000);
             // A chunked reply declares no total length in advance, so the cap can only be noticed
             // by counting the bytes as they arrive.
             service->fail(R"({"path": "/echo", "mode": "big", "bytes": 200000, "chunked": true})");
         },
         [&] { return service->httpsUrl("/echo"); }, "reply larger than 1000 bytes", 200},
        {"file://", [] {}, [] { return std::string("file:///etc/passwd"); }, "", 0},
        {"gopher://", [] {}, [&] { return "gopher://127.0.0.1:" + std::to_string(service->httpPort()) + "/"; }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases change the service's faults, the authority, both time-outs and the body limit.
        // These are put back before each arrange, so no case inherits the failure of the one
        // before it; a setting newly changed by a case has to be restored here as well.
        ASSERT_TRUE(service->control("reset"));
        HttpRequest::setCertsPath(LocalService::caPath());
        http->setConnectTimeoutMs(3000);
        http->setTransferTimeoutMs(5000);
        http->setBodyLimit(HttpRequest::DEFAULT_BODY_LIMIT);
        c.arrange();
        const Receiver::Reply reply = fetch(c.url());
        EXPECT_FALSE(reply.succeeded);
        EXPECT_EQ(reply.code, c.code);
        // On failure the reply's data holds the text of the error in place of a body.
        EXPECT_NE(reply.data, "");
        EXPECT_NE(reply.data.find(c.reason), std::string::npos) << reply.data;
    }
    // And after all of them the engine still works.
    ASSERT_TRUE(service->control("reset"));
    HttpRequest::setCertsPath(LocalService::caPath());
    EXPECT_TRUE(fetch(service->httpsUrl("/echo")).succeeded);
    EXPECT_EQ(http->getPendingCount(), 0u);
}

TEST_F(HttpRequestTest, ProjectUrlsRefuseEveryProtocolButWebOnes) {
    for (const std::string& url : {std::string("file:///etc/passwd"), "gopher://127.0.0.1:" + std::to_string(service->httpPort()) + "/",
                                  std::string("ftp://127.0.0.1/"), std::string("dict://127.0.0.1/")}) {
        const std::size_t before = receiver->replies.size();
        // The add itself succeeds even for a refused protocol; the refusal comes later as a failed
        // reply, so callers have one place to handle it. The gopher URL names a port the service
        // really listens on, so its failure is not just a connection with nobody at the other end.
        ASSERT_TRUE(http->addProjectGetTask(url, receiver, receiver->selector(), nullptr));
        ASSERT_TRUE(repliesArrive(before + 1));
        EXPECT_FALSE(receiver->replies.back().succeeded) << url;
        // Leaving out the first letter lets the text match with either a capital or a small one.
        EXPECT_NE(receiver->replies.back().data.find("rotocol"), std::string::npos) << receiver->replies.back().data;
    }
    // None of the refused URLs may have reached the service.
    EXPECT_TRUE(service->log().empty());
}

// Many clients turn a POST into a GET when they follow these three statuses. Here the second
// request must keep both method and body.
TEST_F(HttpRequestTest, PostRedirectsStayPosts) {
    for (const char* status : {"301", "302", "303"}) {
        SCOPED_TRACE(status);
        ASSERT_TRUE(service->control("reset"));
        ASSERT_TRUE(service->fail(std::string(R"({"path": "/first", "mode": "redirect", "location": "/echo?to", "status": )") +
                                  status + "}"));
        const std::size_t before = receiver->replies.size();
        // The length 8 is given because the body contains a zero byte: a string built from the
        // bare literal would stop after the 6 characters "a=1&b=".
        ASSERT_TRUE(http->addPostTask(service->httpsUrl("/first"), {"X-Test: 1"}, std::string("a=1&b=\0c", 8),
                                      receiver, receiver->selector(), nullptr, nullptr, 0, nullptr));
        ASSERT_TRUE(repliesArrive(before + 1));
        EXPECT_TRUE(receiver->replies.back().succeeded);
        // The raw literal keeps the backslash, so this compares with the six characters of the
        // JSON escape that the service writes for the zero byte.
        EXPECT_EQ(receiver->replies.back().data,
                  std::string(R"({"method": "POST", "query": "to", "body": "a=1&b=\u0000c"})"));
    }
}

TEST_F(HttpRequestTest, CredentialsGoOnlyToTheServiceAndNeverAcrossHosts) {
    const std::string port = std::to_string(service->httpsPort());
    // Four pieces, read as user, password, host and port. The setting takes effect with the load()
    // that follows, so the two lines belong together in this order.
    setPref(data::Prefs::SETTINGS_HOST, "tester:secret:localhost:" + port);
    data::ServerUtils::load();
    ASSERT_TRUE(data::ServerUtils::requiresHttpAuth());
    const std::string basic = "Basic dGVzdGVyOnNlY3JldA==";  // tester:secret

    ASSERT_TRUE(service->fail(R"({"path": "/same", "mode": "redirect", "location": "/echo?same"})"));
    ASSERT_TRUE(service->fail(R"({"path": "/cross", "mode": "redirect", "location": "https://127.0.0.1:)" + port +
                              R"(/echo?cross"})"));
    EXPECT_TRUE(fetch(data::ServerUtils::getQuiblyPath("/echo?direct")).succeeded);
    EXPECT_TRUE(fetch(data::ServerUtils::getQuiblyPath("/same")).succeeded);
    EXPECT_TRUE(fetch(data::ServerUtils::getQuiblyPath("/cross")).succeeded);
    // A project's request to the very same host carries none.
    const std::size_t before = receiver->replies.size();
    ASSERT_TRUE(http->addProjectGetTask(data::ServerUtils::getQuiblyPath("/echo?project"), receiver,
                                        receiver->selector(), nullptr));
    ASSERT_TRUE(repliesArrive(before + 1));
    // Nor does another host.
    EXPECT_TRUE(fetch("https://127.0.0.1:" + port + "/echo?other").succeeded);

    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& request : service->log()) seen.emplace_back(request.path + "?" + request.query, request.authorization);
    // Seven entries for five requests, since the two redirected ones are logged once for each hop.
    // The first hop of /cross carries the credentials and its second does not. A path without a
    // query still ends in "?" because the pairs are joined that way above.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/echo?direct", basic}, {"/same?", basic},   {"/echo?same", basic},     {"/cross?", basic},
        {"/echo?cross", ""},     {"/echo?project", ""}, {"/echo?other", ""},
    };
    EXPECT_EQ(seen, expected);

    // One or two pieces: the default host, no credentials.
    for (const std::string setting : {"localhost", "tester:localhost"}) {
        // The reset also empties the log, which the check for exactly one entry relies on.
        ASSERT_TRUE(service->control("reset"));
        setPref(data::Prefs::SETTINGS_HOST, setting);
        data::ServerUtils::load();
        // With fewer pieces the setting is ignored and the host is the one the fixture put in
        // force, so the fetch still reaches the local service.
        EXPECT_EQ(data::ServerUtils::getHost(), service->serviceHost());
        EXPECT_TRUE(fetch(data::ServerUtils::getQuiblyPath("/echo")).succeeded);
        ASSERT_EQ(service->log().size(), 1u);
        EXPECT_EQ(service->log()[0].authorization, "");
    }
}

TEST_F(HttpRequestTest, EveryEndpointArrivesAsBuilt) {
    // The slash and the ampersand have a meaning of their own in a URL, so they show whether the
    // token is escaped when it is put into a query.
    setPref(data::Prefs::USER_TOKEN, "tok/9&x");
    struct Sent {
        std::string method, url, body;
    };
    const data::ServiceCall related = data::HttpEndpoints::getRelated();
    const data::ServiceCall report = data::HttpEndpoints::reportProject("hello");
    const data::ServiceCall like = data::HttpEndpoints::likeProject("hello", true);
    const std::vector<Sent> sent = {
        {"POST", related.url, related.body},
        {"POST", report.url, report.body},
        {"POST", like.url, like.body},
        {"GET", data::HttpEndpoints::searchProjects("published:featured", "24", "hello", "subcat"), ""},
        {"GET", data::HttpEndpoints::getProjectList("kid-1"), ""},
        {"GET", data::HttpEndpoints::getProjectScreenshot("hello"), ""},
        {"GET", data::HttpEndpoints::getProject("hello", true, true), ""},
    };
    // The requests go out with equal priority, so log and replies come in the order of this list
    // and can be compared index by index.
    for (const Sent& s : sent) {
        if (s.method == "POST") {
            ASSERT_TRUE(http->addPostTask(s.url, {}, s.body, receiver, receiver->selector(), nullptr, nullptr, 0, nullptr));
        } else {
            ASSERT_TRUE(get(s.url));
        }
    }
    ASSERT_TRUE(repliesArrive(sent.size()));
    const auto log = service->log();
    ASSERT_EQ(log.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(sent[i].url);
        EXPECT_EQ(log[i].method, sent[i].method);
        // The log holds path and query apart. They are joined again with the question mark left
        // out when the query is empty, so a URL without one compares equal.
        EXPECT_EQ(service->httpsUrl(log[i].path) + (log[i].query.empty() ? "" : "?" + log[i].query), sent[i].url);
        EXPECT_EQ(log[i].body, sent[i].body);
        EXPECT_TRUE(receiver->replies[i].succeeded);
    }
    // Index 6 is the last entry of the list above, the getProject call, and has to follow if the
    // list changes. In the token "tok/9&x" the slash becomes %2F and the ampersand %26.
    EXPECT_NE(log[6].query.find("&t=tok%2F9%26x&p=hello"), std::string::npos);
}

TEST_F(HttpRequestTest, DownloadsLandUnderTheirUrlsLastPiece) {
    struct Case {
        std::string url;
        bool keepQuery;
        std::string name;
    };
    const Case cases[] = {
        {service->httpsUrl("/app/getproject?id=1&p=hello"), false, "getproject"},
        {service->httpsUrl("/app/getproject?id=1&p=hello"), true, "getproject?id=1&p=hello"},
        {data::HttpEndpoints::getProjectScreenshot("spiral"), false, "getprojectscreenshot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases share one URL and differ in the flag alone: without the query the
        // name is "getproject", with it "getproject?id=1&p=hello".
        EXPECT_EQ(HttpRequest::landingName(c.url, c.keepQuery), c.name);
        const std::size_t before = receiver->replies.size();
        ASSERT_TRUE(http->addDownloadTask({c.url}, {}, receiver, receiver->selector(), nullptr, nullptr, c.keepQuery,
                                          0, "", nullptr));
        ASSERT_TRUE(repliesArrive(before + 1));
        const auto& reply = receiver->replies.back();
        ASSERT_TRUE(reply.succeeded) << reply.data;
        ASSERT_EQ(reply.landingPaths, std::vector<std::string>{data::StoreLayout::inTemp(c.name)});
        // ZIP archives begin with the letters PK, so this shows that the body itself was written
        // to the file.
        EXPECT_EQ(readFile(reply.landingPaths[0]).substr(0, 2), "PK");
        EXPECT_EQ(reply.url, c.url);
    }
    // Names that are no file: the request fails, nothing is written.
    for (const char* url : {"https://h/a/", "https://h/a/..", "https://h/a/?x", "https://h/."}) {
        // Each last piece fails for its own reason: nothing after the slash, a parent folder,
        // nothing left once the query is cut, and the current folder.
        EXPECT_EQ(HttpRequest::landingName(url, false), "") << url;
    }
    EXPECT_EQ(HttpRequest::landingName("https://h/a/..", true), "");
    // The cut is made at the last question mark, not the first: "x?a?b" loses "?b" and keeps
    // "x?a".
    EXPECT_EQ(HttpRequest::landingName("https://h/x?a?b", false), "x?a");
}

TEST_F(HttpRequestTest, PendingDownloadsOfOneNameLandInFilesOfTheirOwn) {
    const std::string hello = data::HttpEndpoints::getProject("hello", false, false);
    const std::string spiral = data::HttpEndpoints::getProject("spiral", false, false);
    // Both URLs end in the same name once their queries are cut, and the second is queued while
    // the first is still pending. The first keeps the plain name and the second must get another,
    // or one project would overwrite the other.
    for (const std::string& url : {hello, spiral}) {
        ASSERT_TRUE(http->addDownloadTask({url}, {}, receiver, receiver->selector(), nullptr, nullptr, false, 0, "",
                                          nullptr));
    }
    ASSERT_TRUE(repliesArrive(2));
    // These refer into the vector of replies, which may move its elements when another reply is
    // added, so they must not be used after the next wait.
    const auto& first = receiver->replies[0];
    const auto& second = receiver->replies[1];
    ASSERT_TRUE(first.succeeded && second.succeeded);
    EXPECT_EQ(first.landingPaths[0], data::StoreLayout::inTemp("getproject"));
    EXPECT_NE(second.landingPaths[0], first.landingPaths[0]);
    // ZIP archives store the names of their entries uncompressed, so a plain search in the bytes
    // tells which project a file holds.
    EXPECT_NE(readFile(first.landingPaths[0]).find("hello/index.json"), std::string::npos);
    EXPECT_NE(readFile(second.landingPaths[0]).find("spiral/index.json"), std::string::npos);
    // Three of one name in one request: three files.
    ASSERT_TRUE(http->addDownloadTask({hello, spiral, hello}, {}, receiver, receiver->selector(), nullptr, nullptr,
                                      false, 0, "", nullptr));
    ASSERT_TRUE(repliesArrive(3));
    const auto& three = receiver->replies[2].landingPaths;
    ASSERT_EQ(three.size(), 3u);
    // A set drops duplicates, so a size of 3 means three different paths, even though the first
    // and third URL are the same.
    EXPECT_EQ(std::set<std::string>(three.begin(), three.end()).size(), 3u);
    // The landing paths keep the order of the URLs: the second one is the spiral project.
    EXPECT_NE(readFile(three[1]).find("spiral/index.json"), std::string::npos);
    // Once delivered, the name is free again.
    ASSERT_TRUE(http->addDownloadTask({spiral}, {}, receiver, receiver->selector(), nullptr, nullptr, false, 0, "", nullptr));
    ASSERT_TRUE(repliesArrive(4));
    EXPECT_EQ(receiver->replies[3].landingPaths[0], data::StoreLayout::inTemp("getproject"));
}

TEST_F(HttpRequestTest, SeveralUrlsInOneDownloadAndAFailureLeavesNoFile) {
    const std::string shot = data::HttpEndpoints::getProjectScreenshot("hello");
    const std::string project = data::HttpEndpoints::getProject("hello", false, false);
    ASSERT_TRUE(http->addDownloadTask({shot, project}, {}, receiver, receiver->selector(), nullptr, nullptr, false, 0,
                                      "", nullptr));
    // An empty list of URLs is still a request and gets its reply, which counts towards the two
    // awaited next.
    ASSERT_TRUE(http->addDownloadTask({}, {}, receiver, receiver->selector(), nullptr, nullptr, false, 0, "", nullptr));
    ASSERT_TRUE(repliesArrive(2));
    EXPECT_TRUE(receiver->replies[0].succeeded);
    EXPECT_EQ(receiver->replies[0].landingPaths.size(), 2u);
    EXPECT_EQ(receiver->replies[0].url, project);  // the last fetched
    EXPECT_TRUE(receiver->replies[1].succeeded);  // no URL: nothing to fail
    // The files of the first request are removed so that the checks for missing files below speak
    // of the later requests alone.
    for (const auto& path : receiver->replies[0].landingPaths) runtime::Utils::removeFile(path);

    // The second URL fails: the first one's file goes too, and no third is fetched.
    ASSERT_TRUE(http->addDownloadTask({shot, data::HttpEndpoints::getProject("no-such", false, false), project}, {},
                                      receiver, receiver->selector(), nullptr, nullptr, false, 0, "", nullptr));
    ASSERT_TRUE(repliesArrive(3));
    EXPECT_FALSE(receiver->replies[2].succeeded);
    // The code is that of the URL that failed, not the 200 of the one fetched before it.
    EXPECT_EQ(receiver->replies[2].code, 404);
    EXPECT_TRUE(receiver->replies[2].landingPaths.empty());
    EXPECT_FALSE(runtime::Utils::fileExists(data::StoreLayout::inTemp("getprojectscreenshot")));
    // Both later URLs would land under this name, so its absence covers the failed download and
    // the third one.
    EXPECT_FALSE(runtime::Utils::fileExists(data::StoreLayout::inTemp("getproject")));

    // Past the download cap: failed, nothing left behind.
    http->setDownloadLimit(1000);
    ASSERT_TRUE(http->addDownloadTask({project}, {}, receiver, receiver->selector(), nullptr, nullptr, false, 0, "",
                                      nullptr));
    ASSERT_TRUE(repliesArrive(4));
    EXPECT_FALSE(receiver->replies[3].succeeded);
    EXPECT_NE(receiver->replies[3].data.find("larger than 1000"), std::string::npos) << receiver->replies[3].data;
    EXPECT_FALSE(runtime::Utils::fileExists(data::StoreLayout::inTemp("getproject")));
}

TEST_F(HttpRequestTest, ProgressReachesTheListenerOnTheMainThreadBeforeItsReply) {
    const std::string url = data::HttpEndpoints::getProject("hello", false, false);
    ASSERT_TRUE(http->addDownloadTask({url}, {}, receiver, receiver->selector(), receiver, receiver->progressSelector(),
                                      false, 0, "", nullptr));
    ASSERT_TRUE(repliesArrive(1));
    ASSERT_TRUE(receiver->replies[0].succeeded);
    // The size is taken from the file that landed, so the last progress report is checked against
    // what was really written.
    const double size = double(runtime::Utils::fileSize(receiver->replies[0].landingPaths[0]));
    // Fatal, because back() below needs at least one report.
    ASSERT_FALSE(receiver->progress.empty());
    for (const auto& p : receiver->progress) EXPECT_TRUE(p.onMainThread);
    // The last report has received equal to total: the listener is told of the complete transfer
    // and not left at some earlier amount.
    EXPECT_EQ(receiver->progress.back().received, size);
    EXPECT_EQ(receiver->progress.back().total, size);
}

TEST_F(HttpRequestTest, TimeOutsAreTakenWhenARequestIsQueued) {
    ASSERT_TRUE(service->fail(R"({"path": "/echo", "mode": "stall", "seconds": 10, "times": 1})"));
    http->setTransferTimeoutMs(500);
    ASSERT_TRUE(get(service->httpsUrl("/echo")));
    http->setTransferTimeoutMs(20000);  // too late for the one queued
    // If the 20000 ms applied to the queued request, nothing would come before the stall ended
    // after 10 seconds, and this wait of 5 would run out first. With the 500 ms in force when it
    // was added, the failure arrives well within it.
    ASSERT_TRUE(repliesArrive(1, 5));
    EXPECT_FALSE(receiver->replies[0].succeeded);
    EXPECT_NE(receiver->replies[0].data.find("timed out"), std::string::npos);
}
