/*
 * Opens SQLite files through a registry by name and runs one statement at a time on each
 * connection. Both the raw and the value interface go the same way: prepare ends the previous
 * statement and compiles the new one, the values are bound, and step delivers rows until the end
 * or an error finalizes it. They share m_statement and m_failed, so starting a query in either
 * interface cuts off a row loop still running in the other. The exec forms take the first row and
 * end the statement at once.
 */
#include "data/Db.h"

#include <climits>

#include <sqlite3.h>

#include "data/CppUtil.h"
#include "engine/Log.h"
#include "runtime/BlockValue.h"

using runtime::BlockValue;

namespace data {

// A function-local static is built at first use, so it is ready even for a call made during static
// initialisation.
std::map<std::string, Db*>& Db::databases() {
    static std::map<std::string, Db*> m_databases;
    return m_databases;
}

Db* Db::open(const std::string& name) {
    auto& registry = databases();
    auto found = registry.find(name);
    if (found != registry.end()) return found->second;
    auto* db = new Db();
    // The object is registered either way, so later opens of this name return the same unconnected
    // object until it is closed.
    db->init(name);  // a failed open keeps the object, without a connection
    registry[name] = db;
    return db;
}

// The name may refer to the map's own key (from closeAll) or to the object's m_name (from
// close()), so it must not be read once the entry is erased.
void Db::close(const std::string& name) {
    auto& registry = databases();
    auto found = registry.find(name);
    if (found == registry.end()) return;
    Db* db = found->second;
    registry.erase(found);
    db->release();
}

void Db::close() { close(m_name); }

void Db::closeAll() {
    while (!databases().empty()) close(databases().begin()->first);
}

bool Db::init(const std::string& name) {
    m_name = name;
    m_path = CppUtil::getUserDataPath() + name;
    // SQLite usually hands out a connection even when opening fails, which is why the failure path
    // below reads its message first and then closes it. The pointer is null only when memory ran
    // out, and closing null does nothing.
    if (sqlite3_open(m_path.c_str(), &m_db) == SQLITE_OK) {
        // A double-quoted word is a name, never a string: a statement that
        // quotes a string that way fails to prepare instead of comparing
        // against a column that happens to bear the name.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // SQLite opens lazily: read the schema now, so that a file that is
        // not a database (or a folder in its place) fails here.
        if (sqlite3_exec(m_db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
            return true;
        }
    }
    engine::log("******Problem opening database");
    engine::log("cannot open %s: %s", m_path.c_str(), m_db ? sqlite3_errmsg(m_db) : "out of memory");
    sqlite3_close(m_db);
    m_db = nullptr;
    return false;
}

Db::~Db() {
    // The statement has to go first: sqlite3_close refuses a connection that still has an
    // unfinalized statement.
    endQuery();
    if (m_db) sqlite3_close(m_db);
}

bool Db::prepare(const char* sql) {
    endQuery();
    // Assumes failure until the statement has compiled, so the early returns also show up in
    // hasFailed. SQL without any statement, such as an empty text, compiles to a null statement:
    // that counts as success, and step then gives no row.
    m_failed = true;
    if (!m_db || !sql) return false;
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        engine::log("sql error: %s in \"%s\"", sqlite3_errmsg(m_db), sql);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return false;
    }
    m_failed = false;
    return true;
}

bool Db::step() {
    if (!m_statement) return false;
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        // Logged before endQuery, because sqlite3_sql reads the text from the statement that
        // endQuery destroys.
        engine::log("sql error: %s in \"%s\"", sqlite3_errmsg(m_db), sqlite3_sql(m_statement));
    }
    endQuery();
    return false;
}

const char* Db::lastError() const { return m_db ? sqlite3_errmsg(m_db) : "no database"; }

// ---- raw cells ----

DbValue** Db::rawArray(std::initializer_list<DbValue*> values) {
    // One extra slot holds the terminator. For the arguments a, none, b the result is a one-cell
    // array: b is deleted, as it would otherwise leak.
    auto** array = new DbValue*[values.size() + 1];
    std::size_t n = 0;
    bool ended = false;
    for (DbValue* value : values) {
        if (!value) ended = true;
        if (ended) {
            delete value;  // past the end of the list: nobody else owns it
        } else {
            array[n++] = value;
        }
    }
    array[n] = nullptr;
    return array;
}

void Db::freeValues(DbValue** row) {
    if (!row) return;
    // The first null pointer ends the walk, so a null value inside a row has to be a DbValue of
    // TYPE_NULL and never a null pointer.
    for (DbValue** cell = row; *cell; ++cell) delete *cell;
    delete[] row;
}

