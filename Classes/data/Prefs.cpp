/*
 * Keeps the preferences map in step with its database table. prefs() builds the singleton and
 * fills it through sync(); setters change the map first and reach the table through write(), which
 * flush() and save() share. Each trip to the database opens it, makes the table if needed and
 * closes it again, while initialize() and recreateTable() work on a database the caller has
 * opened. Savepoints make the multi-row steps whole or void.
 */
#include "data/Prefs.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "data/CppUtil.h"
#include "data/Db.h"
#include "data/StoreLayout.h"
#include "engine/Log.h"

namespace data {

namespace {

// The rows a new table starts with, in this order.
const std::vector<std::pair<const char*, const char*>>& seedRows() {
    // The order matters: rows are inserted one by one into an autoincrement table, so it decides
    // their ids.
    static const std::vector<std::pair<const char*, const char*>> rows = {
        {Prefs::SERVER_MESSAGE, ""},   {Prefs::SERVER_MESSAGE_IMAGE, ""}, {Prefs::SERVER_MESSAGE_LINK, ""},
        {Prefs::SERVER_MESSAGE_LINK_TEXT, ""}, {Prefs::SERVER_MSG_TIME, ""}, {Prefs::SERVER_MSG_ID, ""},
        {Prefs::APP_VERSION, Prefs::CONTENT_VERSION}, {Prefs::SOUND_MUTE, "false"},
    };
    return rows;
}

bool isSeedKey(const std::string& key) {
    for (const auto& row : seedRows()) {
        if (key == row.first) return true;
    }
    return false;
}

const char* const INSERT = "insert into prefs(name,value)values(?,?)";

// A step that happens whole or not at all. Savepoints nest, so this works
// inside a caller's transaction as well as alone.
class Savepoint {
public:
    Savepoint(Db* db, const char* name) : m_db(db), m_name(name) {
        Db::freeValues(m_db->execRaw(("savepoint " + m_name).c_str()));
        // A savepoint that could not be opened leaves m_open false, and the destructor then has
        // nothing to undo.
        m_open = !m_db->hasFailed();
    }
    ~Savepoint() {
        // Any path that leaves the scope without a successful release() undoes the step, so
        // callers need no cleanup on failure.
        if (m_open) rollback();
    }
    bool isOpen() const { return m_open; }
    bool release() {
        Db::freeValues(m_db->execRaw(("release " + m_name).c_str()));
        // m_open stays true after a failed release, so the destructor still rolls back.
        if (m_db->hasFailed()) return false;
        m_open = false;
        return true;
    }

private:
    void rollback() {
        Db::freeValues(m_db->execRaw(("rollback to " + m_name).c_str()));
        // In SQLite "rollback to" undoes the changes but leaves the savepoint on the stack; the
        // release takes it off.
        Db::freeValues(m_db->execRaw(("release " + m_name).c_str()));
        m_open = false;
    }
    Db* m_db;
    std::string m_name;
    bool m_open = false;
};

// Runs a statement that returns no row; false when it failed.
template <class... Values>
bool run(Db* db, const char* sql, Values... values) {
    Db::freeValues(db->execRaw(sql, values...));
    return !db->hasFailed();
}

// Updates the row of `key`, or inserts one when there is none.
bool writeRow(Db* db, const std::string& key, const std::string& text) {
    // A count gives one row even when no name matches, so a null result means failure and 0 means
    // the key is new.
    DbValue** row = db->execRaw("select count(id) from prefs where name=?", new DbValue(key));
    if (!row) return false;
    bool present = row[0]->getInt() > 0;
    Db::freeValues(row);
    // The name column has no unique constraint, hence the count first; the update changes every
    // row that bears this name.
    if (present) return run(db, "update prefs set value=? where name=?", new DbValue(text), new DbValue(key));
    return run(db, INSERT, new DbValue(key), new DbValue(text));
}

}  // namespace

Prefs* Prefs::m_pPrefs = nullptr;

Prefs* Prefs::prefs() {
    if (!m_pPrefs) {
        // Kept by the singleton for the process, never handed to a pool (the
        // seeding thread may be the first to ask).
        m_pPrefs = new Prefs();
        m_pPrefs->init();
    }
    return m_pPrefs;
}

void Prefs::purgePrefs() {
    if (m_pPrefs) m_pPrefs->release();
    m_pPrefs = nullptr;
}

bool Prefs::init() {
    sync();
    return true;  // a database that cannot be read leaves an empty map, not no preferences
}

bool Prefs::sync() {
    Db* db = Db::open(StoreLayout::DATABASE);
    // Filled apart from m_values, so a read that breaks off halfway leaves the current map
    // untouched.
    Values loaded;
    bool ok = initialize(db) && db->queryRaw("select id,name,value from prefs");
    while (DbValue** row = ok ? db->nextRowRaw() : nullptr) {
        // Rows without a name are skipped; if a name occurs twice, the row read later wins.
        if (!row[1]->isNull()) loaded[row[1]->getText()] = row[2]->getText();
        Db::freeValues(row);
    }
    // nextRowRaw() ends the loop with null, which alone does not tell the end of the rows from an
    // error, so the failure flag is asked afterwards.
    ok = ok && !db->hasFailed();
    if (ok) {
        // Replaces the map as a whole: keys set in memory but not yet written are lost here.
        m_values.swap(loaded);
    } else {
        engine::log("preferences not read from %s: %s", db->getPath().c_str(), db->lastError());
    }
    Db::close(StoreLayout::DATABASE);
    return ok;
}

bool Prefs::initialize(Db* db) {
    DbValue** row = db->execRaw("select count(type) from sqlite_master where type='table' and name='prefs'");
    if (!row) return false;
    bool present = row[0]->getInt() > 0;
    Db::freeValues(row);
    if (present) return true;
    // Table and seed rows form one step. A table left without its seeds would count as present
    // next time and would not get them any more.
    Savepoint step(db, "prefs_create");
    bool ok = step.isOpen() &&
              run(db, "create table prefs(id integer primary key autoincrement,name varchar(64),value varchar(256))");
    // Once ok is false the && skips the remaining inserts.
    for (const auto& seed : seedRows()) ok = ok && run(db, INSERT, new DbValue(seed.first), new DbValue(seed.second));
    return ok && step.release();
}

bool Prefs::recreateTable(Db* db) {
    // The outer step encloses the savepoint that initialize() opens, so a failure while copying
    // the kept rows back also brings back the dropped table.
    Savepoint step(db, "prefs_reseed");
    bool ok = step.isOpen();
    std::vector<std::pair<std::string, std::string>> kept;
    DbValue** exists =
        ok ? db->execRaw("select count(type) from sqlite_master where type='table' and name='prefs'") : nullptr;
    ok = exists != nullptr;
    if (ok && exists[0]->getInt() > 0) {
        ok = db->queryRaw("select name,value from prefs order by id");
        while (DbValue** row = ok ? db->nextRowRaw() : nullptr) {
            // Seed keys are left out because initialize() writes them anew: a stored app.version
            // of "12" is not kept and becomes "13", while a user.token row survives. The kept rows
            // follow the seeds in their old order, with new ids.
            if (!row[0]->isNull() && !isSeedKey(row[0]->getText())) kept.emplace_back(row[0]->getText(), row[1]->getText());
            Db::freeValues(row);
        }
        ok = ok && !db->hasFailed();
    }
    Db::freeValues(exists);
    ok = ok && run(db, "drop table if exists prefs") && initialize(db);
    for (const auto& row : kept) ok = ok && run(db, INSERT, new DbValue(row.first), new DbValue(row.second));
    ok = ok && step.release();
    if (!ok) {
        engine::log("preferences not made afresh in %s: %s", db->getPath().c_str(), db->lastError());
        return false;
    }
    if (m_pPrefs) {
        // Only the seed keys change in the map, so unsaved values under other keys stay. Without a
        // singleton nothing is needed, as its first sync() reads the new table.
        for (const auto& seed : seedRows()) m_pPrefs->m_values[seed.first] = seed.second;
    }
    return true;
}

std::string Prefs::getValue(const std::string& key, const std::string& defaultValue) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? defaultValue : found->second;
}

