// The facade to the host against a scripted backend: defaults for a host
// that has nothing, what is asked once, and how calls are shaped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/CppUtil.h"
#include "data/PlayerCppUtil.h"
#include "data/QuiblyJniHelper.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/HostBackend.h"

namespace {

using data::CppUtil;
using data::PlayerCppUtil;

// Answers nothing and writes down what it was asked.
struct EmptyHost : host::HostBackend {
    bool callString(const std::string& cls, const std::string& method, std::string& result) override {
        calls.push_back(cls + " " + method);
        if (method == "getUUID" && uuid) {
            result = "id-" + std::to_string(++uuids);
            return true;
        }
        return false;
    }
    bool callBoolean(const std::string& cls, const std::string& method, bool&) override {
        calls.push_back(cls + " " + method);
        return false;
    }
    bool callVoid(const std::string&, const std::string& method, const std::vector<std::string>& args) override {
        std::string call = method + host::voidSignature(args.size());
        for (const std::string& arg : args) call += " " + arg;
        calls.push_back(call);
        return false;
    }
    bool callVoidWithArray(const std::string&, const std::string& method, const std::string& first,
                           const std::vector<std::string>& rest) override {
        std::string call = method + " " + first + " [";
        for (const std::string& item : rest) call += item + ";";
        calls.push_back(call + "]");
        return false;
    }
    bool callBytesToString(const std::string&, const std::string& method, const std::string&, const std::string&,
                           std::string&) override {
        calls.push_back(method);
        return false;
    }
    bool uuid = false;
    int uuids = 0;
    std::vector<std::string> calls;
};

class CppUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::setBackend(&fake);
        CppUtil::setGuidStore(nullptr, nullptr);
    }
    void TearDown() override {
        host::setBackend(nullptr);
        CppUtil::setGuidStore(nullptr, nullptr);
        CppUtil::setCipherKey("");
        unsetenv("QUIBLY_CIPHER_KEY_HEX");
    }
    EmptyHost fake;
};

TEST_F(CppUtilTest, AHostWithoutTheMethodsGivesTheDefaults) {
    EXPECT_EQ(CppUtil::getUUID(), "GUID");
    EXPECT_EQ(CppUtil::getCertsPath(), "");
    EXPECT_EQ(CppUtil::getBuildVersion(), "");
    EXPECT_EQ(CppUtil::getProductDisplayVersion(), "");
    EXPECT_EQ(CppUtil::getOpenUrl(), "");
    EXPECT_FALSE(CppUtil::isConnected());
    EXPECT_FALSE(PlayerCppUtil::isWebViewLayerOpen());
    const std::string enciphered("\x9a\x00\xff garbled", 11);
    EXPECT_EQ(CppUtil::decrypt(enciphered, "12345678"), enciphered);
    EXPECT_EQ(fake.calls.front(), "com/quibly/QuiblyPlayer/Quibly getUUID");
}

TEST_F(CppUtilTest, CallsHaveTheirShapes) {
    CppUtil::logEvent("menu");
    CppUtil::logEvent("projectopened", {{"id", "7"}, {"from", "featured"}});
    CppUtil::logEvent("empty", {});
    CppUtil::openURL("https://example.org");
    PlayerCppUtil::share("Cats", "https://example.org/play?p=7");
    PlayerCppUtil::loginWebView("id=x");
    PlayerCppUtil::dismissWebViewLayer();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              "logEvent(Ljava/lang/String;)V menu",
                              "logEvent projectopened [id;7;from;featured;]",
                              "logEvent empty []",
                              "openURL(Ljava/lang/String;)V https://example.org",
                              "share(Ljava/lang/String;Ljava/lang/String;)V Cats https://example.org/play?p=7",
                              "loginWebView(Ljava/lang/String;)V id=x",
                              "dismissWebViewLayer()V",
                          }));
}

TEST_F(CppUtilTest, DeviceIdIsAskedOnceAndKeptInTheStore) {
    fake.uuid = true;
    std::string stored;
    int saves = 0;
    CppUtil::setGuidStore([&stored] { return stored; },
                          [&stored, &saves](const std::string& id) {
                              stored = id;
                              ++saves;
                          });
    EXPECT_EQ(CppUtil::getUUID(), "id-1");
    EXPECT_EQ(CppUtil::getUUID(), "id-1");
    EXPECT_EQ(stored, "id-1");
    EXPECT_EQ(saves, 1);

    // A later run finds it in the store and never asks the host.
    CppUtil::setGuidStore([] { return std::string("kept-id"); }, [&saves](const std::string&) { ++saves; });
    EXPECT_EQ(CppUtil::getUUID(), "kept-id");
    EXPECT_EQ(fake.uuids, 1);
    EXPECT_EQ(saves, 1);
}

TEST_F(CppUtilTest, FoldersAreTheWritableFolder) {
    const std::string writable = engine::FileUtils::instance().getWritablePath();
    EXPECT_EQ(CppUtil::getUserDataPath(), writable);
    EXPECT_EQ(CppUtil::getSupportPath(), writable);
    EXPECT_EQ(CppUtil::getTempPath(), writable);
    CppUtil::setLockOrientation(12);  // no effect here, and no host call
    CppUtil::setShouldLockOrientation(true);
    CppUtil::setNoBackup(writable);
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(CppUtilTest, CipherKeyComesFromOverrideEnvironmentOrBuild) {
    setenv("QUIBLY_CIPHER_KEY_HEX", "00ff10807f01fe00", 1);
    EXPECT_EQ(CppUtil::getCipherKey(), std::string("\x00\xff\x10\x80\x7f\x01\xfe\x00", 8));
    CppUtil::setCipherKey("runtime!");
    EXPECT_EQ(CppUtil::getCipherKey(), "runtime!");
    CppUtil::setCipherKey("");

    engine::ScopedLogCapture log;
    for (const char* bad : {"00ff", "zz00000000000000", "00ff10807f01fe0011"}) {
        setenv("QUIBLY_CIPHER_KEY_HEX", bad, 1);
        EXPECT_NE(CppUtil::getCipherKey(), bad);
    }
    EXPECT_TRUE(log.contains("QUIBLY_CIPHER_KEY_HEX ignored: it must be 16 hex digits"));
}

}  // namespace
