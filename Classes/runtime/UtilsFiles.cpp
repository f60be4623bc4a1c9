// File and folder helpers of Utils. Folders are walked with lstat and opened
// with O_NOFOLLOW, so a symbolic link inside a folder (say, one an archive or
// another program left there) never leads a removal out of that folder.
#include "runtime/Utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace runtime {

namespace {

Utils::NoBackupHook g_noBackupHook = nullptr;

// A path ending in "/" makes the system resolve a final link to the folder behind it, which would
// defeat O_NOFOLLOW in listFolder. So "a/b//" becomes "a/b", while a lone "/" keeps its slash.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

struct DirEntry {
    std::string name;
    struct stat status;
};

// The entries of a folder other than "." and "..", with their own status
// (not that of what a link points at). False when the folder cannot be
// opened; a link in place of the folder is not followed.
bool listFolder(const std::string& folder, std::vector<DirEntry>& entries) {
    int fd = open(withoutTrailingSlashes(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // On success the stream owns fd and closedir closes it, so only the failure branch closes it
    // by hand. fd stays usable for fstatat until then.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    while (struct dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        DirEntry item;
        item.name = entry->d_name;
        // Looked up relative to the open folder, so the answer holds even if the path is renamed
        // meanwhile. An entry that vanished since readdir is left out instead of failing the
        // listing.
        if (fstatat(fd, entry->d_name, &item.status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entries.push_back(item);
    }
    closedir(dir);
    return true;
}

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was taken. An
        // interrupted call is retried; a result of 0 counts as failure, or the loop could spin.
        ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Nanoseconds decide only within the same second: 5 s 900 ns is before 6 s 100 ns.
bool isEarlierOrSame(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

}  // namespace

bool Utils::fileExists(const std::string& path) {
    return engine::FileUtils::instance().isFileExist(path) || dirExists(path);
}

bool Utils::dirExists(const std::string& path) {
    // opendir follows links, so a link to a folder counts here, unlike in listFolder. A folder
    // without read permission answers false.
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    closedir(dir);
    return true;
}

long long Utils::fileSize(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return static_cast<long long>(status.st_size);
}

bool Utils::makeDir(const std::string& path) { return mkdir(path.c_str(), 0775) == 0; }

bool Utils::ensureDir(const std::string& path, bool noBackup) {
    if (!dirExists(path) && !makeDir(path)) {
        engine::log("could not make the folder %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Reached for a folder that already existed as well, so the mark is renewed on each call.
    if (noBackup) markNoBackup(path);
    return true;
}

void Utils::makeDirRecursive(const std::string& base, const std::string& relative) {
    std::vector<std::string> pieces;
    split(relative, pieces, "/");
    std::string path = base;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        // Pieces are appended directly, so base must bring its own final "/": "a/" with "b//c"
        // makes "a/b/", then "a/b/c/".
        path += piece + "/";
        makeDir(path);  // an existing folder is fine
    }
}

bool Utils::removeFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool Utils::removeFileFromDir(const std::string& folder, const std::string& name) { return removeFile(folder + name); }

bool Utils::removeDir(const std::string& path) {
    std::vector<DirEntry> entries;
    // The listing is complete and its descriptor closed before anything is removed, so deletions
    // cannot disturb readdir and deep nesting holds no folders open.
    if (!listFolder(path, entries)) return false;
    const std::string folder = ensureDirPathIsValid(path);
    for (const DirEntry& entry : entries) {
        const std::string child = folder + entry.name;
        if (S_ISREG(entry.status.st_mode) || S_ISLNK(entry.status.st_mode)) {
            unlink(child.c_str());
        } else if (S_ISDIR(entry.status.st_mode)) {
            removeDir(child + "/");
        }
    }
    // Failed removals above need no check: whatever remains keeps this folder non-empty, rmdir
    // fails, and the same happens in each parent.
    return rmdir(withoutTrailingSlashes(path).c_str()) == 0;
}

bool Utils::writeFileWithValue(const std::string& folder, const std::string& name, const std::string& text,
                               const std::string& context) {
    const std::string target = folder + name;
    // Beside the target, so that the rename stays on one file system.
    std::string scratch = target + ".XXXXXX";
    // Fills in the X's in place and creates the file readable by its owner only, hence the fchmod
    // below.
    int fd = mkstemp(&scratch[0]);
    if (fd < 0) {
        engine::log("system error: cannot create %s (%s): %s", target.c_str(), context.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content. The chain stops at the first failure, and errno is saved at once because
    // close and unlink may overwrite it.
    bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(scratch.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(scratch.c_str());
        engine::log("system error: cannot write %s (%s): %s", target.c_str(), context.c_str(), std::strerror(error));
    }
    return ok;
}

int Utils::numDirsInDir(const std::string& folder) {
    std::vector<DirEntry> entries;
    // A folder that cannot be opened leaves the list empty and so counts as 0.
    listFolder(folder, entries);
    int count = 0;
    for (const DirEntry& entry : entries) {
        if (S_ISDIR(entry.status.st_mode)) ++count;
    }
    return count;
}

bool Utils::hasSubDir(const std::string& folder) { return numDirsInDir(folder) > 0; }

bool Utils::deleteOldestDirInDir(const std::string& folder, const std::string& exclude) {
    std::vector<DirEntry> entries;
    if (!listFolder(folder, entries)) return false;
    timespec oldest;
    clock_gettime(CLOCK_REALTIME, &oldest);  // a folder from the future never goes
    const DirEntry* chosen = nullptr;
    for (const DirEntry& entry : entries) {
        if (!S_ISDIR(entry.status.st_mode)) continue;
        if (!exclude.empty() && entry.name == exclude) continue;
        // The bound drops with each match: with now at 100 and times 40, 30, 30, the second 30 is
        // chosen.
        if (isEarlierOrSame(entry.status.st_mtim, oldest)) {
            oldest = entry.status.st_mtim;
            chosen = &entry;
        }
    }
    return chosen && removeDir(ensureDirPathIsValid(folder) + chosen->name + "/");
}

void Utils::limitSubdirsToMostRecentExcluding(const std::string& folder, const std::string& exclude, int count) {
    if (count < 2) {
        // Refused and logged as an assertion; it does not abort the checked build.
        engine::logAssert(__FILE__, __func__, __LINE__, "count >= 2",
                          "iCount must be greater than one because we are excluding one subdir");
        return;
    }
    // Counted once, so 7 folders with a count of 5 give exactly two attempts. Counting again after
    // each removal would never end if a folder could not be deleted. The excluded folder is part
    // of the total.
    for (int folders = numDirsInDir(folder); folders > count; --folders) deleteOldestDirInDir(folder, exclude);
}

std::string Utils::ensureDirPathIsValid(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

void Utils::setNoBackupHook(NoBackupHook hook) { g_noBackupHook = hook; }

void Utils::markNoBackup(const std::string& path) {
    if (g_noBackupHook) g_noBackupHook(path);
}

}  // namespace runtime
