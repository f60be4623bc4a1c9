// The bridge to a Java host, against a real VM running the test host
// (tests/host/java) with JNI checking on.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "data/CppUtil.h"
#include "data/PlayerCppUtil.h"
#include "data/QuiblyJniHelper.h"
#include "engine/Log.h"
#include "engine/Director.h"
#include "host/DesCipher.h"
#include "host/HostTestSupport.h"
#include "host/JavaVmSupport.h"
#include "host/JniHost.h"

// Declared by hand because the last test calls it directly; normally the VM does so when Java
// loads the library.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

using data::CppUtil;
using data::PlayerCppUtil;
using data::WebViewLayerCallbackData;
using quibly_test::callJavaString;
using quibly_test::callJavaVoid;

// FindClass wants names with slashes, not dots.
const char* const HOST = "com/quibly/QuiblyPlayer/Quibly";
const char* const ACTIVITY = "com/quibly/util/QuiblyLumoActivity";

// The Java host's record of the calls it received, one per line in order of arrival.
std::string journal() { return callJavaString(HOST, "journal"); }

// Puts the real JNI bridge behind the data classes for each test and takes it out again
// afterwards. SetUp resets the Java host and the director, so a journal or a queued callback does
// not leak from one test into the next. TearDown then checks that the test left no pending
// exception and drew no JNI warning.
class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(quibly_test::testJavaVm(), nullptr) << "no Java VM";
        env = quibly_test::testJniEnv();
        // The bridge and the native bindings are made once per process, in the first SetUp, and
        // shared by the later tests. The bridge is never deleted; only its place as backend
        // changes between tests.
        static host::JniHost* bridge = new host::JniHost(quibly_test::testJavaVm());
        static const int bound = host::JniHost::registerNatives(env);
        EXPECT_EQ(bound, 14);  // every callback of both host classes
        host::setBackend(bridge);
        callJavaVoid(HOST, "reset");
        CppUtil::setGuidStore(nullptr, nullptr);
        engine::Director::instance().reset();
        // The VM's output only grows, so its present length marks where this test's part begins.
        outputBefore = quibly_test::javaVmOutput().size();
    }

    void TearDown() override {
        host::setBackend(nullptr);
        engine::Director::instance().reset();
        // A pending exception would make most JNI calls of the next test illegal, so it is
        // reported against the test that left it.
        EXPECT_FALSE(env->ExceptionCheck()) << "an exception was left pending";
        const std::string output = quibly_test::javaVmOutput().substr(outputBefore);
        // With -Xcheck:jni the VM prints a line with WARNING when native code misuses JNI, for
        // instance by calling on without checking for an exception.
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    }

    JNIEnv* env = nullptr;
    std::size_t outputBefore = 0;
};

