#pragma once
// The device database: one SQLite connection per file name in the user-data
// folder, with one open statement at a time. Parameters are always bound,
// never pasted into the SQL text.
//
// Callers open, work and close within one operation: a close ends the
// connection for every holder.
//
// Two interfaces bind and read the same statements: raw cells (`DbValue`,
// plain data) and block values in engine dictionaries. The raw one makes no
// engine object, so a worker thread (the content seeding) may use it, and
// open and close, while no other thread touches the database; the value one
// is for the main thread.

#include <initializer_list>
#include <map>
#include <string>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Ref.h"

struct sqlite3;
struct sqlite3_stmt;

namespace runtime {
class BlockValue;
}

namespace data {

// One cell of the raw interface.
class DbValue {
public:
    enum Type : unsigned { TYPE_NULL = 0, TYPE_INTEGER = 1, TYPE_REAL = 2, TYPE_TEXT = 3 };

    DbValue() = default;  // null
    explicit DbValue(int value) : m_type(TYPE_INTEGER), m_int(value) {}
    explicit DbValue(double value) : m_type(TYPE_REAL), m_real(value) {}
    explicit DbValue(const std::string& text) : m_type(TYPE_TEXT), m_text(text) {}
    explicit DbValue(const char* text) : m_type(text ? TYPE_TEXT : TYPE_NULL), m_text(text ? text : "") {}

    unsigned getType() const { return m_type; }
    bool isNull() const { return m_type == TYPE_NULL; }
    int getInt() const { return m_int; }
    double getDouble() const { return m_real; }
    // The real narrowed to single precision, as raw binding stores it.
    float getFloat() const { return static_cast<float>(m_real); }
    const std::string& getText() const { return m_text; }

private:
    unsigned m_type = TYPE_NULL;
    int m_int = 0;
    double m_real = 0;
    std::string m_text;
};

class Db : public engine::Ref {
public:
    // The registered database of this name, or a newly opened one (the file
    // is created when missing). The registry holds the only reference; a
    // file that cannot be opened logs and gives an object whose statements
    // all fail.
    static Db* open(const std::string& name);
    static void close(const std::string& name);
    void close();
    // Closes every open database (a restart, in tests).
    static void closeAll();

    bool init(const std::string& name);
    ~Db() override;

    bool isOpen() const { return m_db != nullptr; }
    const std::string& getName() const { return m_name; }
    const std::string& getPath() const { return m_path; }

    // ---- raw cells ----
    // Prepares sql (ending any open statement) and binds the values of the
    // null-terminated array in order to parameters 1, 2, ...: integer, real
    // (through its single-precision value), text; a null cell as null. Takes
    // the values and the array (made with new[]) and deletes them. False when
    // the statement does not prepare.
    bool queryRawWithArray(const char* sql, DbValue** values);
    // The same with the values as arguments (made with new); a none ends the list.
    template <class... Values>
    bool queryRaw(const char* sql, Values... values) {
        return queryRawWithArray(sql, rawArray({values...}));
    }
    // The next row as a new null-terminated array of cells by column type
    // (integer, real, text, else null; an integer beyond 32 bits comes as a
    // real); none after the last row, which ends the statement.
    DbValue** nextRowRaw();
    DbValue** execRawWithArray(const char* sql, DbValue** values);
    template <class... Values>
    DbValue** execRaw(const char* sql, Values... values) {
        return execRawWithArray(sql, rawArray({values...}));
    }
    // Deletes a row of nextRowRaw or execRaw (none is fine).
    static void freeValues(DbValue** row);

    // ---- values ----
    // Prepares sql (ending any open statement) and binds the values in order
    // to parameters 1, 2, ...: string as text, double as real, integer and
    // boolean as integer, anything else as null. False when it does not prepare.
    bool queryWithArray(const char* sql, engine::Array* values);
    // The same with the values as arguments; a none ends the list.
    template <class... Values>
    bool query(const char* sql, Values... values) {
        return queryWithArray(sql, collect({values...}));
    }
    // The next row as column name -> value (integer, double, string or nil
    // by the column's type); none after the last row, which ends the statement.
    engine::Dictionary* nextRow();
    // Run a statement: its first row (or none), and the statement ended.
    engine::Dictionary* execWithArray(const char* sql, engine::Array* values);
    template <class... Values>
    engine::Dictionary* exec(const char* sql, Values... values) {
        return execWithArray(sql, collect({values...}));
    }

    // Whether the last statement failed to prepare or a step of it failed
    // (a none from exec is then an error, not "no row").
    bool hasFailed() const { return m_failed; }
    const char* lastError() const;

    // Compacts the file: one plain VACUUM, which SQLite refuses inside a
    // transaction (false then, and nothing is run).
    bool vacuum();

    long long lastRowId() const;
    void endQuery();

private:
    static engine::Array* collect(std::initializer_list<runtime::BlockValue*> values);
    static DbValue** rawArray(std::initializer_list<DbValue*> values);
    static std::map<std::string, Db*>& databases();
    bool prepare(const char* sql);
    // Steps the open statement: true on a row; at the end (or an error) the
    // statement is ended.
    bool step();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    std::string m_name;
    std::string m_path;
    bool m_failed = false;
};

}  // namespace data
