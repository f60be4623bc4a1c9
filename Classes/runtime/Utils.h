#pragma once
// Static helpers of the runtime: values and text, the clock, files, folders
// and archives. The file and archive helpers live in UtilsFiles.cpp and
// UtilsArchive.cpp, which use the engine layer only, so the data layer may
// call them too.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace runtime {

class BlockValue;

class Utils {
public:
    // ---- values and text ----

    // Normalises a literal: "true"/"false" become the shared booleans, text
    // that is exactly the text form of a number becomes that number ("10",
    // "-5", "0.5", "nan", "inf"), anything else is returned as it is.
    static BlockValue* valueToNative(BlockValue* value);
    static double coerceToNumber(BlockValue* value);

    // The comparison of the "<", "=" and ">" operators: as numbers when
    // either side is not a string, else byte by byte. COMPARE_UNORDERED
    // when a number is NaN (neither less, equal nor greater).
    enum Comparison { COMPARE_LESS = -1, COMPARE_EQUAL = 0, COMPARE_GREATER = 1, COMPARE_UNORDERED = 2 };
    static Comparison compare(BlockValue* a, BlockValue* b);

    // Leading decimal integer (white space and one sign allowed); 0 when none.
    // Values beyond 32 bits are clamped.
    static int parseInt(const char* text);
    static int parseInt(const std::string& text) { return parseInt(text.c_str()); }
    // Longest leading decimal floating-point number (also "inf", "nan");
    // 0 when none. With `end`, receives the first character not read.
    static double parseFloat(const char* text, const char** end = nullptr);
    // Six hexadecimal digits as 0xRRGGBB; other characters count as 0.
    static int parseHex(const char* text);

    // "%d" into a static buffer, overwritten by the next call.
    static const char* getInt(int i);

    static void join(const std::vector<std::string>& items, const std::string& separator, std::string& out);
    static void join(const std::list<std::string>& items, const std::string& separator, std::string& out);
    // Every piece between occurrences of the delimiter, empty ones included;
    // an empty delimiter gives the whole text as one piece.
    static void split(const std::string& text, std::vector<std::string>& out, const std::string& delimiter);
    static void split(const std::string& text, std::list<std::string>& out, const std::string& delimiter);

    // Font family names of projects to the font files we ship.
    static std::string mapFont(const std::string& name);

    // ---- project text ----

    // A document text whose first byte is not "{" or "[" is enciphered: it is
    // replaced, in place, by the host's decryption with the project key.
    // Plain JSON is left as it is; no white space is skipped.
    static void decryptJson(std::string& text);

    // ---- clock ----

    // Milliseconds on the engine clock (virtual in tests and headless runs).
    // Every wait, timer and time budget of the runtime reads this.
    static double now();

    // ---- files and folders ----
    // Paths are plain texts; a folder given to the counting and deleting
    // helpers ends with "/". None of them follows a symbolic link found inside
    // a folder: a link is an entry of its own, never the folder it points at.

    // The engine's file look-up finds it (a relative path is looked up in the
    // app package too), or it is a folder that can be opened.
    static bool fileExists(const std::string& path);
    static bool dirExists(const std::string& path);
    // Length in bytes; 0 when it cannot be read.
    static long long fileSize(const std::string& path);

    // One folder, permissions 0775; false when it was not made (it exists, or
    // its parent does not).
    static bool makeDir(const std::string& path);
    // Makes the folder when missing and, with `noBackup`, keeps it out of
    // device backups. True when the folder is there afterwards.
    static bool ensureDir(const std::string& path, bool noBackup);
    // base + each non-empty piece of `relative` (split at "/") in turn, each
    // made when missing.
    static void makeDirRecursive(const std::string& base, const std::string& relative);

    static bool removeFile(const std::string& path);
    static bool removeFileFromDir(const std::string& folder, const std::string& name);
    // Removes the folder with everything in it. Symbolic links inside are
    // removed as links (what they point at is never touched); entries of
    // other kinds are left, and so is a folder that cannot be opened or that
    // is itself a link. True when the folder is gone.
    static bool removeDir(const std::string& path);

    // Makes `text` the whole content of folder + name, through a temporary
    // file renamed over it: a crash leaves the old file or the new one. A
    // failure is logged with the path and `context` and answers false.
    static bool writeFileWithValue(const std::string& folder, const std::string& name, const std::string& text,
                                   const std::string& context);

    // Sub-folders (real folders, not links to one) other than "." and "..".
    static int numDirsInDir(const std::string& folder);
    static bool hasSubDir(const std::string& folder);
    // Removes the sub-folder with the earliest modification time, never
    // `exclude` (when not empty) nor one whose time is later than now; of
    // equal times the one met last in directory order goes. False when none
    // was removed.
    static bool deleteOldestDirInDir(const std::string& folder, const std::string& exclude);
    // Keeps at most `count` sub-folders (at least 2, as one may be excluded)
    // by removing the oldest ones, never `exclude`.
    static void limitSubdirsToMostRecentExcluding(const std::string& folder, const std::string& exclude, int count);

    // Appends "/" unless the path ends with it ("" becomes "/").
    static std::string ensureDirPathIsValid(const std::string& path);

    // Keeps a made file or folder out of device backups: asks the host
    // through the hook the host bridge installs (nothing until then).
    using NoBackupHook = void (*)(const std::string& path);
    static void setNoBackupHook(NoBackupHook hook);
    static void markNoBackup(const std::string& path);

    // ---- archives ----

    // What one unpacking may write. Sizes are counted as the data is
    // inflated: the sizes an archive claims are not trusted.
    struct UnzipLimits {
        std::uint64_t maxEntryBytes = 64ull << 20;
        std::uint64_t maxTotalBytes = 512ull << 20;
        std::uint64_t maxEntries = 20000;
        // When not empty, only entries whose names begin with it are unpacked
        // (e.g. "1234/" for a package that must hold one project folder).
        std::string requiredPrefix;
    };

    // Unpacks every entry of the ZIP file into `folder` (folder + the entry's
    // name; the folder is made when missing). Entries that could write
    // elsewhere are refused and skipped: an absolute name, a "." or ".."
    // piece, an empty piece, a backslash, a NUL or control character, a piece
    // or name too long for the file system, symbolic links and other special
    // files, names outside requiredPrefix. Nothing is written through an
    // existing symbolic link; a file that cannot be created is skipped. Every
    // folder and file made is kept out of backups.
    //
    // False when the archive cannot be opened (nor can one without entries:
    // minizip finds no directory in it), is damaged (bad data or checksum,
    // cut short) or goes past a limit; then every file and folder this call
    // wrote or made is removed again.
    static bool unzip(const std::string& folder, const std::string& zipPath);
    static bool unzip(const std::string& folder, const std::string& zipPath, const UnzipLimits& limits);
    // False (nothing unpacked) when the file is missing or empty; otherwise
    // unzip's answer. The ZIP file is removed either way.
    static bool unzipAndDeleteZipFile(const std::string& folder, const std::string& zipPath);
};

}  // namespace runtime
