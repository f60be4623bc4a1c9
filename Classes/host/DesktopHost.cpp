/*
 * Answers on the desktop the calls the app makes to its host by class and method name. Each call
 * entry point checks the class, matches the method and returns false for what it does not know;
 * the work goes to the settings, the simulated web view, the cipher, or files in the writable
 * folder. Settings, device id and analytics writes share the host's mutex, while the web view has
 * its own. Neither mutex can be locked twice by one thread, so code holding one must not call a
 * method that takes it again.
 */
#include "host/DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <thread>

#include <rapidjson/document.h>

#include "data/PlayerCppUtil.h"
#include "data/QuiblyJniHelper.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/BuildSettings.h"
#include "host/DesCipher.h"

// POSIX leaves this declaration to the program; it hands our environment to the browser process.
extern char** environ;

namespace host {

const char* const DesktopHost::SYSTEM_CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt";

namespace {

// Letter case does not matter: "TRUE" and "Yes" count as set. Other text, such as "on", counts as
// not set, the same as a missing variable.
bool envFlag(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return false;
    std::string text(value);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "1" || text == "true" || text == "yes";
}

std::string envText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

void appendJsonString(std::string& out, const std::string& text) {
    out.push_back('"');
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Only web links leave the app, and never with control characters in them.
bool isWebLink(const std::string& url) {
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return false;
    for (char ch : url) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return false;
    }
    return true;
}

// Writes a neighbouring file and renames it over the target, so a reader finds either the old
// contents or the complete new ones, not a half-written file.
bool writeFileAtomically(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // Closing flushes what is still buffered, so a full disk may show only here; its result counts
    // as much as the write's. The close comes first in the test so that it happens even after a
    // short write.
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

// ---------------------------------------------------------------- settings

DesktopSettings DesktopSettings::fromEnvironment() {
    DesktopSettings settings;
    settings.offline = envFlag("QUIBLY_OFFLINE");
    const std::string cipher = envText("QUIBLY_CIPHER");
    // An unset or empty variable keeps the default cipher.
    if (!cipher.empty()) settings.cipher = cipher;
    settings.certsPath = envText("QUIBLY_CA_BUNDLE");
    settings.openUrl = envText("QUIBLY_OPEN_URL");
    settings.serviceHost = envText("QUIBLY_SERVICE");
    // Either an X11 or a Wayland display will do; without one, links are logged instead of opened.
    const bool display = !envText("DISPLAY").empty() || !envText("WAYLAND_DISPLAY").empty();
    settings.browser = display && !envFlag("QUIBLY_NO_BROWSER");
    return settings;
}

// ---------------------------------------------------------------- web view

bool SimulatedWebView::isOpen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

std::string SimulatedWebView::getQuery() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_query;
}

int SimulatedWebView::getOpenCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openCount;
}

void SimulatedWebView::configure() { data::PlayerCppUtil::onWebViewConfigured(); }

void SimulatedWebView::complete(const std::string& text) {
    finish(data::WebViewLayerCallbackData::CODE_COMPLETED, text);
}

// Reports the dismiss click first and then the cancelled result. The click is reported even if the
// view is not open; the result is then dropped by finish().
void SimulatedWebView::cancel() {
    data::PlayerCppUtil::onDismissClicked();
    finish(data::WebViewLayerCallbackData::CODE_CANCELLED, "");
}

void SimulatedWebView::fail(const std::string& message) {
    finish(data::WebViewLayerCallbackData::CODE_ERROR, message);
}

// From the next opening on, open() answers by itself with this code and text, until
// clearAutoReply() is called.
void SimulatedWebView::setAutoReply(int code, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_autoReply = true;
    m_autoCode = code;
    m_autoText = text;
}

void SimulatedWebView::clearAutoReply() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_autoReply = false;
}

// The reply is copied under the lock and sent after it is released, because finish() takes the
// same mutex and would otherwise block forever. Without an automatic reply the view stays open
// until it is finished or dismissed.
void SimulatedWebView::open(const std::string& query) {
    bool autoReply = false;
    int code = 0;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_query = query;
        ++m_openCount;
        autoReply = m_autoReply;
        code = m_autoCode;
        text = m_autoText;
    }
    if (!autoReply) return;
    configure();
    // Goes through cancel() so that the dismiss click is reported as well; the stored text is not
    // used in this case.
    if (code == data::WebViewLayerCallbackData::CODE_CANCELLED) {
        cancel();
    } else {
        finish(code, text);
    }
}

