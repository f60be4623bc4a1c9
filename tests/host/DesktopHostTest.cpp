// This platform's own host: files it keeps, settings, links, the cipher and
// the simulated sign-in web view, through the same facade the app uses.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "data/CppUtil.h"
#include "data/PlayerCppUtil.h"
#include "data/QuiblyJniHelper.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "host/DesCipher.h"
#include "host/HostTestSupport.h"
#include "host/DesktopHost.h"
#include "support/TestSupport.h"

namespace {

using data::CppUtil;
using data::PlayerCppUtil;
using data::WebViewLayerCallbackData;
using host::DesktopHost;
using host::DesktopSettings;

// Each test runs on a new host whose files go to an empty folder of its own. The writable path,
// the backend, the facade's id store and the director are shared by the whole process, so SetUp
// and TearDown work as a pair: what a test changes there would otherwise reach the next one.
class DesktopHostTest : public ::testing::Test {
protected:
    // The old writable path is read before it is replaced, because TearDown has to put it back.
    // Clearing the id store makes the facade ask this host for an id instead of answering with one
    // from an earlier test.
    void SetUp() override {
        previousWritable = engine::FileUtils::instance().getWritablePath();
        folder = quibly_test::makeTempDir();
        engine::FileUtils::instance().setWritablePath(folder);
        host::setBackend(&desktop);
        CppUtil::setGuidStore(nullptr, nullptr);
        engine::Director::instance().reset();
    }
    // The backend goes first: it points to the fixture's host or to a local one of the test body,
    // and neither may be called once it is gone. The spinner handler may hold a reference to a
    // local of the finished test as well. The folder is removed last, when the writable path no
    // longer names it.
    void TearDown() override {
        host::setBackend(nullptr);
        PlayerCppUtil::removeWebViewLayer();
        PlayerCppUtil::setSpinnerHandler(nullptr);
        engine::Director::instance().reset();
        engine::FileUtils::instance().setWritablePath(previousWritable);
        quibly_test::removeTree(folder);
    }

    // Splits at raw newlines only, so an event whose text was written with an unescaped newline
    // shows up as an extra line.
    std::vector<std::string> analyticsLines() const {
        std::istringstream in(quibly_test::readFile(DesktopHost::getAnalyticsLogPath()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    DesktopHost desktop;
    std::string folder;
    // The path in force before SetUp.
    std::string previousWritable;
};

TEST_F(DesktopHostTest, AnalyticsEventsAreJsonLinesInTheWritableFolder) {
    CppUtil::logEvent("start");
    // Moves the engine clock on by one frame between the events, which makes the difference of
    // their times exact; a wall clock could not promise that.
    engine::Clock::instance().advanceFrame();
    // The title holds what JSON must escape: quotes, a newline, a backslash and a control
    // character. The emoji must come through as UTF-8, and an empty value must keep its key.
    CppUtil::logEvent("projectopened", {{"id", "7"}, {"title", u8"Say \"hi\"\n\\ 😀\x01"}, {"dangling", ""}});

    EXPECT_EQ(DesktopHost::getAnalyticsLogPath(), folder + "/analytics.jsonl");
    const std::vector<std::string> lines = analyticsLines();
    // A title newline written raw would make this three.
    ASSERT_EQ(lines.size(), 2u);
    rapidjson::Document first;
    first.Parse(lines[0].c_str());
    ASSERT_FALSE(first.HasParseError()) << lines[0];
    EXPECT_STREQ(first["event"].GetString(), "start");
    EXPECT_TRUE(first["params"].ObjectEmpty());

    rapidjson::Document second;
    second.Parse(lines[1].c_str());
    ASSERT_FALSE(second.HasParseError()) << lines[1];
    EXPECT_STREQ(second["event"].GetString(), "projectopened");
    EXPECT_EQ(second["time"].GetInt64() - first["time"].GetInt64(), 16);  // one frame of the engine clock
    const rapidjson::Value& params = second["params"];
    // rapidjson keeps members in document order, so comparing the list of names also checks the
    // order in which they were written.
    std::vector<std::string> keys;
    for (auto it = params.MemberBegin(); it != params.MemberEnd(); ++it) keys.push_back(it->name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "dangling"}));  // in the order given
    EXPECT_STREQ(params["id"].GetString(), "7");
    EXPECT_EQ(std::string(params["title"].GetString()), u8"Say \"hi\"\n\\ 😀\x01");
}

TEST_F(DesktopHostTest, AnalyticsLogReadsBackAsEvents) {
    CppUtil::logEvent("menu");
    // The explicit length keeps the text past the inner zero byte. The ten bytes are Z and o, two
    // for ë, the zero, four for the emoji and the literal's own closing zero.
    CppUtil::logEvent("projectopened", {{"id", "7"}, {"title", std::string(u8"Zoë\0😀", 10)}});
    // Adds a third line that is not JSON, like a write that broke off. The reader must skip it and
    // still return the two events before it.
    quibly_test::writeFile(DesktopHost::getAnalyticsLogPath(),
                           quibly_test::readFile(DesktopHost::getAnalyticsLogPath()) + "torn {\"ev\n");
    const std::vector<DesktopHost::AnalyticsEvent> events = DesktopHost::readAnalyticsLog();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "menu");
    EXPECT_TRUE(events[0].params.empty());
    EXPECT_EQ(events[1].name, "projectopened");
    EXPECT_EQ(events[1].params, (std::vector<std::pair<std::string, std::string>>{
                                    {"id", "7"}, {"title", std::string(u8"Zoë\0😀", 10)}}));
    DesktopHost::clearAnalyticsLog();
    EXPECT_TRUE(DesktopHost::readAnalyticsLog().empty());
}

TEST_F(DesktopHostTest, AnalyticsLinesFromManyThreadsStayWhole) {
    // Four threads with 25 events each give the 100 lines expected below. Writes that ran into
    // each other would show as a wrong count or as a line that does not parse.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i) CppUtil::logEvent("tick", {{"thread", std::to_string(t)}});
        });
    }
    // All writers must be done before the log is read, or the count would depend on timing.
    for (std::thread& thread : threads) thread.join();
    const std::vector<std::string> lines = analyticsLines();
    ASSERT_EQ(lines.size(), 100u);
    for (const std::string& line : lines) {
        rapidjson::Document event;
        event.Parse(line.c_str());
        EXPECT_FALSE(event.HasParseError()) << line;
    }
}

