/*
 * A test queues a transfer through HttpTest, whose helpers then alternate single engine frames
 * with short sleeps until the Receiver has recorded enough replies. The Receiver is callback
 * target and notebook in one: its selectors go to the shared request object, and each callback
 * appends a copy that the test reads afterwards. Replies come out while frames run, so there are
 * two ways to wait, one that steps the engine and one that leaves it standing while the worker and
 * the service go on. TearDown purges the shared request object before it releases the receiver and
 * the service.
 */
#pragma once
// Transfers against the local service: a fresh service and store for each
// test, the service host and its test authority in force, short time-outs,
// and frames stepped through the director until replies arrive (bounded in
// wall-clock time: the transfers are real).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/HttpRequest.h"
#include "data/HttpWorker.h"
#include "data/ServiceFixture.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/MainThread.h"
#include "support/LocalService.h"

namespace quibly_test {

// Records what reaches a target, and where.
class Receiver : public engine::Ref {
public:
    struct Reply {
        bool succeeded = false;
        long code = 0;
        std::string data;
        std::string url;
        std::vector<std::string> landingPaths;
        engine::RefPtr<data::HttpContext> context;
        bool onMainThread = false;
        unsigned long frame = 0;
        // Starts as something other than REPLY, so a Reply that was never filled in cannot pass
        // for one delivered in the reply phase.
        engine::FramePhase phase = engine::FramePhase::RELEASE;
    };
    struct Progress {
        double received, total;
        bool onMainThread;
    };

    static Receiver* create() { return engine::make<Receiver>(); }
    bool init() { return true; }

    data::HttpSelector selector() { return data::httpSelector(this, &Receiver::onReply); }
    data::HttpProgressSelector progressSelector() { return data::httpProgressSelector(this, &Receiver::onProgress); }

    void onReply(engine::Ref* sender, data::HttpResponsePacket* response) {
        Reply reply;
        reply.succeeded = response->succeeded;
        reply.code = response->responseCode;
        reply.data = response->data;
        reply.url = response->request->url;
        reply.landingPaths = response->landingPaths;
        reply.context = response->request->getContext();
        // Two conditions in one flag: the callback ran on the main thread, and its sender was the
        // shared request object. A false here may mean either one failed.
        reply.onMainThread = engine::isMainThread() && sender == data::HttpRequest::sharedHttpRequest();
        reply.frame = engine::Director::instance().getTotalFrames();
        reply.phase = engine::Director::instance().getCurrentPhase();
        replies.push_back(reply);
    }
    void onProgress(data::HttpRequestPacket*, double received, double total) {
        progress.push_back({received, total, engine::isMainThread()});
    }

    std::vector<Reply> replies;
    std::vector<Progress> progress;
};

class HttpTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        service = std::make_unique<LocalService>();
        ASSERT_TRUE(service->ok());
        useServiceHost(service->serviceHost());
        data::HttpRequest::setCertsPath(LocalService::caPath());
        http = data::HttpRequest::sharedHttpRequest();
        http->setConnectTimeoutMs(3000);
        http->setTransferTimeoutMs(5000);
        receiver = Receiver::create();
        // The pool drops its hold on new objects when a frame runs; this reference keeps the
        // receiver alive until TearDown.
        receiver->retain();
    }
    void TearDown() override {
        data::HttpRequest::purgeSharedHttpRequest();
        // A fatal failure in SetUp still leads here, and then the receiver may not have been made.
        if (receiver) receiver->release();
        service.reset();
        ServiceTest::TearDown();
    }

    // One frame of the engine (the reply slot runs in it).
    static void frame() {
        // Made on the first call and shared by later tests in the process, with painting switched
        // off once.
        static engine::HeadlessHost* host = [] {
            auto* h = new engine::HeadlessHost(32, 32);
            engine::Director::instance().setPaintingEnabled(false);
            return h;
        }();
        host->step(1);
    }
    // Frames until `done` holds or `seconds` of wall-clock time have passed.
    template <class F>
    static bool framesUntil(F done, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so one that already holds succeeds without
        // running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits without running frames.
    template <class F>
    static bool waitUntil(F done, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool repliesArrive(std::size_t count, double seconds = 10) {
        // The count is the total since SetUp, not the number still to come: with 2 replies
        // recorded, waiting for one more means asking for 3.
        return framesUntil([&] { return receiver->replies.size() >= count; }, seconds);
    }
    // Until the service has seen `count` requests.
    bool serviceSaw(std::size_t count, double seconds = 10) {
        return waitUntil([&] { return service->log().size() >= count; }, seconds);
    }

    bool get(const std::string& url, int priority = 0, data::HttpContext* context = nullptr) {
        return http->addGetTask(url, {}, receiver, receiver->selector(), nullptr, nullptr, priority, context);
    }
    // One GET and its reply.
    Receiver::Reply fetch(const std::string& url) {
        const std::size_t before = receiver->replies.size();
        EXPECT_TRUE(get(url));
        if (!repliesArrive(before + 1)) {
            ADD_FAILURE() << "no reply from " << url;
            // The default Reply has succeeded false and code 0, and returning it avoids calling
            // back() on a vector that may be empty.
            return Receiver::Reply();
        }
        return receiver->replies.back();
    }

    std::unique_ptr<LocalService> service;
    data::HttpRequest* http = nullptr;
    Receiver* receiver = nullptr;
};

}  // namespace quibly_test
