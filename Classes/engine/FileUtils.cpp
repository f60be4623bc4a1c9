/*
 * Turns resource names into paths by trying the search paths in order and then the resource root,
 * and reads whole files behind a chain of checks. A look-up yields a full path; refusal resolves
 * its links and tests confinement, kind and size; getFileData opens the resolved path and tests
 * kind and size again on the open descriptor. Changes to the root or the search paths move
 * m_searchStamp, which tells leavesConfinedFolder that its cached list of permitted folders is
 * stale.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace {

// An empty path stays empty; turning it into "/" would make an unset folder mean the filesystem
// root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Creates the levels from the outside in: "/a/b" makes "/a/", then "/a/b/". mkdir also fails for a
// level that already exists, so its result is ignored and the final stat decides.
bool makeDirs(const std::string& path) {
    std::string partial;
    std::stringstream ss(path);
    std::string piece;
    if (!path.empty() && path[0] == '/') partial = "/";
    while (std::getline(ss, piece, '/')) {
        if (piece.empty()) continue;
        partial += piece + "/";
        mkdir(partial.c_str(), 0755);
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path made absolute against the working folder, with empty and "."
// parts dropped and ".." parts taken back, as written (links not followed).
std::string lexicalAbsolute(const std::string& path) {
    std::string whole = path;
    if (whole.empty() || whole[0] != '/') {
        char cwd[4096];
        whole = std::string(getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + whole;
    }
    std::vector<std::string> parts;
    std::stringstream ss(whole);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." at the root has nothing to take back: "/../a" becomes "/a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// realpath allocates the result, which is freed here once copied. On failure errno is left as
// realpath set it, and refusal depends on that.
std::string realPathOf(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string out = real;
    std::free(real);
    return out;
}

// True when `path` is `folder` (which ends with "/") or lies inside it.
bool isInside(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    // Lets the folder match without its final slash: "/a/b" has 4 characters and "/a/b/" has 5.
    // The slash in the longer comparison keeps "/a/bc" out of "/a/b/".
    if (path.size() + 1 == folder.size()) return folder.compare(0, path.size(), path) == 0;
    return path.compare(0, folder.size(), folder) == 0;
}

std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) m_root = withSlash(cwd);
}

void FileUtils::setResourceRoot(const std::string& root) {
    m_root = withSlash(root);
    ++m_searchStamp;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths = paths;
    ++m_searchStamp;
}

// Removing first means a path already listed moves to the chosen end instead of appearing twice.
// Paths are compared as written, so "a" and "a/" are different entries.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    removeSearchPath(path);
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), path);
    } else {
        m_searchPaths.push_back(path);
    }
    ++m_searchStamp;
}

void FileUtils::removeSearchPath(const std::string& path) {
    m_searchPaths.erase(std::remove(m_searchPaths.begin(), m_searchPaths.end(), path), m_searchPaths.end());
    ++m_searchStamp;
}

std::string FileUtils::resolveDir(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return withSlash(path);
    return withSlash(m_root + path);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return filename;
    if (filename[0] == '/') return filename;
    struct stat st;
    for (const auto& dir : m_searchPaths) {
        std::string candidate = resolveDir(dir) + filename;
        // The first entry of any kind wins, a directory included; callers that need a regular file
        // test for it afterwards.
        if (stat(candidate.c_str(), &st) == 0) return candidate;
    }
    // The resource root itself is the last place to look.
    std::string candidate = m_root + filename;
    if (stat(candidate.c_str(), &st) == 0) return candidate;
    if (m_notify) log("file not found: %s", filename.c_str());
    return filename;
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat st;
    if (path.empty()) return false;
    if (path[0] == '/') return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    for (const auto& dir : m_searchPaths) {
        std::string candidate = resolveDir(dir) + path;
        // A directory of this name is passed over and the search goes on.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    }
    std::string candidate = m_root + path;
    return stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st;
    // A relative path is taken from the process's working folder, not from the resource root.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FileUtils::setConfinedFolder(const std::string& folder) {
    if (folder.empty()) {
        m_confined.clear();
        m_confinedReal.clear();
    } else {
        m_confined = withSlash(lexicalAbsolute(folder));
        std::string real = realPathOf(folder);
        // A folder that cannot be resolved, such as one not made yet, uses its named form for both
        // comparisons.
        m_confinedReal = real.empty() ? m_confined : withSlash(real);
    }
    // The permitted folders depend on the confined one, so this value, which differs from any
    // stamp reached by counting up from 0, forces a rebuild at the next check.
    m_allowedRootsStamp = ~uint64_t(0);
}

// Compares where a file is named with where it really lies. With "/p/" confined, "/p/a.png" linked
// to "/q/a.png" is named inside, so it is refused unless "/q/" is a permitted place. A file named
// outside the folder is not restricted here.
bool FileUtils::leavesConfinedFolder(const std::string& full, const std::string& real) const {
    if (m_confined.empty()) return false;
    const std::string named = lexicalAbsolute(full);
    if (!isInside(named, m_confined) && !isInside(named, m_confinedReal)) return false;
    if (m_allowedRootsStamp != m_searchStamp) {
        // The folder itself, and the app's own places: the resource root and
        // the search paths that are not inside the folder (its "assets"
        // search path must not vouch for where its links lead).
        m_allowedRoots = {m_confinedReal};
        std::vector<std::string> places = {m_root};
        for (const auto& dir : m_searchPaths) places.push_back(resolveDir(dir));
        for (const std::string& place : places) {
            const std::string placeNamed = withSlash(lexicalAbsolute(place));
            if (isInside(placeNamed, m_confined) || isInside(placeNamed, m_confinedReal)) continue;
            std::string placeReal = realPathOf(place);
            // A place that does not exist is left out, and so is one whose links lead back into
            // the confined folder, which the first entry already covers.
            if (!placeReal.empty() && !isInside(withSlash(placeReal), m_confinedReal)) {
                m_allowedRoots.push_back(withSlash(placeReal));
            }
        }
        m_allowedRootsStamp = m_searchStamp;
    }
    for (const std::string& root : m_allowedRoots) {
        if (isInside(real, root)) return false;
    }
    return true;
}

std::string FileUtils::refusal(const std::string& full, std::string& real) const {
    real = realPathOf(full);
    // errno must be read before any other call can change it. An empty name also ends here as
    // "missing".
    if (real.empty()) return errno == ENOENT || errno == ENOTDIR ? "missing" : std::strerror(errno);
    // Comes before the kind and size tests, so a link that leaves the folder gets this reason
    // whatever it points to.
    if (leavesConfinedFolder(full, real)) return "a link out of its folder";
    struct stat st;
    if (stat(real.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (static_cast<unsigned long long>(st.st_size) > MAX_FILE_BYTES) return "larger than " + megabytes(MAX_FILE_BYTES);
    return std::string();
}

bool FileUtils::isReadableFile(const std::string& filename, std::string* why) const {
    std::string real;
    std::string reason = refusal(fullPathForFilename(filename), real);
    if (why) *why = reason;
    return reason.empty();
}

std::string FileUtils::realPathForFilename(const std::string& filename) const {
    // A name the look-up missed comes back unchanged, so a relative one is then resolved against
    // the working folder.
    return filename.empty() ? std::string() : realPathOf(fullPathForFilename(filename));
}

// Each stage runs only while the reason is still empty, so failures all reach the single close
// below. The caller's string is replaced only after a complete read.
bool FileUtils::getFileData(const std::string& filename, std::string& out, std::string* why) const {
    const std::string full = fullPathForFilename(filename);
    std::string real;
    std::string reason = refusal(full, real);
    int fd = -1;
    if (reason.empty()) {
        // Non-blocking, so that a FIFO put in the file's place since the check
        // cannot hold the open; the check below then refuses it.
        fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) reason = std::strerror(errno);
    }
    struct stat st;
    // Tests the opened file itself, not its path, and fills the size that the next check and the
    // buffer use.
    if (reason.empty() && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) reason = "not a regular file";
    if (reason.empty() && static_cast<unsigned long long>(st.st_size) > MAX_FILE_BYTES) {
        reason = "larger than " + megabytes(MAX_FILE_BYTES);
    }
    if (reason.empty()) {
        // Read to the end, as the file may have grown since it was measured,
        // but never past the cap.
        std::string data(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t have = 0;
        for (;;) {
            // A full buffer must grow before the end can be seen. A 10-byte file fills its 10
            // bytes, grows to 4096 and then reads 0. A file reporting size 0 starts at 4096 in the
            // same way.
            if (have == data.size()) {
                // The buffer may hold one byte more than the limit; filling that byte proves the
                // file too large without reading the rest.
                if (data.size() >= MAX_FILE_BYTES + 1) break;
                data.resize(std::min<std::size_t>(std::max<std::size_t>(data.size() * 2, 4096), MAX_FILE_BYTES + 1));
            }
            ssize_t n = ::read(fd, &data[have], data.size() - have);
            // A signal interrupted the read before any data came, so it is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        if (reason.empty() && have > MAX_FILE_BYTES) reason = "larger than " + megabytes(MAX_FILE_BYTES);
        if (reason.empty()) {
            // Cuts off the unused tail left by growth, or by a file that shrank after it was
            // measured.
            data.resize(have);
            out = std::move(data);
        }
    }
    if (fd >= 0) ::close(fd);
    if (why) {
        *why = reason;
    } else if (!reason.empty() && reason != "missing") {
        log("file not read, %s: %s", reason.c_str(), full.c_str());
    }
    return reason.empty();
}

// A failed read and an empty file both give an empty string; use getFileData to tell them apart.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string data;
    getFileData(filename, data);
    return data;
}

// The folder set by setWritablePath wins, then the environment, which is read afresh on each call.
// With only HOME=/h set, the result lies under "/h/.local/share/"; without HOME, "/tmp" takes its
// place. The path is returned whether or not the folder could be made.
std::string FileUtils::getWritablePath() const {
    std::string path = m_writable;
    if (path.empty()) {
        const char* home = std::getenv("QUIBLY_HOME");
        if (home && *home) {
            path = home;
        } else {
            const char* data = std::getenv("XDG_DATA_HOME");
            const char* user = std::getenv("HOME");
            path = (data && *data) ? std::string(data) + "/quibly" : std::string(user ? user : "/tmp") + "/.local/share/quibly";
        }
    }
    path = withSlash(path);
    makeDirs(path);
    return path;
}

// An empty path drops the override, so the environment decides again.
void FileUtils::setWritablePath(const std::string& path) { m_writable = path.empty() ? path : withSlash(path); }

}  // namespace engine