TEST_F(DesktopHostTest, DeviceIdIsMadeOnceAndKept) {
    const std::string id = CppUtil::getUUID();
    EXPECT_TRUE(host::isUuid(id)) << id;
    // The text form has groups of 8, 4, 4, 4 and 12 digits. With dashes at 8 and 13, index 14 is
    // the first digit of the third group, which holds the version.
    EXPECT_EQ(id[14], '4');  // a random (version 4) id
    EXPECT_EQ(quibly_test::readFile(DesktopHost::getDeviceIdPath()), id + "\n");

    // A later run (a new host, the facade's memory gone) finds the same id.
    DesktopHost later;
    // This host lives only as long as the test body; TearDown detaches it before it makes any
    // other call.
    host::setBackend(&later);
    // Without this the facade could answer from memory, and the file would not be put to the test.
    CppUtil::setGuidStore(nullptr, nullptr);
    EXPECT_EQ(CppUtil::getUUID(), id);

    // A damaged file gives way to a new id rather than a bad one.
    quibly_test::writeFile(DesktopHost::getDeviceIdPath(), "not an id");
    CppUtil::setGuidStore(nullptr, nullptr);
    engine::ScopedLogCapture log;
    const std::string fresh = CppUtil::getUUID();
    EXPECT_TRUE(host::isUuid(fresh));
    EXPECT_NE(fresh, id);
    EXPECT_TRUE(log.contains("holds no id"));
}

