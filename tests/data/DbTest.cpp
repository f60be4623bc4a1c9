// The device database on real SQLite files in a fresh writable folder: the
// value and raw interfaces, failures that are reported, compaction.
#include <gtest/gtest.h>

#include <cmath>

#include "data/Db.h"
#include "data/StoreFixture.h"
#include "engine/Core.h"
#include "runtime/BlockValue.h"
#include "runtime/Utils.h"
#include "support/TestSupport.h"

using data::Db;
using data::DbValue;
using runtime::BlockValue;

namespace {

BlockValue* text(const char* s) { return BlockValue::createString(s); }

using DbTest = quibly_test::StoreTest;

}  // namespace

TEST_F(DbTest, BoundValuesGoInAndComeBackByColumnType) {
    Db* db = Db::open("dbtest-values.dat");
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(Db::open("dbtest-values.dat"), db);  // one connection per name
    ASSERT_TRUE(db->exec("create table t(id integer primary key autoincrement,name text,value)") == nullptr);

    // A quote in a bound text is data, not SQL.
    const char* tricky = "x'); drop table t; --";
    db->exec("insert into t(name,value)values(?,?)", text(tricky), BlockValue::createInteger(7));
    EXPECT_EQ(db->lastRowId(), 1);
    db->exec("insert into t(name,value)values(?,?)", text("d"), BlockValue::createDouble(0.1));
    db->exec("insert into t(name,value)values(?,?)", text("b"), BlockValue::getTrue());
    db->exec("insert into t(name,value)values(?,?)", text("n"), BlockValue::getNil());
    db->exec("insert into t(name,value)values(?,?)", text("l"), BlockValue::createList(nullptr));
    db->exec("insert into t(name,value)values(?,?)", text("big"), BlockValue::createDouble(5e9));
    db->exec("update t set value=cast(value as integer) where name=?", text("big"));
    EXPECT_EQ(db->lastRowId(), 6);

    ASSERT_TRUE(db->query("select name,value from t order by id"));
    engine::Dictionary* row = db->nextRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->allKeys(), (std::vector<std::string>{"name", "value"}));
    EXPECT_EQ(row->get<BlockValue>("name")->getStdString(), tricky);
    EXPECT_EQ(row->get<BlockValue>("value")->getType(), BlockValue::TYPE_INTEGER);
    EXPECT_EQ(row->get<BlockValue>("value")->getInteger(), 7);
    row = db->nextRow();
    EXPECT_EQ(row->get<BlockValue>("value")->getType(), BlockValue::TYPE_DOUBLE);
    EXPECT_EQ(row->get<BlockValue>("value")->getDouble(), 0.1);  // full precision
    EXPECT_EQ(db->nextRow()->get<BlockValue>("value")->getInteger(), 1);
    EXPECT_EQ(db->nextRow()->get<BlockValue>("value"), BlockValue::getNil());
    EXPECT_EQ(db->nextRow()->get<BlockValue>("value"), BlockValue::getNil());
    row = db->nextRow();
    EXPECT_EQ(row->get<BlockValue>("value")->getType(), BlockValue::TYPE_DOUBLE);  // beyond 32 bits
    EXPECT_EQ(row->get<BlockValue>("value")->getDouble(), 5e9);
    EXPECT_EQ(db->nextRow(), nullptr);
    EXPECT_EQ(db->nextRow(), nullptr);

    // A none ends the argument list.
    row = db->exec("select count(id) as n from t where name=?", text("d"), static_cast<BlockValue*>(nullptr), text("x"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get<BlockValue>("n")->getInteger(), 1);
    Db::close("dbtest-values.dat");
}

