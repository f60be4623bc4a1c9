#pragma once
// The preferences: an in-memory map from key to text, loaded once from the
// table "prefs" of the device database and written back on request. Every
// value is text: integers in decimal, flags as "true"/"false".
//
// A writer changes the map and then, as asked, writes the whole map
// (`flush`), this one key (`save`), or nothing (the change lasts until a
// later flush). A write that fails is logged with the database's path and
// answers false; the map keeps the new value either way.
//
// One thread at a time: the content seeding works on it before the start
// screen's done flag, the main thread after. It makes no autoreleased engine
// object (the raw database interface only).

#include <map>
#include <string>

#include "engine/Ref.h"

namespace data {

class Db;

class Prefs : public engine::Ref {
public:
    // ---- keys ----
    static constexpr const char* GUID = "guid";  // device id from the host, asked once
    static constexpr const char* USER_TOKEN = "user.token";
    static constexpr const char* USER_ID = "user.id";
    static constexpr const char* USER_USERNAME = "user.username";
    static constexpr const char* USER_FNAME = "user.fname";
    static constexpr const char* USER_LNAME = "user.lname";
    static constexpr const char* USER_DISPNAME = "user.dispname";
    static constexpr const char* USER_CANSHARE = "user.canshare";          // flag
    static constexpr const char* FEATUREUSER_SHOWN = "featureuser.shown";  // removed at sign-out
    static constexpr const char* APP_VERSION = "app.version";              // installed puzzle content
    static constexpr const char* BEST_OF_LAST_SUBCATEGORY = "app.bestofquibly_lastsubcat";
    static constexpr const char* PLAYER_HAS_SEEN_TOUR = "player.hasseentour";  // flag
    static constexpr const char* PUBLISHED_BLOCKED = "published.blocked";      // ids joined by ","
    static constexpr const char* PUZZLES_LAST_INDEX = "puzzles.lastindex";     // integer
    static constexpr const char* SERVER_MESSAGE = "server.message";
    static constexpr const char* SERVER_MESSAGE_IMAGE = "server.messageimage";
    static constexpr const char* SERVER_MESSAGE_LINK = "server.messagelink";
    static constexpr const char* SERVER_MESSAGE_LINK_TEXT = "server.messagelinktext";
    static constexpr const char* SERVER_MSG_TIME = "server.msgtime";
    static constexpr const char* SERVER_MSG_ID = "server.msgid";
    static constexpr const char* SETTINGS_HOST = "settings.host";  // user:password:host
    static constexpr const char* SOUND_MUTE = "sound.mute";        // seed row only
    static constexpr const char* SOUND_MUTE_INTERFACE = "sound.muteinterface";  // flag
    static constexpr const char* SYNC_LAST_SYNC_TIME = "sync.lastsynctime";     // seconds since 1970

    // The version of the packaged puzzle content, seeded as "app.version".
    static constexpr const char* CONTENT_VERSION = "13";

    // The singleton, made and filled by sync() on first use.
    static Prefs* prefs();
    // Forgets the singleton; the next prefs() loads the table again (a
    // restart of the app, in tests).
    static void purgePrefs();

    bool init();
    // Loads the whole table into the map (making the table first when
    // missing). When the database cannot be read the map stays as it was.
    bool sync();
    // Makes the table with its seed rows when it is missing.
    static bool initialize(Db* db);
    // For the content seeding, which starts the puzzle tables afresh: the
    // table is dropped and made again with its seed rows, and every other row
    // (device id, sign-in, settings) is copied into it, all in one step that
    // either happens whole or not at all. The map takes the seed values too.
    static bool recreateTable(Db* db);

    // ---- readers ----
    bool hasValue(const std::string& key) const { return m_values.count(key) != 0; }
    std::string getValue(const std::string& key, const std::string& defaultValue = "") const;
    // `defaultValue` when not stored; else whether the text is exactly "true".
    bool getBoolValue(const std::string& key, bool defaultValue) const;
    // The leading decimal integer; `defaultValue` when not stored or none.
    long long getIntValue(const std::string& key, long long defaultValue) const;

    // ---- writers ----
    bool setValue(const std::string& key, const std::string& text, bool flush, bool save);
    bool setBoolValue(const std::string& key, bool value, bool flush, bool save);
    bool setIntValue(const std::string& key, long long value, bool flush, bool save);
    // Writes every key of the map.
    bool flush();
    // Writes one key as given (the map is not changed); a none text does
    // nothing. (The const char* form keeps a literal from choosing the flag.)
    bool save(const std::string& key, const std::string& text);
    bool save(const std::string& key, const char* text);
    bool save(const std::string& key, bool value);
    // From the map only: the stored row stays and comes back at the next sync().
    void removeValue(const std::string& key);

    // Keeps the host's device id in "guid" from now on (asked of the host
    // once, then read from here). Main thread.
    static void keepDeviceId();

private:
    using Values = std::map<std::string, std::string>;
    // Opens the database, writes the rows in one transaction, closes it.
    static bool write(const Values& rows);

    static Prefs* m_pPrefs;
    Values m_values;
};

}  // namespace data
