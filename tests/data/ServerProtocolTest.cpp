// The service's address, credentials and the exact wire text of every endpoint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ClientVersionInfo.h"
#include "data/HttpEndpoints.h"
#include "data/ServerUtils.h"
#include "data/ServiceFixture.h"
#include "engine/Clock.h"
#include "host/BuildSettings.h"

using data::ClientVersionInfo;
using data::HttpEndpoints;
using data::ServerUtils;

namespace {

class ServerProtocol : public quibly_test::ServiceTest {};

}  // namespace

TEST_F(ServerProtocol, SettingsHostGivesCredentialsOnlyWithThreePiecesOrAPort) {
    struct Case {
        const char* setting;
        const char* host;
        const char* auth;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"", "svc.test:8443", "", "", ""},
        {"tester:secret:staging.test", "staging.test", "tester:secret", "tester", "secret"},
        {"tester:secret:localhost:18443", "localhost:18443", "tester:secret", "tester", "secret"},
        {"staging.test", "svc.test:8443", "", "", ""},                 // one piece: the default, no credentials
        {"tester:staging.test", "svc.test:8443", "", "", ""},           // two
        {"a:b:c:d", "svc.test:8443", "", "", ""},                       // a fourth piece that is no port
        {"a:b:c:d:e", "svc.test:8443", "", "", ""},
        {"tester:secret:", "svc.test:8443", "", "", ""},                // no host
        {"::staging.test", "staging.test", ":", "", ""},                // empty user and password still ask
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        setPref(data::Prefs::SETTINGS_HOST, c.setting);
        ServerUtils::load();
        EXPECT_EQ(ServerUtils::getHost(), c.host);
        EXPECT_EQ(ServerUtils::getHttpAuth(), c.auth);
        EXPECT_EQ(ServerUtils::requiresHttpAuth(), std::string(c.auth) != "");
        EXPECT_EQ(ServerUtils::getHttpUser(), c.user);
        EXPECT_EQ(ServerUtils::getHttpPwd(), c.password);
        EXPECT_EQ(ServerUtils::getQuiblyPath("/app/x"), std::string("https://") + c.host + "/app/x");
        // The host's server-settings calls see the same.
        EXPECT_EQ(data::CppUtil::getServerSettings().host, c.host);
        EXPECT_EQ(data::CppUtil::getServerSettings().httpUser, c.user);
    }
}

TEST_F(ServerProtocol, TheDefaultHostComesFromTheHostElseTheBuild) {
    EXPECT_EQ(ServerUtils::getDefaultHost(), "svc.test:8443");
    useServiceHost("");
    EXPECT_EQ(ServerUtils::getDefaultHost(), QUIBLY_SERVICE_HOST);
    EXPECT_EQ(ServerUtils::getHost(), QUIBLY_SERVICE_HOST);
}

TEST_F(ServerProtocol, OnlyTheServiceItselfIsTheService) {
    const std::pair<const char*, bool> cases[] = {
        {"https://svc.test:8443/app/getproject?p=1", true},
        {"https://svc.test:8443", true},
        {"https://svc.test:8443?x", true},
        {"http://svc.test:8443/app/x", false},   // not over TLS
        {"https://svc.test:84430/app/x", false},  // another port
        {"https://svc.test:8443.evil.test/", false},
        {"https://svc.test:8443@evil.test/", false},
        {"https://evil.test/?https://svc.test:8443/", false},
        {"HTTPS://svc.test:8443/", false},  // refused to be clever: no credentials
    };
    for (const auto& c : cases) EXPECT_EQ(ServerUtils::isServiceUrl(c.first), c.second) << c.first;
}

TEST_F(ServerProtocol, ValuesAreEncodedButOrdinaryOnesKeepTheirText) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc-123_X.y~z", "abc-123_X.y~z"},
        {"published:recent", "published:recent"},
        {"a/b", "a%2Fb"},
        {"a&p=2", "a%26p%3D2"},
        {"x#y?z", "x%23y%3Fz"},
        {"one two+three%", "one%20two%2Bthree%25"},
        {"\xC3\xA9", "%C3%A9"},
        {"\n", "%0A"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ServerUtils::encode(c.first), c.second) << c.first;
}

TEST_F(ServerProtocol, TheVersionTexts) {
    EXPECT_EQ(ClientVersionInfo::getVersionInfoForURL(), "&v=18&dbv=13&pf=android&appid=p");
    EXPECT_EQ(ClientVersionInfo::getVersionInfoForProjectURL(), "&v=18&dbv=13&pf=android&appid=p&standalone=true");
    EXPECT_EQ(ClientVersionInfo::getVersionInfoForURLV1(), "id=device-1&v=18&dbv=13&pf=android&appid=p");
    EXPECT_EQ(ClientVersionInfo::getVersionInfoForPublishing(), "mobile:android:18");
    setPref(data::Prefs::USER_TOKEN, "tok-9");
    EXPECT_EQ(ClientVersionInfo::getVersionInfoForURLV1(), "id=device-1&v=18&dbv=13&pf=android&appid=p&t=tok-9");
}

