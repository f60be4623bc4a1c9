/*
 * Decides which service host and HTTP credentials are in use, and builds and checks URLs for that
 * host. load() takes them from the settings.host preference or falls back to the default host; a
 * getter called earlier fills in the default through ensureLoaded(). Host, credentials and the
 * loaded flag are shared under g_mutex, and the getters return copies.
 */
#include "data/ServerUtils.h"

#include <cctype>
#include <mutex>
#include <vector>

#include "data/CppUtil.h"
#include "data/Prefs.h"
#include "data/QuiblyJniHelper.h"
#include "host/BuildSettings.h"
#include "runtime/Utils.h"

namespace data {

namespace {

std::mutex g_mutex;
bool g_loaded = false;
std::string m_sHost;
std::string m_sHttpAuth;

bool isPort(const std::string& text) {
    // One to five digits: "8443" passes, "" and "123456" do not.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Before the first load the service is the default host, without credentials.
void ensureLoaded(std::unique_lock<std::mutex>& lock) {
    if (g_loaded) return;
    // The host is called without the lock, so a slow answer blocks no other reader. Another thread
    // may finish load() meanwhile; the second test of g_loaded keeps its values from being
    // overwritten by the default.
    lock.unlock();
    const std::string host = ServerUtils::getDefaultHost();
    lock.lock();
    if (g_loaded) return;
    m_sHost = host;
    m_sHttpAuth.clear();
    g_loaded = true;
}

std::vector<std::string> authPieces(const std::string& auth) {
    std::vector<std::string> pieces;
    runtime::Utils::split(auth, pieces, ":");
    return pieces;
}

}  // namespace

std::string ServerUtils::getDefaultHost() {
    const std::string host = cppQuiblyHelper.callStringMethod("getServiceHost", "");
    // Covers both a host that lacks the method and one that answers with an empty text.
    return host.empty() ? std::string(QUIBLY_SERVICE_HOST) : host;
}

void ServerUtils::load() {
    const std::string setting = Prefs::prefs()->getValue(Prefs::SETTINGS_HOST, "");
    std::vector<std::string> pieces;
    runtime::Utils::split(setting, pieces, ":");
    std::string host = getDefaultHost();
    std::string auth;
    // "u:p:h" gives host "h" and credentials "u:p"; "u:p:h:8443" gives host "h:8443". With a
    // fourth piece that is no port, or an empty host, the whole setting is ignored, credentials
    // included.
    if ((pieces.size() == 3 || (pieces.size() == 4 && isPort(pieces[3]))) && !pieces[2].empty()) {
        host = pieces.size() == 4 ? pieces[2] + ":" + pieces[3] : pieces[2];
        auth = pieces[0] + ":" + pieces[1];
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        m_sHost = host;
        m_sHttpAuth = auth;
        g_loaded = true;
    }
    // The getters are called when the source runs, so it reports the values of that time,
    // including those of a later load().
    CppUtil::setServerSettingsSource([] {
        HostServerSettings settings;
        settings.requiresHttpAuth = requiresHttpAuth();
        settings.host = getHost();
        settings.httpUser = getHttpUser();
        settings.httpPwd = getHttpPwd();
        return settings;
    });
}

std::string ServerUtils::getQuiblyPath(const std::string& path) { return "https://" + getHost() + path; }

std::string ServerUtils::getHost() {
    std::unique_lock<std::mutex> lock(g_mutex);
    ensureLoaded(lock);
    return m_sHost;
}

std::string ServerUtils::getHttpAuth() {
    std::unique_lock<std::mutex> lock(g_mutex);
    ensureLoaded(lock);
    return m_sHttpAuth;
}

bool ServerUtils::requiresHttpAuth() { return !getHttpAuth().empty(); }

std::string ServerUtils::getHttpUser() {
    const std::vector<std::string> pieces = authPieces(getHttpAuth());
    // Empty unless the credentials split into exactly two pieces.
    return pieces.size() == 2 ? pieces[0] : "";
}

std::string ServerUtils::getHttpPwd() {
    const std::vector<std::string> pieces = authPieces(getHttpAuth());
    return pieces.size() == 2 ? pieces[1] : "";
}

bool ServerUtils::isServiceUrl(const std::string& url) {
    const std::string origin = "https://" + getHost();
    // A shorter url fails here too, so past the next line there is a character to read at
    // origin.size().
    if (url.compare(0, origin.size(), origin) != 0) return false;
    if (url.size() == origin.size()) return true;
    const char next = url[origin.size()];
    return next == '/' || next == '?' || next == '#';
}

std::string ServerUtils::encode(const std::string& value) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // The colon is kept besides the usual unreserved characters.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == ':') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High half first: '/' is 0x2F and becomes "%2F". Text is encoded byte by byte, so a
            // two-byte UTF-8 character gives two such groups.
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

}  // namespace data
