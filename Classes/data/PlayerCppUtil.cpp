/*
 * Passes share and web view requests to the host, and turns the host's callbacks into work on the
 * engine's main thread. addWebViewLayer() registers one handler, onWebViewFinished() consumes it,
 * and removeWebViewLayer() drops it unreported. The spinner, scene and URL handlers are guarded by
 * g_mutex, while the web view target has no lock and relies on staying on the main thread.
 */
#include "data/PlayerCppUtil.h"

#include <mutex>
#include <utility>

#include "data/QuiblyJniHelper.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MainThread.h"

namespace data {

namespace {

std::mutex g_mutex;
std::function<void(bool)> g_spinner;
std::function<void()> g_popScene;
std::function<std::string()> g_urlParameters;

// Touched on the main thread only, so the target's count never races.
engine::RefPtr<engine::Ref> g_webViewTarget;
PlayerCppUtil::WebViewHandler g_webViewHandler;

// At once on the main thread, else at the next frame.
void onMainThread(std::function<void()> task) {
    // A queued task outlives the caller's frame, so tasks must capture by value.
    if (engine::isMainThread()) {
        task();
    } else {
        engine::Director::instance().runOnMainThread(std::move(task));
    }
}

void showSpinner(bool shown) {
    onMainThread([shown] {
        std::function<void(bool)> spinner;
        {
            // Copied under the lock and called outside it: std::mutex is not recursive, so a
            // handler that sets a new handler would otherwise deadlock.
            std::lock_guard<std::mutex> lock(g_mutex);
            spinner = g_spinner;
        }
        if (spinner) {
            spinner(shown);
        } else {
            engine::log("host: blocking spinner %s", shown ? "on" : "off");
        }
    });
}

}  // namespace

void PlayerCppUtil::share(const std::string& title, const std::string& link) {
    playerCppQuiblyHelper.callVoidMethod("share", {title, link});
}

void PlayerCppUtil::loginWebView(const std::string& query) {
    playerCppQuiblyHelper.callVoidMethod("loginWebView", {query});
}

bool PlayerCppUtil::isWebViewLayerOpen() { return playerCppQuiblyHelper.callBooleanMethod("isWebViewLayerOpen", false); }

void PlayerCppUtil::dismissWebViewLayer() { playerCppQuiblyHelper.callVoidMethod("dismissWebViewLayer"); }

void PlayerCppUtil::addWebViewLayer(engine::Ref* target, WebViewHandler handler) {
    g_webViewTarget = target;
    g_webViewHandler = std::move(handler);
}

void PlayerCppUtil::removeWebViewLayer() {
    g_webViewHandler = nullptr;
    g_webViewTarget = nullptr;
}

// Answers by the handler, not the target, so a handler registered with a null target still counts.
bool PlayerCppUtil::hasWebViewLayerTarget() { return static_cast<bool>(g_webViewHandler); }

void PlayerCppUtil::onWebViewConfigured() { showSpinner(true); }

void PlayerCppUtil::onDismissClicked() { showSpinner(false); }

void PlayerCppUtil::onWebViewFinished(int code, const std::string& data) {
    // Always the next frame, also from the main thread: the report may come
    // from inside a host call the target itself made.
    engine::Director::instance().runOnMainThread([code, data] {
        // A second report, or one that runs after removeWebViewLayer(), finds no handler and is
        // only logged.
        if (!g_webViewHandler) {
            engine::log("host: web view finished (%d) with no target", code);
            return;
        }
        // Taken out first: the handler may register the next target.
        engine::RefPtr<engine::Ref> target = std::move(g_webViewTarget);
        WebViewHandler handler = std::move(g_webViewHandler);
        g_webViewTarget = nullptr;
        // A moved-from std::function has an unspecified value, so it is cleared by hand; without
        // this, hasWebViewLayerTarget() could still answer true inside the handler.
        g_webViewHandler = nullptr;
        // The local target keeps the object alive through the call even if the handler registers
        // another one; the callback made by the addWebViewLayer template holds only a raw pointer.
        handler(WebViewLayerCallbackData::create(code, data));
    });
}

void PlayerCppUtil::onPopScene() {
    onMainThread([] {
        std::function<void()> pop;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            pop = g_popScene;
        }
        if (pop) {
            pop();
        } else {
            engine::Director::instance().popScene();
        }
    });
}

std::string PlayerCppUtil::getURLParameters() {
    std::function<std::string()> source;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        source = g_urlParameters;
    }
    // Runs on the calling thread and outside the lock, so the source may itself call
    // setURLParametersSource().
    return source ? source() : std::string();
}

void PlayerCppUtil::setSpinnerHandler(std::function<void(bool shown)> handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_spinner = std::move(handler);
}

void PlayerCppUtil::setPopSceneHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_popScene = std::move(handler);
}

void PlayerCppUtil::setURLParametersSource(std::function<std::string()> source) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_urlParameters = std::move(source);
}

}  // namespace data