bool Prefs::getBoolValue(const std::string& key, bool defaultValue) const {
    auto found = m_values.find(key);
    // The comparison is exact, so a stored "1" or "True" reads as false, not as the default.
    return found == m_values.end() ? defaultValue : found->second == "true";
}

long long Prefs::getIntValue(const std::string& key, long long defaultValue) const {
    auto found = m_values.find(key);
    if (found == m_values.end()) return defaultValue;
    const char* text = found->second.c_str();
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    // "12abc" gives 12; "" and "abc" have no digits to read and give the default, as does a number
    // outside the range of long long. errno is cleared beforehand because strtoll sets it only on
    // error.
    return end == text || errno == ERANGE ? defaultValue : value;
}

bool Prefs::setValue(const std::string& key, const std::string& text, bool flush, bool save) {
    m_values[key] = text;
    // flush takes precedence over save, since writing the whole map includes this key.
    if (flush) return this->flush();
    if (save) return this->save(key, text);
    return true;
}

bool Prefs::setBoolValue(const std::string& key, bool value, bool flush, bool save) {
    return setValue(key, value ? "true" : "false", flush, save);
}

bool Prefs::setIntValue(const std::string& key, long long value, bool flush, bool save) {
    return setValue(key, std::to_string(value), flush, save);
}

bool Prefs::flush() { return write(m_values); }

bool Prefs::save(const std::string& key, const std::string& text) { return write({{key, text}}); }

bool Prefs::save(const std::string& key, const char* text) { return text ? save(key, std::string(text)) : false; }

bool Prefs::save(const std::string& key, bool value) { return save(key, std::string(value ? "true" : "false")); }

void Prefs::removeValue(const std::string& key) { m_values.erase(key); }

bool Prefs::write(const Values& rows) {
    Db* db = Db::open(StoreLayout::DATABASE);
    // Runs before the savepoint below, so a table made here stays even when the rows are rolled
    // back.
    bool ok = initialize(db);
    std::string error;
    {
        Savepoint step(db, "prefs_write");
        ok = ok && step.isOpen();
        for (const auto& row : rows) ok = ok && writeRow(db, row.first, row.second);
        ok = ok && step.release();
        if (!ok) error = db->lastError();  // before the rollback speaks
    }
    if (!ok) engine::log("preferences not written to %s: %s", db->getPath().c_str(), error.c_str());
    Db::close(StoreLayout::DATABASE);
    return ok;
}

void Prefs::keepDeviceId() {
    // The reader gives an empty text while no id is stored. The writer passes save, not flush, so
    // other unsaved preferences are not written along with the id.
    CppUtil::setGuidStore([] { return prefs()->getValue(GUID); },
                          [](const std::string& id) { prefs()->setValue(GUID, id, false, true); });
}

}  // namespace data
