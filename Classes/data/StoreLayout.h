#pragma once
// Every name the app keeps on the device, in one place. The host returns one
// folder for the user data, the support files and the temporary files alike
// (the engine's writable folder); each name says which one it lives in, so
// that a host with separate folders moves only the getters below.
//
// Folder names end with "/"; ids and categories inside them are the
// catalogue's to check before they become part of a path.

#include <string>

namespace data {

struct StoreLayout {
    // ---- user-data folder ----
    static constexpr const char* DATABASE = "userdata.dat";
    static constexpr const char* PROJECTS = "projects/";                      // + id + "/": the user's own
    static constexpr const char* PUBLISHED_PROJECTS = "published_projects/";  // + id + "/"
    // Category folders, each followed by "/" + category + "/".
    static constexpr const char* EXPLORE = "explore";
    static constexpr const char* PUBLISHED = "published";
    static constexpr const char* PUBLISHED_BY_USER = "publishedbyuser";
    static constexpr const char* PRIVATE = "private";  // read-only user projects; removed at sign-out
    static constexpr const char* SHARED = "shared";
    static constexpr const char* BEST_OF = "bestofquibly";
    static constexpr const char* SHARED_WITH_ME = "shared/withme/";  // + id + "/": projects opened by link
    static constexpr const char* SAMPLE_LIST = "sample_list.json";   // in a category folder

    // Inside a project folder.
    static constexpr const char* SYNCING_MARKER = "syncing.txt";
    static constexpr const char* REMOTE_MARKER = "remote.txt";
    static constexpr const char* PLACEHOLDER_MARKER = "placeholder.txt";
    static constexpr const char* PLAY_ONLY_MARKER = "playonly.txt";
    static constexpr const char* AUTOSTART_MARKER = "autostart.txt";
    static constexpr const char* PROJECT_INDEX = "index.json";
    static constexpr const char* SUMMARY = "summary.json";
    static constexpr const char* SCREENSHOT = "screenshot.png";

    // ---- support folder ----
    static constexpr const char* RELATED_DATA = "relateddata/";
    static constexpr const char* CHILDREN = "children.json";  // in RELATED_DATA
    static constexpr const char* ACTIVITIES = "activities/";   // puzzle content
    static constexpr const char* MEDIA_LIBRARY = "medialib/";
    static constexpr const char* PACKAGE_DB = "pkgs/";  // cached privilege replies
    static constexpr const char* SERVER_ANNOUNCEMENTS = "server.json";
    static constexpr const char* PUZZLE_SCRATCH = "dlpuzzle.$$$";

    // ---- temporary folder ----
    static constexpr const char* PROJECT_LANDING = "getproject";  // downloads land here
    static constexpr const char* SCREENSHOT_LANDING = "getprojectscreenshot";
    static constexpr const char* STAGING = "staging.$$$";  // puzzle content unpacked at the next start

    // ---- packaged with the app ----
    static constexpr const char* SEED_ARCHIVE = "seed.zip";
    static constexpr const char* MEDIA_ARCHIVE = "medialib.zip";

    // The folders, each ending with "/", and a name inside each.
    static std::string userDataFolder();
    static std::string supportFolder();
    static std::string tempFolder();
    static std::string inUserData(const std::string& name) { return userDataFolder() + name; }
    static std::string inSupport(const std::string& name) { return supportFolder() + name; }
    static std::string inTemp(const std::string& name) { return tempFolder() + name; }
};

}  // namespace data
