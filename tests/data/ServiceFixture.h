#pragma once
// A store test whose device id, token and service host are fixed: what the
// wire texts of the service's endpoints are built from.
#include <string>

#include "data/CppUtil.h"
#include "data/Prefs.h"
#include "data/ServerUtils.h"
#include "data/StoreFixture.h"
#include "host/DesktopHost.h"

namespace quibly_test {

class ServiceTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        m_hostSettings = host::DesktopHost::instance().getSettings();
        data::CppUtil::setGuidStore([] { return std::string("device-1"); }, [](const std::string&) {});
        useServiceHost("svc.test:8443");
    }
    void TearDown() override {
        host::DesktopHost::instance().setSettings(m_hostSettings);
        setPref(data::Prefs::SETTINGS_HOST, "");
        data::ServerUtils::load();
        data::CppUtil::setServerSettingsSource(nullptr);
        data::CppUtil::setGuidStore(nullptr, nullptr);
        StoreTest::TearDown();
    }
    // The host names this service host (as QUIBLY_SERVICE does); settings read again.
    void useServiceHost(const std::string& host) {
        host::DesktopSettings settings = m_hostSettings;
        settings.serviceHost = host;
        host::DesktopHost::instance().setSettings(settings);
        data::ServerUtils::load();
    }
    void setPref(const char* key, const std::string& value) { data::Prefs::prefs()->setValue(key, value, false, false); }

private:
    host::DesktopSettings m_hostSettings;
};

}  // namespace quibly_test
