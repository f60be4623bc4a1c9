// The preferences on the real database file of a fresh writable folder: the
// seed rows of a fresh install, which writers outlive a restart, a database
// that cannot be opened, and a re-seed of the content keeping the user's rows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/BlockedProjects.h"
#include "data/CppUtil.h"
#include "data/Db.h"
#include "data/Prefs.h"
#include "data/StoreFixture.h"
#include "engine/Log.h"
#include "host/HostBackend.h"
#include "runtime/Utils.h"

using data::Db;
using data::DbValue;
using data::Prefs;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

class PrefsTest : public quibly_test::StoreTest {
protected:
    // The table as stored, in row order.
    static Rows storedRows() {
        Rows rows;
        Db* db = Db::open("userdata.dat");
        if (db->queryRaw("select name,value from prefs order by id")) {
            while (DbValue** row = db->nextRowRaw()) {
                rows.emplace_back(row[0]->getText(), row[1]->getText());
                Db::freeValues(row);
            }
        }
        db->close();
        return rows;
    }
    static const Rows& seedRows() {
        static const Rows rows = {{"server.message", ""},  {"server.messageimage", ""}, {"server.messagelink", ""},
                                  {"server.messagelinktext", ""}, {"server.msgtime", ""}, {"server.msgid", ""},
                                  {"app.version", "13"},     {"sound.mute", "false"}};
        return rows;
    }
};

TEST_F(PrefsTest, AFreshInstallHasTheSeedRows) {
    Prefs* prefs = Prefs::prefs();
    EXPECT_EQ(Prefs::prefs(), prefs);
    EXPECT_EQ(storedRows(), seedRows());
    EXPECT_EQ(prefs->getValue(Prefs::APP_VERSION), "13");
    EXPECT_FALSE(prefs->getBoolValue(Prefs::SOUND_MUTE, true));
    EXPECT_TRUE(prefs->hasValue(Prefs::SERVER_MSG_ID));
    EXPECT_FALSE(prefs->hasValue(Prefs::GUID));
    EXPECT_EQ(prefs->getValue(Prefs::GUID, "none"), "none");

    // A second start finds the table and adds nothing.
    restart();
    Prefs::prefs();
    EXPECT_EQ(storedRows(), seedRows());
}

