#pragma once
// The web service's address and its HTTP basic-auth credentials.
//
// The service host is the build's default (the host's "getServiceHost"
// setting, on the desktop QUIBLY_SERVICE, else the build setting
// QUIBLY_SERVICE_HOST); it may carry a port ("localhost:8443"). The
// preference "settings.host" can replace it for testers: "user:password:host"
// sends the first two pieces as basic credentials to the third; a fourth
// piece of digits is the port ("user:password:host:8443"). Anything else
// keeps the default host without credentials.
//
// The credentials go only to the service itself: `isServiceUrl` tells the
// transfer engine which URLs those are. Readable from any thread (the host's
// settings callbacks ask for them); `load` runs on the main thread.

#include <string>

namespace data {

class ServerUtils {
public:
    // Reads "settings.host" (and the default host) again, and answers the
    // host's server-settings calls from then on.
    static void load();
    // "https://" + host + path.
    static std::string getQuiblyPath(const std::string& path);
    static std::string getHost();
    // "user:password", or empty.
    static std::string getHttpAuth();
    static bool requiresHttpAuth();
    // The pieces of the credentials when they are exactly two, else "".
    static std::string getHttpUser();
    static std::string getHttpPwd();
    // The host this build talks to when "settings.host" names none.
    static std::string getDefaultHost();
    // Whether `url` goes to the service: "https://" + host followed by "/",
    // "?", "#" or nothing. Only those transfers carry the credentials.
    static bool isServiceUrl(const std::string& url);

    // A value for a query or a form body: every byte but letters, digits,
    // "-", ".", "_", "~" and ":" as %XX (upper-case hex), so ordinary ids,
    // tokens and categories ("published:recent") keep their exact text and
    // nothing a value holds can end it or start another ("&", "=", "#", "/").
    static std::string encode(const std::string& value);
};

}  // namespace data
