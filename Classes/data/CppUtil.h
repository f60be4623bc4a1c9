#pragma once
// The app's facade to the host: device id, folders, version texts, the link
// that opened the app, analytics, links, connectivity and deciphering. Every
// call reaches the host through cppQuiblyHelper; a host without the method
// gives the default named below. Callable from any thread.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace data {

// What the host's server-settings class asks the core for.
struct HostServerSettings {
    bool requiresHttpAuth = false;
    std::string host;
    std::string httpUser;
    std::string httpPwd;
};

class CppUtil {
public:
    using EventParams = std::vector<std::pair<std::string, std::string>>;

    // Asked of the host once, then kept (in memory, and in the "guid"
    // preference once Prefs::keepDeviceId has wired the store); default "GUID".
    static std::string getUUID();
    static std::string getCertsPath();              // default ""
    static std::string getBuildVersion();           // default ""
    static std::string getProductDisplayVersion();  // default ""
    static std::string getOpenUrl();                // default ""

    static void logEvent(const std::string& name);
    // Key, value pairs in order.
    static void logEvent(const std::string& name, const EventParams& params);
    static void openURL(const std::string& url);
    static bool isConnected();  // default false

    // Enciphered bytes and an 8-byte key in, text out; without a cipher the
    // input comes back unchanged.
    static std::string decrypt(const std::string& cipherText, const std::string& key);
    // The key for enciphered project documents: the override when set, else
    // QUIBLY_CIPHER_KEY_HEX from the environment, else the build setting of
    // the same name; empty when none gives one.
    static std::string getCipherKey();
    // Runtime override (8 raw bytes); empty removes it.
    static void setCipherKey(const std::string& key);

    // The user-data, support and temporary folders: all the writable folder.
    static std::string getUserDataPath();
    static std::string getSupportPath();
    static std::string getTempPath();

    // No effect on this platform.
    static void setLockOrientation(int orientation);
    static void setShouldLockOrientation(bool lock);
    static void setNoBackup(const std::string& path);

    // Seams for the stores that live elsewhere. The preference store keeps the
    // device id: `load` returns "" when none is kept. Setting it forgets the id
    // held in memory.
    static void setGuidStore(std::function<std::string()> load, std::function<void(const std::string&)> save);
    // The server settings the host may ask for (from any thread).
    static void setServerSettingsSource(std::function<HostServerSettings()> source);
    static HostServerSettings getServerSettings();
};

}  // namespace data