TEST_F(DesktopHostTest, CipherRoundTripAndItsFailures) {
    // The length is given because the key starts with a zero byte: built from the bare literal it
    // would be empty.
    const std::string key("\x00\xff\x10\x80\x7f\x01\xfe\x00", 8);
    // The two bytes after the JSON are not text, so the round trip has to work on counted bytes,
    // not on a string that ends at a zero.
    const std::string plain = std::string(u8"{\"notes\":\"é 😀\"}") + std::string("\x00\xff", 2);
    std::string cipher;
    ASSERT_TRUE(host::DesCipher::encrypt(plain, key, cipher));
    // DES blocks are 8 bytes, so 21 bytes take three of them, the last with 3 bytes of padding.
    EXPECT_EQ(cipher.size(), 24u);  // 21 bytes padded to whole blocks
    EXPECT_EQ(CppUtil::decrypt(cipher, key), plain);

    struct Case {
        const char* what;
        std::string text;
        std::string key;
    };
    // In each case decrypt hands its input back unchanged, so a caller can't tell a failure from
    // the returned text alone. The cut at 12 bytes leaves one and a half blocks.
    const Case failures[] = {
        {"wrong key", cipher, "01234567"},
        {"short key", cipher, "0123"},
        {"not whole blocks", cipher.substr(0, 12), key},
        {"empty", "", key},
    };
    engine::ScopedLogCapture log;
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CppUtil::decrypt(c.text, c.key), c.text);  // as a host without a cipher would
    }

    // From here on the key and the cipher text are the right ones, so only the setting decides
    // that the text comes back as it was. An unknown cipher name acts like "none" but also logs a
    // line.
    DesktopSettings settings;
    settings.cipher = "none";
    desktop.setSettings(settings);
    EXPECT_EQ(CppUtil::decrypt(cipher, key), cipher);
    settings.cipher = "ROT13";
    desktop.setSettings(settings);
    EXPECT_EQ(CppUtil::decrypt(cipher, key), cipher);
    EXPECT_TRUE(log.contains("decrypt: unknown cipher \"ROT13\""));
}

TEST_F(DesktopHostTest, SettingsDecideConnectivityCertificatesAndTheOpeningLink) {
    EXPECT_TRUE(CppUtil::isConnected());
    EXPECT_EQ(CppUtil::getCertsPath(), DesktopHost::SYSTEM_CA_BUNDLE);
    EXPECT_EQ(CppUtil::getOpenUrl(), "");
    EXPECT_FALSE(CppUtil::getBuildVersion().empty());
    EXPECT_FALSE(CppUtil::getProductDisplayVersion().empty());

    // The same facade calls give new answers after setSettings, so the facade must not keep the
    // earlier ones. The opening link is set apart from the settings.
    DesktopSettings settings;
    settings.offline = true;
    settings.certsPath = "/tmp/test-authority.pem";
    desktop.setSettings(settings);
    desktop.setOpenUrl("https://example.org/play?p=42");
    EXPECT_FALSE(CppUtil::isConnected());
    EXPECT_EQ(CppUtil::getCertsPath(), "/tmp/test-authority.pem");
    EXPECT_EQ(CppUtil::getOpenUrl(), "https://example.org/play?p=42");
}

TEST_F(DesktopHostTest, SettingsComeFromTheEnvironment) {
    // The two display variables are in the list because they decide whether a browser is used; a
    // desktop session running the tests would otherwise change the defaults checked below.
    const char* names[] = {"QUIBLY_OFFLINE", "QUIBLY_CIPHER", "QUIBLY_CA_BUNDLE", "QUIBLY_OPEN_URL",
                           "QUIBLY_NO_BROWSER", "QUIBLY_SERVICE", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names) {
        // The value is copied into a string before unsetenv, since the pointer from getenv need
        // not stay valid after it.
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        unsetenv(name);
    }
    const DesktopSettings plain = DesktopSettings::fromEnvironment();
    EXPECT_FALSE(plain.offline);
    EXPECT_EQ(plain.cipher, "DES");
    EXPECT_EQ(plain.certsPath, "");
    EXPECT_EQ(plain.serviceHost, "");
    EXPECT_FALSE(plain.browser);

    // The capital letter is deliberate: the value is accepted whatever its case.
    setenv("QUIBLY_OFFLINE", "True", 1);
    setenv("QUIBLY_CIPHER", "none", 1);
    setenv("QUIBLY_CA_BUNDLE", "/srv/ca.pem", 1);
    setenv("QUIBLY_OPEN_URL", "https://example.org/play?p=9", 1);
    setenv("QUIBLY_SERVICE", "localhost:18443", 1);
    setenv("DISPLAY", ":0", 1);
    const DesktopSettings set = DesktopSettings::fromEnvironment();
    EXPECT_TRUE(set.offline);
    EXPECT_EQ(set.cipher, "none");
    EXPECT_EQ(set.certsPath, "/srv/ca.pem");
    EXPECT_EQ(set.openUrl, "https://example.org/play?p=9");
    EXPECT_EQ(set.serviceHost, "localhost:18443");
    EXPECT_TRUE(set.browser);
    // DISPLAY is still set here, so this shows that the opt-out wins over a display.
    setenv("QUIBLY_NO_BROWSER", "1", 1);
    EXPECT_FALSE(DesktopSettings::fromEnvironment().browser);

    // Everything is unset first, so a variable that was missing before the test is missing again
    // after it. The checks above are all EXPECTs, which don't leave the test early, so this is
    // reached even when one fails.
    for (const char* name : names) unsetenv(name);
    for (const auto& entry : saved) setenv(entry.first.c_str(), entry.second.c_str(), 1);
}

