#pragma once
// The client-version parameters sent with every request to the web service.
// Values that come from the device (database version, device id, token) are
// percent-encoded (ServerUtils::encode); this build's own values are plain.

#include <string>

namespace data {

class ClientVersionInfo {
public:
    static std::string getPlatform() { return "android"; }
    static bool isAndroid() { return true; }
    static std::string getAppVersion() { return "18"; }
    static std::string getAppId() { return "p"; }
    // The installed puzzle content's version, preference "app.version".
    static std::string getDBVersion();
    static bool requiresStandaloneProjects() { return true; }
    // "mobile:" + platform + ":" + app version.
    static std::string getVersionInfoForPublishing();

    // The version query: "&v=18&dbv=<db version>&pf=android&appid=p".
    static std::string getVersionInfoForURL();
    // The version query + "&standalone=true".
    static std::string getVersionInfoForProjectURL();
    // "id=" + device id + the version query, then "&t=" + the preference
    // "user.token" when it is not empty. The sign-in web view gets this too.
    static std::string getVersionInfoForURLV1();
};

}  // namespace data