TEST_F(JniHostTest, EveryCallReachesItsMethodWithItsSignature) {
    EXPECT_EQ(CppUtil::getUUID(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(CppUtil::getUUID(), "0f8fad5b-d9cb-469f-a165-70867728950e");  // kept: asked once
    EXPECT_EQ(CppUtil::getCertsPath(), "/etc/quibly/ca.pem");
    EXPECT_EQ(CppUtil::getBuildVersion(), "42");
    EXPECT_EQ(CppUtil::getProductDisplayVersion(), "2.3.1");
    // The length is explicit because the text holds a zero byte, where a plain C string would end:
    // 15 ASCII bytes, then 4, 2 and 3 for the three characters, the zero and the exclamation mark
    // make 26.
    EXPECT_EQ(CppUtil::getOpenUrl(), std::string(u8"quibly://p/7?t=😀é中\0!", 26));
    CppUtil::logEvent("projectopened");
    CppUtil::logEvent("projectshared", {{"id", "7"}, {"title", "Cats"}});
    CppUtil::openURL("https://example.org/help");
    EXPECT_TRUE(CppUtil::isConnected());
    PlayerCppUtil::share("Cats", "https://example.org/play?p=7");
    EXPECT_FALSE(PlayerCppUtil::isWebViewLayerOpen());
    PlayerCppUtil::loginWebView("id=abc&v=18");
    EXPECT_TRUE(PlayerCppUtil::isWebViewLayerOpen());
    PlayerCppUtil::dismissWebViewLayer();
    EXPECT_FALSE(PlayerCppUtil::isWebViewLayerOpen());

    // The journal proves order as well as arrival. getUUID stands in it once although it was
    // called twice, while isWebViewLayerOpen appears for each of its three calls.
    EXPECT_EQ(journal(),
              "getUUID\n"
              "getCertsPath\n"
              "getBuildVersion\n"
              "getProductDisplayVersion\n"
              "getOpenUrl\n"
              "logEvent projectopened on main\n"
              "logEvent projectshared [id|7|title|Cats]\n"
              "openURL https://example.org/help\n"
              "isConnected\n"
              "share Cats https://example.org/play?p=7\n"
              "isWebViewLayerOpen\n"
              "loginWebView id=abc&v=18\n"
              "isWebViewLayerOpen\n"
              "dismissWebViewLayer\n"
              "isWebViewLayerOpen");
}

// Covers a class that exists without the methods and a class that does not exist. Both must hand
// back the very default passed in, which is why isConnected is asked once with true and once with
// false.
TEST_F(JniHostTest, MissingClassOrMethodGivesTheCallersDefault) {
    engine::ScopedLogCapture log;
    for (const char* cls : {"com/quibly/QuiblyPlayer/Bare", "com/quibly/Nowhere"}) {
        SCOPED_TRACE(cls);
        const data::QuiblyJniHelper helper(cls);
        EXPECT_EQ(helper.callStringMethod("getUUID", "GUID"), "GUID");
        EXPECT_TRUE(helper.callBooleanMethod("isConnected", true));
        EXPECT_FALSE(helper.callBooleanMethod("isConnected", false));
        EXPECT_EQ(helper.callBytesMethod("decrypt", "\x01\x02garbled", "12345678", "\x01\x02garbled"),
                  "\x01\x02garbled");
        helper.callVoidMethod("logEvent", {"x"});
        helper.callVoidMethodWithArray("logEvent", "x", {"k", "v"});
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // A method of the right name but another signature is missing too.
    host::HostBackend& bridge = host::getBackend();
    std::string text;
    // share takes two texts, so a call with one looks up a signature that is not there. In the
    // next line the return type differs: logEvent gives back no string.
    EXPECT_FALSE(bridge.callVoid(HOST, "share", {"only one"}));
    EXPECT_FALSE(bridge.callString(HOST, "logEvent", text));
    EXPECT_TRUE(log.contains("no class com/quibly/Nowhere"));
    EXPECT_TRUE(log.contains("no method com/quibly/QuiblyPlayer/Bare.getUUID()Ljava/lang/String;"));
    // The real host still answers afterwards.
    EXPECT_EQ(CppUtil::getBuildVersion(), "42");
}

// While the switch is on, the scripted host methods throw. Each getter must then fall back to its
// own default, and the void calls must return normally.
TEST_F(JniHostTest, ThrowingMethodGivesTheDefaultAndTheNextCallWorks) {
    engine::ScopedLogCapture log;
    quibly_test::callJavaVoidBool(HOST, "setThrowing", true);
    EXPECT_EQ(CppUtil::getCertsPath(), "");
    EXPECT_FALSE(CppUtil::isConnected());
    EXPECT_EQ(CppUtil::getUUID(), "GUID");
    CppUtil::logEvent("lost");
    CppUtil::logEvent("lost", {{"k", "v"}});
    PlayerCppUtil::share("t", "l");
    // The key mixes zero bytes with bytes above 0x7f, which would be cut or changed if it ever
    // travelled as text. The length 8 keeps the zeros.
    const std::string key("\x00\xff\x10\x80\x7f\x01\xfe\x00", 8);
    // Made while the switch is on and deciphered at the end of the test, so the Java encipher
    // method must not obey setThrowing.
    const std::string cipher = quibly_test::javaEncipher("{\"a\":1}", key);
    // When decrypting fails, the caller gets its input back unchanged.
    EXPECT_EQ(CppUtil::decrypt(cipher, key), cipher);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(log.contains("host call com/quibly/QuiblyPlayer/Quibly.getCertsPath threw: "
                             "java.lang.IllegalStateException: scripted failure in getCertsPath"));

    quibly_test::callJavaVoidBool(HOST, "setThrowing", false);
    EXPECT_EQ(CppUtil::getCertsPath(), "/etc/quibly/ca.pem");
    EXPECT_TRUE(CppUtil::isConnected());
    EXPECT_EQ(CppUtil::decrypt(cipher, key), "{\"a\":1}");
}

TEST_F(JniHostTest, NullTextAnswerGivesTheDefault) {
    callJavaVoid(HOST, "setOpenUrlToNull");
    EXPECT_EQ(CppUtil::getOpenUrl(), "");
    // Asking again with another default shows that null is told apart from an empty answer.
    EXPECT_EQ(data::cppQuiblyHelper.callStringMethod("getOpenUrl", "none"), "none");
}

TEST_F(JniHostTest, TextsCrossUnchangedBothWays) {
    struct Case {
        std::string text;
        std::string codePoints;  // as Java sees them
    };
    // The expected values are code points, not UTF-16 units: a character outside the basic plane
    // counts once, as 1f600 does. In the last case the literal is split because \xffa would be
    // read as one escape. There ff becomes one fffd, and the three bytes of an encoded surrogate
    // become three.
    const Case cases[] = {
        {"", ""},
        {"plain", "70 6c 61 69 6e"},
        {u8"😀", "1f600"},
        {u8"é中𝄞", "e9 4e2d 1d11e"},
        {std::string("a\0b", 3), "61 0 62"},
        {u8"👩‍👧 ok", "1f469 200d 1f467 20 6f 6b"},
        {"\xff" "a\xed\xa0\x80", "fffd 61 fffd fffd fffd"},  // not UTF-8: replaced, never cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePoints);
        CppUtil::logEvent(c.text);
        EXPECT_EQ(callJavaString(HOST, "lastTextCodePoints"), c.codePoints);
        callJavaVoid(HOST, "echoLastText");
        // A replaced byte cannot come back: Java returns the replacement character, not the
        // original ff. Only well-formed texts are compared on the return trip.
        if (c.codePoints.find("fffd") == std::string::npos) {
            EXPECT_EQ(CppUtil::getOpenUrl(), c.text);
        }
    }

    std::string longText;
    for (int i = 0; i < 20000; ++i) longText += u8"ab😀";
    CppUtil::logEvent(longText);
    // Java counts UTF-16 units: a, b and two surrogates for the emoji make 4 a round, 80000 in
    // all, from 120000 bytes of UTF-8.
    EXPECT_EQ(quibly_test::callJavaInt(HOST, "lastTextLength"), 20000 * 4);
    callJavaVoid(HOST, "echoLastText");
    EXPECT_EQ(CppUtil::getOpenUrl(), longText);

    // Many parameters: each element is freed as the array fills.
    data::CppUtil::EventParams params;
    for (int i = 0; i < 100; ++i) params.emplace_back("k" + std::to_string(i), "v" + std::to_string(i));
    CppUtil::logEvent("many", params);
    // The 100 pairs cross as one flat list of 200 strings, so both the first and the last pair are
    // looked for.
    EXPECT_NE(journal().find("logEvent many [k0|v0|k1|v1|"), std::string::npos);
    EXPECT_NE(journal().find("|k99|v99]"), std::string::npos);
}

TEST_F(JniHostTest, DecryptMatchesJavasCipherOnAnyBytes) {
    const std::string key("\x00\xff\x10\x80\x7f\x01\xfe\x00", 8);
    const std::string plain = u8"{\"name\":\"Zoë 🚀\",\"blocks\":[1,2,3]}";
    const std::string cipher = quibly_test::javaEncipher(plain, key);
    // DES works on blocks of 8 bytes. The plain text has 37, so the cipher text must include
    // padding.
    ASSERT_EQ(cipher.size() % 8, 0u);
    ASSERT_FALSE(cipher.empty());

    EXPECT_EQ(CppUtil::decrypt(cipher, key), plain);
    EXPECT_EQ(quibly_test::callJavaBytes(HOST, "lastData"), cipher);  // every byte arrived
    EXPECT_EQ(quibly_test::callJavaBytes(HOST, "lastKey"), key);

    std::string deciphered;
    ASSERT_TRUE(host::DesCipher::decrypt(cipher, key, deciphered));
    EXPECT_EQ(deciphered, plain);
    std::string enciphered;
    // Equality in this direction shows that the C++ cipher agrees with Java's on mode and padding
    // too, not only that it can undo it.
    ASSERT_TRUE(host::DesCipher::encrypt(plain, key, enciphered));
    EXPECT_EQ(enciphered, cipher);  // the same cipher, byte for byte

    // Bytes that are no cipher text come back as they went in.
    const std::string garbage("\x00\xff\x00\xff\x00\xff\x00\xff", 8);
    EXPECT_EQ(CppUtil::decrypt(garbage, key), garbage);
    EXPECT_EQ(quibly_test::callJavaBytes(HOST, "lastData"), garbage);
    EXPECT_EQ(CppUtil::decrypt("", key), "");
}

TEST_F(JniHostTest, CallsFromOtherNativeThreadsAreAttached) {
    // A new native thread has no JNI environment until it is attached. The journal names the
    // thread that made the call, which shows the bridge attached it as quibly-native.
    std::thread worker([] {
        CppUtil::logEvent("from worker");
        EXPECT_TRUE(CppUtil::isConnected());
    });
    worker.join();
    EXPECT_NE(journal().find("logEvent from worker on quibly-native"), std::string::npos) << journal();

    std::vector<std::thread> threads;
    std::atomic<int> answered{0};
    // Four threads with 25 calls each must give 100 right answers; the counter is atomic because
    // they all add to it.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&answered] {
            for (int i = 0; i < 25; ++i) {
                if (CppUtil::getBuildVersion() == "42") ++answered;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(answered.load(), 100);
}

// Receives the web view's result and records its code, its text and whether it came on the right
// thread. The main thread is taken to be the one that constructs the object, so the test must
// create it on its own thread.
struct WebViewTarget : engine::Ref {
    bool init() { return true; }
    void onResult(WebViewLayerCallbackData* result) {
        codes.push_back(result->getCode());
        texts.push_back(result->getData());
        onMainThread = std::this_thread::get_id() == mainThread;
    }
    std::vector<int> codes;
    std::vector<std::string> texts;
    bool onMainThread = false;
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(JniHostTest, WebViewResultFromAJavaThreadReachesItsTargetNextFrame) {
    engine::RefPtr<WebViewTarget> target = engine::make<WebViewTarget>();
    PlayerCppUtil::addWebViewLayer(target.get(), &WebViewTarget::onResult);
    EXPECT_EQ(target->getReferenceCount(), 3u);  // ours, the frame's pool, the pending report's

    quibly_test::callJavaVoidInt(ACTIVITY, "finishOnThread", WebViewLayerCallbackData::CODE_COMPLETED);
    // Nothing may arrive yet, as the callback is only queued. The test also relies on
    // finishOnThread returning after the Java thread has reported, or the next frame could find
    // nothing.
    EXPECT_TRUE(target->codes.empty());
    // This frame both delivers the result and empties the pool, which takes the reference count
    // from 3 down to 1.
    quibly_test::runNextFrame();
    ASSERT_EQ(target->codes, std::vector<int>{2});
    EXPECT_EQ(target->texts[0], u8"{\"status\":true,\"dispname\":\"Zoë 🚀\"}");
    EXPECT_TRUE(target->onMainThread);
    EXPECT_EQ(target->getReferenceCount(), 1u);  // delivered once, then let go
    EXPECT_FALSE(PlayerCppUtil::hasWebViewLayerTarget());
}

TEST_F(JniHostTest, SpinnerAndSceneCallbacksFromAJavaThreadActNextFrame) {
    std::vector<std::string> seen;
    // The handlers hold a reference to the local list, so they must be removed before the test
    // returns, as the last two lines do.
    PlayerCppUtil::setSpinnerHandler([&seen](bool shown) { seen.push_back(shown ? "spinner on" : "spinner off"); });
    PlayerCppUtil::setPopSceneHandler([&seen] { seen.push_back("pop"); });

    callJavaVoid(ACTIVITY, "spinnerOnThread");
    callJavaVoid(ACTIVITY, "scenesOnThread");
    callJavaVoid(ACTIVITY, "ignoredOnThread");
    EXPECT_TRUE(seen.empty());
    quibly_test::runNextFrame();
    // One frame runs everything queued so far, in the order in which it was queued.
    EXPECT_EQ(seen, (std::vector<std::string>{"spinner on", "spinner off", "pop", "pop", "pop"}));

    PlayerCppUtil::setSpinnerHandler(nullptr);
    PlayerCppUtil::setPopSceneHandler(nullptr);
}

TEST_F(JniHostTest, HostAsksForServerSettingsAndTheVersionQuery) {
    // Without a source Java sees the defaults: no authentication and three empty fields, joined by
    // bars.
    EXPECT_EQ(callJavaString("com/quibly/util/ServerUtils", "describe"), "false|||");
    CppUtil::setServerSettingsSource([] {
        data::HostServerSettings settings;
        settings.requiresHttpAuth = true;
        settings.host = "staging.example.org";
        settings.httpUser = "ann";
        settings.httpPwd = "pw";
        return settings;
    });
    PlayerCppUtil::setURLParametersSource([] { return std::string("&v=18&dbv=3&pf=android"); });
    EXPECT_EQ(callJavaString("com/quibly/util/ServerUtils", "describe"), "true|staging.example.org|ann|pw");
    EXPECT_EQ(callJavaString(ACTIVITY, "urlParameters"), "&v=18&dbv=3&pf=android");
    // The fixture does not reset these sources, so the test removes them itself.
    CppUtil::setServerSettingsSource(nullptr);
    PlayerCppUtil::setURLParametersSource(nullptr);
}

TEST_F(JniHostTest, LoadingTheLibraryInstallsTheBridge) {
    // The returned number tells the VM which JNI version the library needs.
    EXPECT_EQ(JNI_OnLoad(quibly_test::testJavaVm(), nullptr), JNI_VERSION_1_6);
    EXPECT_NE(dynamic_cast<host::JniHost*>(&host::getBackend()), nullptr);
    EXPECT_EQ(CppUtil::getProductDisplayVersion(), "2.3.1");
}

}  // namespace
