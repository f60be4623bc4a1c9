/*
 * Stores characters as JSON text in a small database table and reads them back as dictionaries.
 * Each public database operation opens the table through openTable, does its work and closes the
 * database again before it returns. The dictionary form of addCharacter goes through toJson, whose
 * "type" and "parts" members are the ones getCharacters requires. The id that getCharacters hands
 * out is the one deleteCharacter takes.
 */
#include "data/Characters.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>

#include "data/Db.h"
#include "data/StoreLayout.h"
#include "engine/Boxed.h"
#include "engine/Log.h"
#include "runtime/BlockValue.h"
#include "runtime/Utils.h"

namespace data {

namespace {

// The open database with the table in it (made on first use).
Db* openTable() {
    // The database stays open on return, so the caller has to close it.
    Db* db = Db::open(StoreLayout::DATABASE);
    DbValue** row = db->execRaw("select count(type) from sqlite_master where type='table' and name='characters'");
    bool present = row && row[0] && row[0]->getInt() > 0;
    Db::freeValues(row);
    if (!present) {
        Db::freeValues(db->execRaw("create table characters(id integer primary key autoincrement,created integer,"
                                   "data text)"));
    }
    return db;
}

std::string textOf(engine::Ref* value) {
    if (auto* s = dynamic_cast<engine::String*>(value)) return s->getString();
    if (auto* v = dynamic_cast<runtime::BlockValue*>(value)) return v->getStdString();
    if (auto* i = dynamic_cast<engine::Integer*>(value)) return std::to_string(i->getValue());
    // Formatted through a BlockValue, so a boxed double reads the same as a BlockValue holding
    // that number.
    if (auto* d = dynamic_cast<engine::Double*>(value)) return runtime::BlockValue::createDouble(d->getValue())->getStdString();
    if (auto* b = dynamic_cast<engine::Bool*>(value)) return b->getValue() ? "true" : "false";
    // Null and other types become an empty text, so toJson keeps their key with "" as its value.
    return "";
}

}  // namespace

bool Characters::addCharacter(const char* json) {
    Db* db = openTable();
    // Saved in the same second, rows tie on their time: the oldest is the
    // one with the smallest id, and only it goes.
    for (;;) {
        DbValue** count = db->execRaw("select count(id) from characters");
        int n = count && count[0] ? count[0]->getInt() : 0;
        Db::freeValues(count);
        // Makes room before the insert: 6 rows lose one, leaving 5, and a table that somehow holds
        // 8 loses three.
        if (n < MAX_CHARACTERS || db->hasFailed()) break;
        Db::freeValues(db->execRaw("delete from characters where id=(select min(id) from characters)"));
        // Without this stop, a delete that keeps failing would leave the count unchanged and the
        // loop would not end.
        if (db->hasFailed()) break;
    }
    // The mask keeps the low 31 bits, so the number fits an int and is not negative; 2147483648
    // seconds would become 0. Order does not depend on it, since the rows are sorted and dropped
    // by id.
    int created = static_cast<int>(static_cast<int64_t>(runtime::Utils::now() / 1000) & 0x7FFFFFFF);
    Db::freeValues(db->execRaw("insert into characters(created,data)values(?,?)", new DbValue(created),
                               new DbValue(json ? json : "")));
    // Read before the close below, while the outcome and the error text still belong to this
    // connection.
    bool saved = !db->hasFailed();
    if (!saved) engine::log("characters: cannot save: %s", db->lastError());
    Db::close(StoreLayout::DATABASE);
    return saved;
}

bool Characters::addCharacter(const char* type, engine::Dictionary* parts) {
    return addCharacter(toJson(type, parts).c_str());
}

std::string Characters::toJson(const char* type, engine::Dictionary* parts) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("type");
    w.String(type ? type : "");
    w.Key("parts");
    w.StartObject();
    if (parts) {
        for (const auto& entry : *parts) {
            std::string text = textOf(entry.second);
            // Lengths are passed explicitly, so a zero byte inside a key or text does not cut it
            // short.
            w.Key(entry.first.c_str(), static_cast<rapidjson::SizeType>(entry.first.size()));
            w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        }
    }
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

engine::Array* Characters::getCharacters() {
    engine::Array* list = engine::Array::create();
    Db* db = openTable();
    if (db->queryRaw("select id,data from characters order by id")) {
        while (DbValue** row = db->nextRowRaw()) {
            rapidjson::Document doc;
            bool ok = row[0] && row[1] && row[1]->getType() == DbValue::TYPE_TEXT;
            if (ok) doc.Parse(row[1]->getText().c_str());
            // The order matters: RapidJSON's operator[] requires an object that has the member, so
            // IsObject and HasMember must guard each access.
            ok = ok && !doc.HasParseError() && doc.IsObject() && doc.HasMember("type") && doc["type"].IsString() &&
                 doc.HasMember("parts") && doc["parts"].IsObject();
            if (ok) {
                engine::Dictionary* parts = engine::Dictionary::create();
                for (const auto& part : doc["parts"].GetObject()) {
                    // A part that is not a string is left out alone; the character keeps its other
                    // parts.
                    if (part.value.IsString()) parts->setObject(engine::String::create(part.value.GetString()), part.name.GetString());
                }
                engine::Dictionary* character = engine::Dictionary::create();
                character->setObject(engine::String::create(std::to_string(row[0]->getInt())), "id");
                character->setObject(engine::String::create(doc["type"].GetString()), "type");
                character->setObject(parts, "parts");
                list->addObject(character);
            }
            // Runs for refused rows too, as each row fetched has to be freed before the next
            // replaces the pointer.
            Db::freeValues(row);
        }
    }
    Db::close(StoreLayout::DATABASE);
    return list;
}

bool Characters::deleteCharacter(const char* id) {
    Db* db = openTable();
    Db::freeValues(db->execRaw("delete from characters where id=?", new DbValue(runtime::Utils::parseInt(id))));
    // True means the statement did not fail, not that a row with this id existed.
    bool deleted = !db->hasFailed();
    Db::close(StoreLayout::DATABASE);
    return deleted;
}

}  // namespace data
