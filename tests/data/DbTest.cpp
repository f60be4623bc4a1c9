#include <gtest/gtest.h>

#include <cmath>

#include "data/Db.h"
#include "engine/Core.h"
#include "runtime/BlockValue.h"

using data::Db;
using runtime::BlockValue;

namespace {

BlockValue* text(const char* s) { return BlockValue::createString(s); }

}  // namespace

TEST(DbTest, BoundValuesGoInAndComeBackByColumnType) {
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

TEST(DbTest, DataOutlivesTheConnection) {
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

TEST(DbTest, FailuresAreQuiet) {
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
    Db::close("no/such/folder/x.dat");
}