TEST_F(DesktopHostTest, OnlyWebLinksAreOpenedAndSharingPrints) {
    // The whole log is compared at the end, so an extra line or another order fails too.
    engine::ScopedLogCapture log;
    CppUtil::openURL("https://example.org/help");
    CppUtil::openURL("HTTP://example.org/");
    // A web scheme alone is not enough: the fourth link starts with https but holds a newline. One
    // that starts with a dash could be taken for an option by an opener program.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "-h", "https://a\n--b", ""}) {
        CppUtil::openURL(refused);
    }
    PlayerCppUtil::share(u8"Cats 🐱", "https://example.org/play?p=7");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "open link: https://example.org/help",
                               "open link: HTTP://example.org/",
                               "openURL: not a web link, not opened: file:///etc/passwd",
                               "openURL: not a web link, not opened: javascript:alert(1)",
                               "openURL: not a web link, not opened: -h",
                               "openURL: not a web link, not opened: https://a\n--b",
                               "openURL: not a web link, not opened: ",
                               u8"share: Cats 🐱 https://example.org/play?p=7",
                           }));
}

TEST_F(DesktopHostTest, WithADisplayLinksGoToTheOpenerAsOneArgument) {
    // A stand-in opener on the PATH writes down the arguments it was given.
    const std::string bin = folder + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    const std::string opener = bin + "/xdg-open";
    // Writes the number of arguments and then each one on its own line. The rename at the end
    // makes the result appear complete, so the polling loop below can't read half of it.
    quibly_test::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    // Copied into a string, because the pointer from getenv may not survive the setenv that
    // follows.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes in front so that this opener is found before an installed one.
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    DesktopSettings settings;
    settings.browser = true;
    desktop.setSettings(settings);

    // A shell would expand or split this link at several places. It must arrive as it is, as a
    // single argument.
    const std::string link = "https://example.org/?q=$(touch x);rm -rf ~ 'a' \"b\" `c`";
    CppUtil::openURL(link);
    setenv("PATH", path.c_str(), 1);
    std::string args;
    // Waits at most 1000 times 10 ms, about ten seconds. The loop relies on readFile giving an
    // empty string while the file does not exist yet.
    for (int i = 0; i < 1000 && args.empty(); ++i) {  // the opener runs on its own
        args = quibly_test::readFile(opener + ".args");
        if (args.empty()) usleep(10000);
    }
    EXPECT_EQ(args, "1\n" + link + "\n");
}

// Keeps a copy of each report's code and text in order of arrival. The codes seen below are 2 for
// completed, 1 for cancelled and 0 for failed.
struct SignInTarget : engine::Ref {
    bool init() { return true; }
    void onResult(WebViewLayerCallbackData* result) { results.emplace_back(result->getCode(), result->getData()); }
    std::vector<std::pair<int, std::string>> results;
};

