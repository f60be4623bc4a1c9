#pragma once
// This platform's own host: what the app's Java side does on a phone, done
// on a Linux desktop (or headless) for the player and the tests.
//
// Settings come from the environment, read when the host is first used:
//   QUIBLY_OFFLINE=1        isConnected answers false ("1", "true" or "yes")
//   QUIBLY_CIPHER=DES|none  decrypt's cipher: DES (ECB, PKCS#5 padding, the
//                           default) or none (the text comes back unchanged)
//   QUIBLY_CA_BUNDLE=PATH   the CA bundle for HTTPS; else the system bundle
//   QUIBLY_OPEN_URL=LINK    the link that opened the app (the player's command
//                           line sets it too, through setOpenUrl)
//   QUIBLY_NO_BROWSER=1     openURL prints the link even with a display
//   QUIBLY_SERVICE=HOST     the web service's host, with an optional port
//                           ("localhost:8443"); else the build's default
// The writable folder holds what the host keeps: "device-id" (made once, a
// random UUID) and "analytics.jsonl", one JSON object per analytics event:
//   {"time":<engine ms>,"event":"<name>","params":{"<key>":"<value>",...}}
// The sign-in web view is simulated: tests script it through getWebView().

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/HostBackend.h"

namespace host {

struct DesktopSettings {
    bool offline = false;
    std::string cipher = "DES";
    std::string certsPath;  // empty: the system bundle
    std::string openUrl;
    bool browser = false;   // a display is there and links may open in it
    std::string serviceHost;  // empty: the build's default

    static DesktopSettings fromEnvironment();
};

// The web view a phone shows for signing in, reduced to its state and the
// user's three outcomes. Reports go to the core as a Java host's would.
class SimulatedWebView {
public:
    bool isOpen() const;
    // The version query of the last opening, and how many openings there were.
    std::string getQuery() const;
    int getOpenCount() const;

    // The page has loaded (the core starts its blocking spinner).
    void configure();
    // The page finished with its text (code 2), the user closed it (the
    // spinner stops, code 1) or the page failed (code 0). Each closes the view.
    void complete(const std::string& text);
    void cancel();
    void fail(const std::string& message);

    // From now on an opening loads at once and answers `code` with `text`.
    void setAutoReply(int code, const std::string& text);
    void clearAutoReply();

    // The host's side: loginWebView and dismissWebViewLayer.
    void open(const std::string& query);
    void dismiss();

private:
    void finish(int code, const std::string& text);

    mutable std::mutex m_mutex;
    bool m_open = false;
    std::string m_query;
    int m_openCount = 0;
    bool m_autoReply = false;
    int m_autoCode = 0;
    std::string m_autoText;
};

class DesktopHost : public HostBackend {
public:
    // The process's host, made from the environment on first use.
    static DesktopHost& instance();

    explicit DesktopHost(DesktopSettings settings = DesktopSettings());

    DesktopSettings getSettings() const;
    void setSettings(const DesktopSettings& settings);
    void setOpenUrl(const std::string& url);
    SimulatedWebView& getWebView() { return m_webView; }

    // Where the host keeps its files (in the writable folder).
    static std::string getAnalyticsLogPath();
    // The events logged so far, oldest first (a line that is not an event is
    // skipped), and a fresh start.
    struct AnalyticsEvent {
        double time = 0;
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;
    };
    static std::vector<AnalyticsEvent> readAnalyticsLog();
    static void clearAnalyticsLog();
    static std::string getDeviceIdPath();
    static const char* const SYSTEM_CA_BUNDLE;

    bool callString(const std::string& cls, const std::string& method, std::string& result) override;
    bool callBoolean(const std::string& cls, const std::string& method, bool& result) override;
    bool callVoid(const std::string& cls, const std::string& method, const std::vector<std::string>& args) override;
    bool callVoidWithArray(const std::string& cls, const std::string& method, const std::string& first,
                           const std::vector<std::string>& rest) override;
    bool callBytesToString(const std::string& cls, const std::string& method, const std::string& first,
                           const std::string& second, std::string& result) override;

private:
    std::string deviceId();
    void logEvent(const std::string& name, const std::vector<std::string>& pairs);
    void openUrl(const std::string& url);

    mutable std::mutex m_mutex;
    DesktopSettings m_settings;
    SimulatedWebView m_webView;
};

// A random (version 4) UUID in its 36-character text form.
std::string makeRandomUuid();
bool isUuid(const std::string& text);

}  // namespace host
