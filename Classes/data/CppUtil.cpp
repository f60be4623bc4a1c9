/*
 * Gives the rest of the program one place to ask the host for device facts and actions, mostly by
 * forwarding to the JNI helper. The device id, the cipher key and the server settings can also be
 * supplied through setters, which keep their values or callbacks in the globals below. Two locks
 * guard these: one for the id and its callbacks, the other for the key override and the settings
 * source.
 */
#include "data/CppUtil.h"

#include <cstdlib>
#include <mutex>

#include "data/QuiblyJniHelper.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/BuildSettings.h"
#include "runtime/Utils.h"

namespace data {

namespace {

std::mutex g_mutex;
// The id's own lock: it is held across the host call.
std::mutex g_guidMutex;
// Empty means not yet known; getUUID fills it once and then answers from it.
std::string g_guid;
std::function<std::string()> g_guidLoad;
std::function<void(const std::string&)> g_guidSave;
std::string g_keyOverride;
std::function<HostServerSettings()> g_serverSettings;

// The file helpers know nothing of the host: the folders and files they make
// reach its no-backup call through this hook.
const bool g_noBackupHooked = (runtime::Utils::setNoBackupHook(&CppUtil::setNoBackup), true);

// 16 hex digits to 8 bytes; "" for anything else.
std::string keyFromHex(const std::string& hex) {
    if (hex.size() != 16) return "";
    std::string key;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = hex.substr(i, 2);
        const long byte = std::strtol(pair.c_str(), &end, 16);
        // strtol stops at the first character that is no digit: for "4G" end is one past the
        // start, not two, so the whole key is refused.
        if (end != pair.c_str() + 2) return "";
        key.push_back(static_cast<char>(byte));
    }
    return key;
}

}  // namespace

// Tries the cached id, then the load callback, then the host, and saves only an id that came from
// the host. Both callbacks run with g_guidMutex held, so they must not call getUUID or
// setGuidStore, which would lock it again.
std::string CppUtil::getUUID() {
    std::lock_guard<std::mutex> lock(g_guidMutex);
    if (!g_guid.empty()) return g_guid;
    if (g_guidLoad) g_guid = g_guidLoad();
    if (g_guid.empty()) {
        g_guid = cppQuiblyHelper.callStringMethod("getUUID", "GUID");
        if (g_guidSave) g_guidSave(g_guid);
    }
    return g_guid;
}

std::string CppUtil::getCertsPath() { return cppQuiblyHelper.callStringMethod("getCertsPath", ""); }
std::string CppUtil::getBuildVersion() { return cppQuiblyHelper.callStringMethod("getBuildVersion", ""); }
std::string CppUtil::getProductDisplayVersion() {
    return cppQuiblyHelper.callStringMethod("getProductDisplayVersion", "");
}
std::string CppUtil::getOpenUrl() { return cppQuiblyHelper.callStringMethod("getOpenUrl", ""); }

void CppUtil::logEvent(const std::string& name) { cppQuiblyHelper.callVoidMethod("logEvent", {name}); }

void CppUtil::logEvent(const std::string& name, const EventParams& params) {
    std::vector<std::string> flat;
    flat.reserve(params.size() * 2);
    // Names and values alternate in the flat list: {a: 1, b: 2} becomes a, 1, b, 2.
    for (const auto& param : params) {
        flat.push_back(param.first);
        flat.push_back(param.second);
    }
    cppQuiblyHelper.callVoidMethodWithArray("logEvent", name, flat);
}

void CppUtil::openURL(const std::string& url) { cppQuiblyHelper.callVoidMethod("openURL", {url}); }

bool CppUtil::isConnected() { return cppQuiblyHelper.callBooleanMethod("isConnected", false); }

std::string CppUtil::decrypt(const std::string& cipherText, const std::string& key) {
    return cppQuiblyHelper.callBytesMethod("decrypt", cipherText, key, cipherText);
}

// The first usable key wins: the override, then the environment variable, then the build setting.
// A malformed variable is logged and passed over, and the result is empty when no source gives a
// key.
std::string CppUtil::getCipherKey() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_keyOverride.empty()) return g_keyOverride;
    }
    if (const char* hex = std::getenv("QUIBLY_CIPHER_KEY_HEX")) {
        const std::string key = keyFromHex(hex);
        if (!key.empty()) return key;
        engine::log("QUIBLY_CIPHER_KEY_HEX ignored: it must be 16 hex digits");
    }
    const std::string key = keyFromHex(QUIBLY_CIPHER_KEY_HEX);
    if (key.empty()) engine::log("no cipher key: build with -DQUIBLY_CIPHER_KEY_HEX=... or set QUIBLY_CIPHER_KEY_HEX");
    return key;
}

void CppUtil::setCipherKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty key removes the override, so getCipherKey turns to the other sources again.
    g_keyOverride = key;
}

// All three paths are the same folder, so equal file names under them are the same file.
std::string CppUtil::getUserDataPath() { return engine::FileUtils::instance().getWritablePath(); }
std::string CppUtil::getSupportPath() { return engine::FileUtils::instance().getWritablePath(); }
std::string CppUtil::getTempPath() { return engine::FileUtils::instance().getWritablePath(); }

// These do nothing here, but setNoBackup has to exist because the hook above points at it.
void CppUtil::setLockOrientation(int) {}
void CppUtil::setShouldLockOrientation(bool) {}
void CppUtil::setNoBackup(const std::string&) {}

void CppUtil::setGuidStore(std::function<std::string()> load, std::function<void(const std::string&)> save) {
    std::lock_guard<std::mutex> lock(g_guidMutex);
    g_guidLoad = std::move(load);
    g_guidSave = std::move(save);
    // Drops the cached id so that the next getUUID asks the new store.
    g_guid.clear();
}

void CppUtil::setServerSettingsSource(std::function<HostServerSettings()> source) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_serverSettings = std::move(source);
}

HostServerSettings CppUtil::getServerSettings() {
    std::function<HostServerSettings()> source;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied under the lock and called after its release, so the source may itself use
        // functions that take g_mutex.
        source = g_serverSettings;
    }
    return source ? source() : HostServerSettings();
}

}  // namespace data