bool Db::queryRawWithArray(const char* sql, DbValue** values) {
    bool ok = prepare(sql);
    // SQLite numbers parameters from 1 while the array starts at 0. A failed prepare skips the
    // loop, but the values are still freed below.
    for (int index = 1; ok && values && values[index - 1]; ++index) {
        const DbValue* value = values[index - 1];
        switch (value->getType()) {
            case DbValue::TYPE_INTEGER:
                sqlite3_bind_int(m_statement, index, value->getInt());
                break;
            case DbValue::TYPE_REAL:
                // Single precision changes most fractions: 0.1 is bound as about 0.100000001. The
                // value interface binds the full double, so the two can store different numbers
                // for the same input.
                sqlite3_bind_double(m_statement, index, value->getFloat());
                break;
            case DbValue::TYPE_TEXT: {
                const std::string& text = value->getText();
                // SQLITE_TRANSIENT makes SQLite copy the text, which lets the values be freed
                // before the first step.
                sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(m_statement, index);
                break;
        }
    }
    freeValues(values);
    return ok;
}

DbValue** Db::nextRowRaw() {
    if (!step()) return nullptr;
    int columns = sqlite3_column_count(m_statement);
    auto** row = new DbValue*[static_cast<std::size_t>(columns) + 1];
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(m_statement, c)) {
            case SQLITE_INTEGER: {
                // 2147483647 stays an integer and 2147483648 becomes a real. Reals hold whole
                // numbers exactly only up to 2^53.
                sqlite3_int64 n = sqlite3_column_int64(m_statement, c);
                // A cell holds 32 bits: a larger number is kept as a real, not cut.
                row[c] = n >= INT_MIN && n <= INT_MAX ? new DbValue(static_cast<int>(n))
                                                      : new DbValue(static_cast<double>(n));
                break;
            }
            case SQLITE_FLOAT:
                row[c] = new DbValue(sqlite3_column_double(m_statement, c));
                break;
            case SQLITE_TEXT: {
                // The text is fetched before its byte count, so that the count is that of the
                // UTF-8 form. SQLite's buffer lasts only until the next step or finalize, hence
                // the copy.
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, c));
                row[c] = new DbValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, c))));
                break;
            }
            // Blobs land here too and read as null.
            default:
                row[c] = new DbValue();
                break;
        }
    }
    row[columns] = nullptr;
    return row;
}

DbValue** Db::execRawWithArray(const char* sql, DbValue** values) {
    if (!queryRawWithArray(sql, values)) return nullptr;
    DbValue** row = nextRowRaw();
    // The cells own copies of their data, so the row outlives the statement. The caller frees it
    // with freeValues.
    endQuery();
    return row;
}

// ---- values ----

engine::Array* Db::collect(std::initializer_list<BlockValue*> values) {
    auto* array = engine::Array::create();
    for (BlockValue* value : values) {
        // Only a null pointer ends the list; a value of TYPE_NIL is kept and bound as null.
        if (!value) break;  // the end of a none-terminated list
        array->addObject(value);
    }
    return array;
}

bool Db::queryWithArray(const char* sql, engine::Array* values) {
    if (!prepare(sql)) return false;
    if (!values) return true;
    for (std::size_t i = 0; i < values->count(); ++i) {
        int index = static_cast<int>(i) + 1;
        auto* value = values->at<BlockValue>(i);
        // A missing element is bound as null and keeps its position, so the parameters after it do
        // not shift.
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
    if (!step()) return nullptr;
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
        // Columns are keyed by name, so two columns with the same name in a join compete for one
        // key; give them aliases. SQLite returns a null name only when memory runs out.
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

bool Db::vacuum() {
    // Autocommit is off between BEGIN and COMMIT or ROLLBACK. The failure is recorded by hand here
    // because no statement runs to set it.
    if (m_db && !sqlite3_get_autocommit(m_db)) {
        engine::log("sql error: VACUUM inside a transaction of %s", m_path.c_str());
        endQuery();
        m_failed = true;
        return false;
    }
    // VACUUM yields no row, so the null result says nothing and m_failed carries the outcome.
    // Without a connection prepare sets it, and the answer is false.
    freeValues(execRaw("VACUUM"));
    return !m_failed;
}

// Also 0 when this connection has not inserted a row yet.
long long Db::lastRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

void Db::endQuery() {
    if (m_statement) {
        sqlite3_finalize(m_statement);
        // Clearing the pointer makes repeated calls harmless, which prepare, step and the
        // destructor rely on.
        m_statement = nullptr;
    }
}

}  // namespace data
