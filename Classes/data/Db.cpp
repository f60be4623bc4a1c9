#include "data/Db.h"

#include <climits>

#include <sqlite3.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "runtime/BlockValue.h"

using runtime::BlockValue;

namespace data {

std::map<std::string, Db*>& Db::registry() {
    static std::map<std::string, Db*> databases;
    return databases;
}

Db* Db::open(const std::string& name) {
    auto& databases = registry();
    auto found = databases.find(name);
    if (found != databases.end()) return found->second;
    auto* db = new Db();
    db->init(name);  // a failed open keeps the object, without a connection
    databases[name] = db;
    return db;
}

void Db::close(const std::string& name) {
    auto& databases = registry();
    auto found = databases.find(name);
    if (found == databases.end()) return;
    Db* db = found->second;
    databases.erase(found);
    db->release();
}

void Db::close() { close(m_name); }

bool Db::init(const std::string& name) {
    m_name = name;
    std::string path = engine::FileUtils::instance().getWritablePath() + name;
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
        engine::log("******Problem opening database");
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

Db::~Db() {
    endQuery();
    if (m_db) sqlite3_close(m_db);
}

engine::Array* Db::collect(std::initializer_list<BlockValue*> values) {
    auto* array = engine::Array::create();
    for (BlockValue* value : values) {
        if (!value) break;  // the end of a none-terminated list
        array->addObject(value);
    }
    return array;
}

bool Db::queryWithArray(const char* sql, engine::Array* values) {
    endQuery();
    if (!m_db || !sql) return false;
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        engine::log("sql error: %s in \"%s\"", sqlite3_errmsg(m_db), sql);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return false;
    }
    if (!values) return true;
    for (std::size_t i = 0; i < values->count(); ++i) {
        int index = static_cast<int>(i) + 1;
        auto* value = values->at<BlockValue>(i);
        switch (value ? value->getType() : BlockValue::TYPE_NIL) {
            case BlockValue::TYPE_STRING: {
                const std::string& text = value->getText();
                sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case BlockValue::TYPE_DOUBLE:
                sqlite3_bind_double(m_statement, index, value->getDouble());
                break;
            case BlockValue::TYPE_INTEGER:
            case BlockValue::TYPE_BOOLEAN:
                sqlite3_bind_int(m_statement, index, value->getInteger());
                break;
            default:
                sqlite3_bind_null(m_statement, index);
                break;
        }
    }
    return true;
}

engine::Dictionary* Db::nextRow() {
    if (!m_statement) return nullptr;
    int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) engine::log("sql error: %s", sqlite3_errmsg(m_db));
        endQuery();
        return nullptr;
    }
    auto* row = engine::Dictionary::create();
    int columns = sqlite3_column_count(m_statement);
    for (int c = 0; c < columns; ++c) {
        BlockValue* value;
        switch (sqlite3_column_type(m_statement, c)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 n = sqlite3_column_int64(m_statement, c);
                // Beyond 32 bits the number is kept as a double, not cut.
                value = n >= INT_MIN && n <= INT_MAX ? BlockValue::createInteger(static_cast<int>(n))
                                                     : BlockValue::createDouble(static_cast<double>(n));
                break;
            }
            case SQLITE_FLOAT:
                value = BlockValue::createDouble(sqlite3_column_double(m_statement, c));
                break;
            case SQLITE_TEXT: {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, c));
                value = BlockValue::createString(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, c))));
                break;
            }
            default:
                value = BlockValue::getNil();
                break;
        }
        const char* name = sqlite3_column_name(m_statement, c);
        row->setObject(value, name ? name : "");
    }
    return row;
}

engine::Dictionary* Db::execWithArray(const char* sql, engine::Array* values) {
    if (!queryWithArray(sql, values)) return nullptr;
    engine::Dictionary* row = nextRow();
    endQuery();
    return row;
}

long long Db::lastRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

void Db::endQuery() {
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

}  // namespace data