TEST_F(ServerProtocol, EveryEndpointsWireText) {
    const std::string v = "&v=18&dbv=13&pf=android&appid=p";
    const std::string base = "https://svc.test:8443";
    const auto seconds = [] { return std::to_string(static_cast<long long>(engine::nowMs() / 1000)); };

    // Signed out: the token is sent empty.
    EXPECT_EQ(HttpEndpoints::getRelated().url, base + "/app/getrelated");
    EXPECT_EQ(HttpEndpoints::getRelated().body, "id=device-1" + v + "&t=&type=child");
    EXPECT_EQ(HttpEndpoints::getProjectScreenshot("p1"), base + "/app/getprojectscreenshot?id=device-1" + v + "&t=&p=p1");

    setPref(data::Prefs::USER_TOKEN, "tok-9");
    EXPECT_EQ(HttpEndpoints::getRelated().body, "id=device-1" + v + "&t=tok-9&type=child");
    EXPECT_EQ(HttpEndpoints::reportProject("p1").url, base + "/app/reportproject");
    EXPECT_EQ(HttpEndpoints::reportProject("p1").body, "id=device-1" + v + "&t=tok-9&pid=p1");
    const std::string like = "?id=device-1" + v + "&t=tok-9&pid=p1&like=true";
    EXPECT_EQ(HttpEndpoints::likeProject("p1", true).url, base + "/app/likeproject" + like);
    EXPECT_EQ(HttpEndpoints::likeProject("p1", true).body, like);
    EXPECT_EQ(HttpEndpoints::likeProject("p1", false).body, "?id=device-1" + v + "&t=tok-9&pid=p1&like=false");
    EXPECT_EQ(HttpEndpoints::searchProjects("published:recent", "24", "", ""),
              base + "/app/searchprojects?id=device-1" + v + "&t=tok-9&category=published:recent&limit=24");
    EXPECT_EQ(HttpEndpoints::searchProjects("bestofquibly", "12", "p7", "subcat"),
              base + "/app/searchprojects?id=device-1" + v + "&t=tok-9&category=bestofquibly&limit=12&userpid=p7&aggs=subcat");
    EXPECT_EQ(HttpEndpoints::searchProjects("", "", "", ""), base + "/app/searchprojects?id=device-1" + v + "&t=tok-9");
    EXPECT_EQ(HttpEndpoints::getProjectList(""),
              base + "/app/getprojectlist?id=device-1" + v + "&ts=" + seconds() + "&t=tok-9");
    EXPECT_EQ(HttpEndpoints::getProjectList("kid-2"),
              base + "/app/getprojectlist?id=device-1" + v + "&ts=" + seconds() + "&t=tok-9&uid=kid-2");
    EXPECT_EQ(HttpEndpoints::getProjectScreenshot("p1"),
              base + "/app/getprojectscreenshot?id=device-1" + v + "&t=tok-9&p=p1");
    EXPECT_EQ(HttpEndpoints::getProject("p1", false, false),
              base + "/app/getproject?id=device-1" + v + "&standalone=true&p=p1");
    EXPECT_EQ(HttpEndpoints::getProject("p1", true, true),
              base + "/app/getproject?id=device-1" + v + "&standalone=true&t=tok-9&p=p1&inc=summary");
    EXPECT_EQ(HttpEndpoints::playLink("p1"), base + "/play?p=p1");
}

TEST_F(ServerProtocol, OutsideValuesCannotAddParametersOrChangeTheLandingName) {
    data::CppUtil::setGuidStore([] { return std::string("dev&ice=1"); }, [](const std::string&) {});
    setPref(data::Prefs::USER_TOKEN, "a/b&p=evil?x");
    const std::string url = HttpEndpoints::getProject("p 1&t=x", true, false);
    EXPECT_EQ(url, "https://svc.test:8443/app/getproject?id=dev%26ice%3D1&v=18&dbv=13&pf=android&appid=p"
                   "&standalone=true&t=a%2Fb%26p%3Devil%3Fx&p=p%201%26t%3Dx");
    EXPECT_EQ(url.find_last_of('/'), std::string("https://svc.test:8443/app").size());
    EXPECT_EQ(HttpEndpoints::searchProjects("published:a&limit=999", "", "", "").find("&limit=999"), std::string::npos);
}