TEST_F(PrefsTest, WhatOutlivesARestartDependsOnTheWriter) {
    struct Case {
        const char* what;
        bool flush, save, survives;
    };
    const std::vector<Case> cases = {
        {"flush", true, false, true},
        {"save", false, true, true},
        {"flush wins over save", true, true, true},
        {"memory only", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = std::string("test.") + c.what;
        restart();
        EXPECT_TRUE(Prefs::prefs()->setValue(key, "value", c.flush, c.save));
        EXPECT_EQ(Prefs::prefs()->getValue(key), "value");
        restart();
        EXPECT_EQ(Prefs::prefs()->getValue(key, "(gone)"), c.survives ? "value" : "(gone)");
    }

    // A flush writes what earlier changes left in memory; a save only its key.
    restart();
    Prefs* prefs = Prefs::prefs();
    prefs->setValue(Prefs::USER_TOKEN, "tok/en+1", false, false);
    prefs->setBoolValue(Prefs::PLAYER_HAS_SEEN_TOUR, true, false, true);
    restart();
    EXPECT_FALSE(Prefs::prefs()->hasValue(Prefs::USER_TOKEN));
    EXPECT_TRUE(Prefs::prefs()->getBoolValue(Prefs::PLAYER_HAS_SEEN_TOUR, false));
    Prefs::prefs()->setValue(Prefs::USER_TOKEN, "tok/en+1", false, false);
    Prefs::prefs()->setIntValue(Prefs::SYNC_LAST_SYNC_TIME, 1700000000123LL, true, false);
    restart();
    EXPECT_EQ(Prefs::prefs()->getValue(Prefs::USER_TOKEN), "tok/en+1");
    EXPECT_EQ(Prefs::prefs()->getIntValue(Prefs::SYNC_LAST_SYNC_TIME, 0), 1700000000123LL);
    EXPECT_EQ(Prefs::prefs()->getIntValue(Prefs::USER_TOKEN, -1), -1);  // no number
    EXPECT_EQ(Prefs::prefs()->getIntValue(Prefs::PUZZLES_LAST_INDEX, -1), -1);

    // One row per key, however often it is written.
    int tokens = 0;
    for (const auto& row : storedRows()) tokens += row.first == Prefs::USER_TOKEN;
    EXPECT_EQ(tokens, 1);

    // save() writes the text given, with the flag form and a none.
    EXPECT_TRUE(Prefs::prefs()->save(Prefs::SOUND_MUTE_INTERFACE, true));
    EXPECT_TRUE(Prefs::prefs()->save("test.literal", "plain"));
    EXPECT_FALSE(Prefs::prefs()->save("test.none", static_cast<const char*>(nullptr)));
    restart();
    EXPECT_EQ(Prefs::prefs()->getValue(Prefs::SOUND_MUTE_INTERFACE), "true");
    EXPECT_EQ(Prefs::prefs()->getValue("test.literal"), "plain");
    EXPECT_FALSE(Prefs::prefs()->hasValue("test.none"));
}

TEST_F(PrefsTest, ARemovedKeyComesBackAfterARestart) {
    Prefs::prefs()->setValue(Prefs::FEATUREUSER_SHOWN, "true", true, false);
    Prefs::prefs()->removeValue(Prefs::FEATUREUSER_SHOWN);
    EXPECT_FALSE(Prefs::prefs()->hasValue(Prefs::FEATUREUSER_SHOWN));
    Prefs::prefs()->flush();  // a flush writes the map; it deletes no row
    restart();
    EXPECT_EQ(Prefs::prefs()->getValue(Prefs::FEATUREUSER_SHOWN), "true");
}

TEST_F(PrefsTest, FlagsAreTrueOnlyForTrue) {
    struct Case {
        const char* stored;  // none: not stored
        bool defaultValue, expected;
    };
    const std::vector<Case> cases = {
        {"true", false, true}, {"1", true, false},     {"TRUE", true, false}, {"false", true, false},
        {"", true, false},     {nullptr, true, true}, {nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(not stored)");
        Prefs::prefs()->removeValue("test.flag");
        if (c.stored) Prefs::prefs()->setValue("test.flag", c.stored, false, false);
        EXPECT_EQ(Prefs::prefs()->getBoolValue("test.flag", c.defaultValue), c.expected);
    }
}

TEST_F(PrefsTest, ADatabaseThatCannotBeOpenedFailsAndReadsKeepMemory) {
    ASSERT_TRUE(runtime::Utils::makeDir(writable() + "userdata.dat"));  // a folder in its place
    engine::ScopedLogCapture log;
    Prefs* prefs = Prefs::prefs();
    EXPECT_TRUE(log.contains("******Problem opening database"));
    EXPECT_FALSE(prefs->hasValue(Prefs::APP_VERSION));

    log.clear();
    EXPECT_FALSE(prefs->setValue(Prefs::USER_TOKEN, "abc", true, false));
    EXPECT_TRUE(log.contains("preferences not written to " + writable() + "userdata.dat"));
    EXPECT_FALSE(prefs->setValue(Prefs::USER_ID, "42", false, true));
    EXPECT_TRUE(prefs->setValue(Prefs::USER_FNAME, "Ann", false, false));  // memory only: nothing to fail
    EXPECT_FALSE(prefs->sync());
    EXPECT_EQ(prefs->getValue(Prefs::USER_TOKEN), "abc");
    EXPECT_EQ(prefs->getValue(Prefs::USER_ID), "42");
    EXPECT_EQ(prefs->getValue(Prefs::USER_FNAME), "Ann");
    EXPECT_FALSE(data::BlockedProjects().block("p1"));
}

TEST_F(PrefsTest, AReseedKeepsTheUsersRowsAndBringsBackTheSeedRows) {
    Prefs* prefs = Prefs::prefs();
    prefs->setValue(Prefs::GUID, "device-1", false, true);
    prefs->setValue(Prefs::USER_TOKEN, "token-1", false, true);
    prefs->setValue(Prefs::SETTINGS_HOST, "u:p:example.test", false, true);
    prefs->setValue(Prefs::APP_VERSION, "12", false, true);   // older content
    prefs->setValue(Prefs::SERVER_MESSAGE, "hello", false, true);
    prefs->setValue(Prefs::USER_FNAME, "memory only", false, false);

    // Inside the seeding's own transaction, with the other tables.
    Db* db = Db::open("userdata.dat");
    Db::freeValues(db->execRaw("begin transaction"));
    Db::freeValues(db->execRaw("create table activity(id integer primary key autoincrement,root varchar(64))"));
    ASSERT_TRUE(Prefs::recreateTable(db));
    Db::freeValues(db->execRaw("end transaction"));
    ASSERT_FALSE(db->hasFailed());
    db->close();
    EXPECT_EQ(prefs->getValue(Prefs::APP_VERSION), "13");  // the map agrees with the table
    EXPECT_EQ(prefs->getValue(Prefs::SERVER_MESSAGE), "");
    EXPECT_EQ(prefs->getValue(Prefs::USER_FNAME), "memory only");

    // A crash right after: nothing but the stored rows is left.
    restart();
    Rows expected = seedRows();
    expected.insert(expected.end(), {{"guid", "device-1"}, {"user.token", "token-1"}, {"settings.host", "u:p:example.test"}});
    EXPECT_EQ(storedRows(), expected);

    // Where the table was missing, the seed rows alone.
    db = Db::open("userdata.dat");
    Db::freeValues(db->execRaw("drop table prefs"));
    ASSERT_TRUE(Prefs::recreateTable(db));
    db->close();
    EXPECT_EQ(storedRows(), seedRows());

    // Rolled back with the seeding's transaction, the table is as it was.
    Prefs::prefs()->setValue(Prefs::GUID, "device-2", false, true);
    db = Db::open("userdata.dat");
    Db::freeValues(db->execRaw("begin transaction"));
    ASSERT_TRUE(Prefs::recreateTable(db));
    Db::freeValues(db->execRaw("insert into prefs(name,value)values('half','done')"));
    Db::freeValues(db->execRaw("rollback"));
    db->close();
    expected = seedRows();
    expected.emplace_back("guid", "device-2");
    EXPECT_EQ(storedRows(), expected);
}

// Answers getUUID with a new id each time it is asked.
struct CountingHost : host::HostBackend {
    bool callString(const std::string&, const std::string& method, std::string& result) override {
        if (method != "getUUID") return false;
        result = "device-" + std::to_string(++asked);
        return true;
    }
    bool callBoolean(const std::string&, const std::string&, bool&) override { return false; }
    bool callVoid(const std::string&, const std::string&, const std::vector<std::string>&) override { return false; }
    bool callVoidWithArray(const std::string&, const std::string&, const std::string&,
                           const std::vector<std::string>&) override {
        return false;
    }
    bool callBytesToString(const std::string&, const std::string&, const std::string&, const std::string&,
                           std::string&) override {
        return false;
    }
    int asked = 0;
};

TEST_F(PrefsTest, TheDeviceIdIsAskedOnceAndKept) {
    CountingHost host;
    host::setBackend(&host);
    Prefs::keepDeviceId();
    EXPECT_EQ(data::CppUtil::getUUID(), "device-1");
    restart();
    Prefs::keepDeviceId();  // a new run: the id comes from the store
    EXPECT_EQ(data::CppUtil::getUUID(), "device-1");
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(Prefs::prefs()->getValue(Prefs::GUID), "device-1");
    host::setBackend(nullptr);
    data::CppUtil::setGuidStore(nullptr, nullptr);
}

}  // namespace