// Closes the view without reporting a result, and a report that comes later is dropped.
void SimulatedWebView::dismiss() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
}

// Testing and clearing the open flag under one lock lets each opening report at most once, even if
// two threads finish it together. The callback runs after the lock is released, so it may query
// the view or open it again.
void SimulatedWebView::finish(int code, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open) {
            engine::log("web view: not open, report %d dropped", code);
            return;
        }
        m_open = false;
    }
    data::PlayerCppUtil::onWebViewFinished(code, text);
}

// ---------------------------------------------------------------- host

DesktopHost& DesktopHost::instance() {
    static DesktopHost host(DesktopSettings::fromEnvironment());
    return host;
}

DesktopHost::DesktopHost(DesktopSettings settings) : m_settings(std::move(settings)) {}

// Returns a copy, so callers can go on using it without the lock while another thread changes the
// settings.
DesktopSettings DesktopHost::getSettings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

void DesktopHost::setSettings(const DesktopSettings& settings) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings = settings;
}

void DesktopHost::setOpenUrl(const std::string& url) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.openUrl = url;
}

std::string DesktopHost::getAnalyticsLogPath() {
    return engine::FileUtils::instance().getWritablePath() + "analytics.jsonl";
}

// A log that cannot be read gives an empty list. Lines that do not parse or have no text event
// name are skipped, so one damaged line does not hide the rest.
std::vector<DesktopHost::AnalyticsEvent> DesktopHost::readAnalyticsLog() {
    std::vector<AnalyticsEvent> events;
    std::string text;
    if (!engine::FileUtils::instance().getFileData(getAnalyticsLogPath(), text)) return events;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        rapidjson::Document json;
        json.Parse(line.c_str(), line.size());
        if (json.HasParseError() || !json.IsObject() || !json.HasMember("event") || !json["event"].IsString()) continue;
        AnalyticsEvent event;
        event.name = json["event"].GetString();
        if (json.HasMember("time") && json["time"].IsNumber()) event.time = json["time"].GetDouble();
        if (json.HasMember("params") && json["params"].IsObject()) {
            for (auto it = json["params"].MemberBegin(); it != json["params"].MemberEnd(); ++it) {
                // Parameters that are not text are left out; the event itself is kept.
                if (!it->value.IsString()) continue;
                event.params.emplace_back(std::string(it->name.GetString(), it->name.GetStringLength()),
                                          std::string(it->value.GetString(), it->value.GetStringLength()));
            }
        }
        events.push_back(std::move(event));
    }
    return events;
}

void DesktopHost::clearAnalyticsLog() { std::remove(getAnalyticsLogPath().c_str()); }

std::string DesktopHost::getDeviceIdPath() { return engine::FileUtils::instance().getWritablePath() + "device-id"; }

// False means the call was not handled, and the result is then left as it was. An empty text with
// true is a real answer, as for an open URL that is not set.
bool DesktopHost::callString(const std::string& cls, const std::string& method, std::string& result) {
    if (cls != data::QuiblyJniHelper::HOST_CLASS) return false;
    if (method == "getUUID") {
        result = deviceId();
    } else if (method == "getCertsPath") {
        const DesktopSettings settings = getSettings();
        result = settings.certsPath.empty() ? SYSTEM_CA_BUNDLE : settings.certsPath;
    } else if (method == "getBuildVersion") {
        result = QUIBLY_BUILD_VERSION;
    } else if (method == "getProductDisplayVersion") {
        result = QUIBLY_DISPLAY_VERSION;
    } else if (method == "getOpenUrl") {
        result = getSettings().openUrl;
    } else if (method == "getServiceHost") {
        result = getSettings().serviceHost;
    } else {
        return false;
    }
    return true;
}

bool DesktopHost::callBoolean(const std::string& cls, const std::string& method, bool& result) {
    if (cls != data::QuiblyJniHelper::HOST_CLASS) return false;
    if (method == "isConnected") {
        result = !getSettings().offline;
    } else if (method == "isWebViewLayerOpen") {
        result = m_webView.isOpen();
    } else {
        return false;
    }
    return true;
}