TEST_F(DesktopHostTest, TestsScriptTheSignInWebView) {
    host::SimulatedWebView& view = desktop.getWebView();
    engine::RefPtr<SignInTarget> target = engine::make<SignInTarget>();
    std::vector<bool> spinner;
    // The handler refers to a local vector and stays installed after the body ends, until TearDown
    // removes it.
    PlayerCppUtil::setSpinnerHandler([&spinner](bool shown) { spinner.push_back(shown); });

    // Completed: the page's text reaches the target at the next frame.
    PlayerCppUtil::addWebViewLayer(target.get(), &SignInTarget::onResult);
    PlayerCppUtil::loginWebView("id=abc&v=18");
    EXPECT_TRUE(PlayerCppUtil::isWebViewLayerOpen());
    EXPECT_EQ(view.getQuery(), "id=abc&v=18");
    view.configure();
    EXPECT_EQ(spinner, std::vector<bool>{true});  // on the main thread: at once
    view.complete("{\"status\":true}");
    // The view closes at once, but the report waits for the next frame, so the results are still
    // empty here.
    EXPECT_FALSE(PlayerCppUtil::isWebViewLayerOpen());
    EXPECT_TRUE(target->results.empty());
    quibly_test::runNextFrame();
    EXPECT_EQ(target->results, (std::vector<std::pair<int, std::string>>{{2, "{\"status\":true}"}}));

    // Cancelled and failed, each with its code.
    PlayerCppUtil::addWebViewLayer(target.get(), &SignInTarget::onResult);
    PlayerCppUtil::loginWebView("q");
    view.cancel();
    quibly_test::runNextFrame();
    // A delivered report uses up the registered target, so each round registers it again.
    PlayerCppUtil::addWebViewLayer(target.get(), &SignInTarget::onResult);
    PlayerCppUtil::loginWebView("q");
    view.fail("no network");
    quibly_test::runNextFrame();
    // An ASSERT, because the lines below index into the results.
    ASSERT_EQ(target->results.size(), 3u);
    EXPECT_EQ(target->results[1], std::make_pair(1, std::string()));
    EXPECT_EQ(target->results[2], std::make_pair(0, std::string("no network")));
    // Only the first round called configure; the cancelled and the failed round add no entries.
    EXPECT_EQ(spinner, (std::vector<bool>{true, false}));

    // The app closing the view reports nothing; a closed view cannot report.
    PlayerCppUtil::addWebViewLayer(target.get(), &SignInTarget::onResult);
    PlayerCppUtil::loginWebView("q");
    PlayerCppUtil::dismissWebViewLayer();
    EXPECT_FALSE(view.isOpen());
    engine::ScopedLogCapture log;
    view.complete("late");
    quibly_test::runNextFrame();
    EXPECT_TRUE(log.contains("web view: not open, report 2 dropped"));
    EXPECT_EQ(target->results.size(), 3u);

    // A scripted answer comes as soon as the view opens.
    view.setAutoReply(2, "{\"status\":false}");
    // No new registration is needed: the dismissed round delivered nothing, so its target is still
    // waiting and gets this report.
    PlayerCppUtil::loginWebView("q");
    quibly_test::runNextFrame();
    EXPECT_EQ(target->results.back(), std::make_pair(2, std::string("{\"status\":false}")));
    // Completed, cancelled, failed, dismissed and scripted: the dismissed view counts as an
    // opening too.
    EXPECT_EQ(view.getOpenCount(), 5);

    // With no target the report is only logged.
    PlayerCppUtil::loginWebView("q");
    quibly_test::runNextFrame();
    EXPECT_TRUE(log.contains("host: web view finished (2) with no target"));
}

TEST_F(DesktopHostTest, SceneCallbacksPopTheDirectorsSceneAtOnce) {
    engine::Director& director = engine::Director::instance();
    // Two scenes are pushed so that one remains. The count drops without a frame being run, unlike
    // the web view's reports.
    director.pushScene(engine::Scene::create());
    director.pushScene(engine::Scene::create());
    PlayerCppUtil::onPopScene();  // as the host's back button, on the main thread
    EXPECT_EQ(director.getSceneCount(), 1u);
}

// A false return means that the host did not handle the call, which covers more than unknown
// names: the class must match too, and share with one argument instead of two counts as missing.
TEST_F(DesktopHostTest, OtherClassesAndUnknownMethodsAreMissing) {
    std::string text;
    bool flag = true;
    EXPECT_FALSE(desktop.callString("com/other/Host", "getUUID", text));
    EXPECT_FALSE(desktop.callString(data::QuiblyJniHelper::HOST_CLASS, "getSecret", text));
    EXPECT_FALSE(desktop.callBoolean(data::QuiblyJniHelper::HOST_CLASS, "isRooted", flag));
    EXPECT_FALSE(desktop.callVoid(data::QuiblyJniHelper::HOST_CLASS, "share", {"title only"}));
    // Encryption is reached through DesCipher directly, as the cipher test does; the host offers
    // no such method.
    EXPECT_FALSE(desktop.callBytesToString(data::QuiblyJniHelper::HOST_CLASS, "encrypt", "a", "b", text));
}

}  // namespace
