#pragma once
// A fresh writable folder for each test of the local store, with no database
// open and no preferences loaded; restart() is what a new run of the app sees.
#include <gtest/gtest.h>

#include <string>

#include "data/Db.h"
#include "data/Prefs.h"
#include "engine/FileUtils.h"
#include "support/TestSupport.h"

namespace quibly_test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = engine::FileUtils::instance().getWritablePath();
        m_folder = makeTempDir() + "/";
        engine::FileUtils::instance().setWritablePath(m_folder);
        restart();
    }
    void TearDown() override {
        restart();
        engine::FileUtils::instance().setWritablePath(m_previous);
        removeTree(m_folder);
    }
    // Every connection closed and the preference map forgotten.
    static void restart() {
        data::Db::closeAll();
        data::Prefs::purgePrefs();
    }
    const std::string& writable() const { return m_folder; }

private:
    std::string m_previous;
    std::string m_folder;
};

}  // namespace quibly_test
