#include "engine/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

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
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    }
    std::string candidate = m_root + path;
    return stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::getFileData(const std::string& filename, std::string& out) const {
    std::string path = fullPathForFilename(filename);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string data;
    getFileData(filename, data);
    return data;
}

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

void FileUtils::setWritablePath(const std::string& path) { m_writable = path.empty() ? path : withSlash(path); }

}  // namespace engine
