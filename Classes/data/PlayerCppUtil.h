#pragma once
// The player's calls to the host (sharing and the sign-in web view) and the
// effects of the host's callbacks. Calls reach the host through
// playerCppQuiblyHelper.
//
// Host callbacks may arrive on any thread. A web view's result goes to the
// registered target on the engine's main thread at the next frame (through
// the director's run-on-main-thread queue); the spinner and scene callbacks
// act at once when they arrive on the main thread and at the next frame
// otherwise.

#include <functional>
#include <string>

#include "engine/Ref.h"

namespace data {

// What the host's web view reports: the code and the page's text.
class WebViewLayerCallbackData : public engine::Ref {
public:
    static constexpr int CODE_ERROR = 0;
    static constexpr int CODE_CANCELLED = 1;
    static constexpr int CODE_COMPLETED = 2;

    static WebViewLayerCallbackData* create(int code, const std::string& data) {
        return engine::make<WebViewLayerCallbackData>(code, data);
    }
    bool init(int code, const std::string& data) {
        m_code = code;
        m_data = data;
        return true;
    }
    int getCode() const { return m_code; }
    const std::string& getData() const { return m_data; }

private:
    int m_code = CODE_ERROR;
    std::string m_data;
};

class PlayerCppUtil {
public:
    using WebViewHandler = std::function<void(WebViewLayerCallbackData*)>;

    static void share(const std::string& title, const std::string& link);
    // Opens the host's sign-in web view; `query` is the version query.
    static void loginWebView(const std::string& query);
    static bool isWebViewLayerOpen();  // default false
    static void dismissWebViewLayer();

    // The target the web view reports to, retained until its report has been
    // delivered (once) or another target replaces it. Main thread only.
    template <class T>
    static void addWebViewLayer(T* target, void (T::*selector)(WebViewLayerCallbackData*)) {
        addWebViewLayer(target, [target, selector](WebViewLayerCallbackData* d) { (target->*selector)(d); });
    }
    static void addWebViewLayer(engine::Ref* target, WebViewHandler handler);
    static void removeWebViewLayer();
    static bool hasWebViewLayerTarget();

    // The host's callbacks (any thread).
    static void onWebViewConfigured();  // starts the blocking spinner
    static void onDismissClicked();     // stops it
    static void onWebViewFinished(int code, const std::string& data);
    static void onPopScene();           // pops the current scene
    static std::string getURLParameters();  // the version query

    // Seams for what lives elsewhere: the blocking spinner (shown or not), the
    // scene stack and the version query. Unset, the spinner callbacks only
    // log, a pop pops the director's scene and the query is empty.
    static void setSpinnerHandler(std::function<void(bool shown)> handler);
    static void setPopSceneHandler(std::function<void()> handler);
    static void setURLParametersSource(std::function<std::string()> source);
};

}  // namespace data
