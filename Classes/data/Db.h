#pragma once
// The device database: one SQLite connection per file name in the user-data
// folder, with one open statement at a time. Parameters are always bound,
// never pasted into the SQL text.
//
// Callers open, work and close within one operation: a close ends the
// connection for every holder.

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

class Db : public engine::Ref {
public:
    // The registered database of this name, or a newly opened one (the file
    // is created when missing). The registry holds the only reference; a
    // file that cannot be opened logs and gives an object whose statements
    // all fail.
    static Db* open(const std::string& name);
    static void close(const std::string& name);
    void close();

    bool init(const std::string& name);
    ~Db() override;

    bool isOpen() const { return m_db != nullptr; }
    const std::string& getName() const { return m_name; }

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

    long long lastRowId() const;
    void endQuery();

private:
    static engine::Array* collect(std::initializer_list<runtime::BlockValue*> values);
    static std::map<std::string, Db*>& registry();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    std::string m_name;
};

}  // namespace data