TEST_F(DbTest, DataOutlivesTheConnection) {
    Db* db = Db::open("dbtest-persist.dat");
    db->exec("create table kv(name text,value text)");
    db->exec("insert into kv(name,value)values(?,?)", text("k"), text("v"));
    db->close();

    db = Db::open("dbtest-persist.dat");
    engine::Dictionary* row = db->exec("select value from kv where name=?", text("k"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get<BlockValue>("value")->getStdString(), "v");
    EXPECT_EQ(db->exec("select value from kv where name=?", text("none")), nullptr);
    Db::close("dbtest-persist.dat");
    Db::close("dbtest-persist.dat");  // closing twice is harmless
}

TEST_F(DbTest, FailuresAreQuiet) {
    engine::ScopedLogCapture log;
    Db* db = Db::open("dbtest-errors.dat");
    EXPECT_FALSE(db->query("select nonsense from"));
    EXPECT_EQ(db->nextRow(), nullptr);
    EXPECT_TRUE(log.contains("sql error"));
    Db::close("dbtest-errors.dat");

    Db* missing = Db::open("no/such/folder/x.dat");
    EXPECT_FALSE(missing->isOpen());
    EXPECT_TRUE(log.contains("******Problem opening database"));
    EXPECT_FALSE(missing->query("select 1"));
    EXPECT_EQ(missing->exec("select 1"), nullptr);
    EXPECT_TRUE(missing->hasFailed());
    EXPECT_EQ(missing->execRaw("select 1"), nullptr);
    Db::close("no/such/folder/x.dat");

    // A file that is not a database fails when opened, not at some later statement.
    quibly_test::writeFile(writable() + "garbage.dat", std::string(4096, 'g'));
    log.clear();
    EXPECT_FALSE(Db::open("garbage.dat")->isOpen());
    EXPECT_TRUE(log.contains("******Problem opening database"));
    EXPECT_TRUE(log.contains(writable() + "garbage.dat"));
}

TEST_F(DbTest, StringsAreSingleQuotedOrBound) {
    engine::ScopedLogCapture log;
    Db* db = Db::open("dbtest-quotes.dat");
    Db::freeValues(db->execRaw("create table activity(root varchar(64),version integer)"));
    Db::freeValues(db->execRaw("insert into activity(root,version)values('lostpuppy',1),('other',1)"));
    EXPECT_FALSE(db->queryRaw("update activity set version=0 where root!=\"lostpuppy\""));
    EXPECT_TRUE(log.contains("no such column: lostpuppy"));
    Db::freeValues(db->execRaw("update activity set version=0 where root!='lostpuppy'"));
    DbValue** row = db->execRaw("select count(*) from activity where version=0 and root=?", new DbValue("other"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0]->getInt(), 1);
    Db::freeValues(row);
    db->close();
}

TEST_F(DbTest, AFailedWriteIsToldFromNoRow) {
    engine::ScopedLogCapture log;
    Db* db = Db::open("dbtest-writes.dat");
    EXPECT_EQ(db->exec("create table t(name text not null)"), nullptr);
    EXPECT_FALSE(db->hasFailed());
    EXPECT_EQ(db->exec("insert into t(name)values(?)", text("a")), nullptr);
    EXPECT_FALSE(db->hasFailed());
    EXPECT_EQ(db->exec("insert into t(name)values(?)", BlockValue::getNil()), nullptr);  // breaks "not null"
    EXPECT_TRUE(db->hasFailed());
    EXPECT_EQ(db->execRaw("insert into missing(name)values(?)", new DbValue("a")), nullptr);
    EXPECT_TRUE(db->hasFailed());
    EXPECT_EQ(db->exec("select name from t where name=?", text("b")), nullptr);
    EXPECT_FALSE(db->hasFailed());  // no row is no failure
    db->close();
}

TEST_F(DbTest, RawCellsGoInAndComeBackByColumnType) {
    Db* db = Db::open("dbtest-raw.dat");
    Db::freeValues(db->execRaw("create table t(id integer primary key autoincrement,i,r,s,n)"));
    ASSERT_FALSE(db->hasFailed());
    Db::freeValues(db->execRaw("insert into t(i,r,s,n)values(?,?,?,?)", new DbValue(-7), new DbValue(0.1),
                               new DbValue("it's"), new DbValue()));
    ASSERT_FALSE(db->hasFailed());
    EXPECT_EQ(db->lastRowId(), 1);

    // The real went in through its single-precision value.
    engine::Dictionary* stored = db->exec("select r from t");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->get<BlockValue>("r")->getDouble(), static_cast<double>(0.1f));
    EXPECT_NE(stored->get<BlockValue>("r")->getDouble(), 0.1);

    Db::freeValues(db->execRaw("insert into t(i,s)values(?,?)", new DbValue(6000000000.0), new DbValue("x")));
    Db::freeValues(db->execRaw("update t set i=cast(i as integer) where s='x'"));
    ASSERT_TRUE(db->queryRaw("select i,r,s,n from t order by id"));
    DbValue** row = db->nextRowRaw();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0]->getType(), DbValue::TYPE_INTEGER);
    EXPECT_EQ(row[0]->getInt(), -7);
    EXPECT_EQ(row[1]->getType(), DbValue::TYPE_REAL);
    EXPECT_EQ(row[1]->getFloat(), 0.1f);
    EXPECT_EQ(row[2]->getType(), DbValue::TYPE_TEXT);
    EXPECT_EQ(row[2]->getText(), "it's");
    EXPECT_EQ(row[3]->getType(), DbValue::TYPE_NULL);
    EXPECT_EQ(row[4], nullptr);  // the end of the row
    Db::freeValues(row);
    row = db->nextRowRaw();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0]->getType(), DbValue::TYPE_REAL);  // beyond 32 bits: kept, not cut
    EXPECT_EQ(row[0]->getDouble(), 6000000000.0);
    Db::freeValues(row);
    EXPECT_EQ(db->nextRowRaw(), nullptr);
    EXPECT_EQ(db->nextRowRaw(), nullptr);

    // A none ends the list; the cells after it are not bound (and not leaked).
    row = db->execRaw("select count(id) from t where s=?", new DbValue("x"), static_cast<DbValue*>(nullptr),
                      new DbValue("ignored"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0]->getInt(), 1);
    Db::freeValues(row);
    // A statement that does not prepare still takes its values.
    EXPECT_FALSE(db->queryRaw("select from", new DbValue(1)));
    db->close();
}

TEST_F(DbTest, CompactingIsOnePlainVacuumOutsideTransactions) {
    Db* db = Db::open("dbtest-vacuum.dat");
    Db::freeValues(db->execRaw("create table t(s text)"));
    Db::freeValues(db->execRaw("begin transaction"));
    for (int i = 0; i < 200; ++i) Db::freeValues(db->execRaw("insert into t(s)values(?)", new DbValue(std::string(500, 'v'))));
    Db::freeValues(db->execRaw("end transaction"));
    Db::freeValues(db->execRaw("delete from t"));
    const long long before = runtime::Utils::fileSize(writable() + "dbtest-vacuum.dat");
    EXPECT_TRUE(db->vacuum());
    EXPECT_LT(runtime::Utils::fileSize(writable() + "dbtest-vacuum.dat"), before);

    engine::ScopedLogCapture log;
    Db::freeValues(db->execRaw("begin transaction"));
    EXPECT_FALSE(db->vacuum());
    Db::freeValues(db->execRaw("end transaction"));
    EXPECT_FALSE(db->hasFailed());
    EXPECT_TRUE(db->vacuum());
    db->close();
}