bool DesktopHost::callVoid(const std::string& cls, const std::string& method, const std::vector<std::string>& args) {
    if (cls != data::QuiblyJniHelper::HOST_CLASS) return false;
    // The number of arguments is part of the match, so a known name with the wrong count is
    // answered as unknown.
    if (method == "logEvent" && args.size() == 1) {
        logEvent(args[0], {});
    } else if (method == "openURL" && args.size() == 1) {
        openUrl(args[0]);
    } else if (method == "loginWebView" && args.size() == 1) {
        m_webView.open(args[0]);
    } else if (method == "share" && args.size() == 2) {
        engine::log("share: %s %s", args[0].c_str(), args[1].c_str());
    } else if (method == "dismissWebViewLayer" && args.empty()) {
        m_webView.dismiss();
    } else {
        return false;
    }
    return true;
}

bool DesktopHost::callVoidWithArray(const std::string& cls, const std::string& method, const std::string& first,
                                    const std::vector<std::string>& rest) {
    if (cls != data::QuiblyJniHelper::HOST_CLASS || method != "logEvent") return false;
    logEvent(first, rest);
    return true;
}

bool DesktopHost::callBytesToString(const std::string& cls, const std::string& method, const std::string& first,
                                    const std::string& second, std::string& result) {
    if (cls != data::QuiblyJniHelper::HOST_CLASS || method != "decrypt") return false;
    const std::string cipher = getSettings().cipher;
    if (cipher == "none") return false;  // as a host without a cipher: the text stays
    if (cipher != "DES") {
        engine::log("decrypt: unknown cipher \"%s\" (QUIBLY_CIPHER is DES or none)", cipher.c_str());
        return false;
    }
    if (!DesCipher::decrypt(first, second, result)) {
        engine::log("decrypt: the text does not decipher with this key");
        return false;
    }
    return true;
}

// The lock is held from the read to the write, so two threads asking for the first time get the
// same id instead of each making one.
std::string DesktopHost::deviceId() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string path = getDeviceIdPath();
    std::string kept;
    if (engine::FileUtils::instance().getFileData(path, kept)) {
        while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.back()))) kept.pop_back();
        // Only a well-formed id is reused; an empty or damaged file is replaced by a new id.
        if (isUuid(kept)) return kept;
        engine::log("device id: \"%s\" holds no id, making a new one", path.c_str());
    }
    const std::string id = makeRandomUuid();
    // A failed write still yields an id, but it is not kept, so the next call makes a different
    // one.
    if (!writeFileAtomically(path, id + "\n")) engine::log("device id: cannot write \"%s\"", path.c_str());
    return id;
}

// The pairs are a flat list of key, value, key, value. A last key without a value gets an empty
// text: a, 1, b is written as {"a":"1","b":""}.
void DesktopHost::logEvent(const std::string& name, const std::vector<std::string>& pairs) {
    std::string line = "{\"time\":";
    line += std::to_string(static_cast<long long>(engine::nowMs()));
    line += ",\"event\":";
    appendJsonString(line, name);
    line += ",\"params\":{";
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        if (i) line.push_back(',');
        appendJsonString(line, pairs[i]);
        line.push_back(':');
        appendJsonString(line, i + 1 < pairs.size() ? pairs[i + 1] : std::string());
    }
    line += "}}\n";
    // The line is built before the lock is taken, so only the file work is serialized.
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string path = getAnalyticsLogPath();
    FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        engine::log("analytics: cannot open \"%s\"", path.c_str());
        return;
    }
    // One write per line, so lines from several threads never interleave.
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

// Failures are only logged; the caller is not told whether a browser started.
void DesktopHost::openUrl(const std::string& url) {
    if (!isWebLink(url)) {
        engine::log("openURL: not a web link, not opened: %s", url.c_str());
        return;
    }
    if (!getSettings().browser) {
        engine::log("open link: %s", url.c_str());
        return;
    }
    // No shell: the link is one argument of the desktop's opener.
    char opener[] = "xdg-open";
    // The argument array needs writable characters, hence the local copy of the link.
    std::string link = url;
    char* argv[] = {opener, &link[0], nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        engine::log("open link (no browser could start): %s", url.c_str());
        return;
    }
    // An ended child stays in the process table until it is waited for. A separate thread does
    // that, so the caller does not stall while the opener runs.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// ---------------------------------------------------------------- ids

std::string makeRandomUuid() {
    std::random_device device;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device() & 0xFF);
    // The upper four bits become 4 and the lower four stay random: 0xAB turns into 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become binary 10 and the other six stay random: 0xF7 turns into 0xB7.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // Room for 32 hex digits, 4 dashes and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Checks the shape only: 36 characters, dashes at the four fixed places and hex digits of either
// case elsewhere. The version and variant bits are not looked at.
bool isUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace host
