// Unpacking ZIP archives (minizip's reader). Archives come from the web
// service and from packaged content, so an entry's name is checked piece by
// piece before anything is made, folders are entered with O_NOFOLLOW from the
// target folder down, and data is streamed in chunks against caps: the sizes
// an archive claims are never used to size anything.
#include "runtime/Utils.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unzip.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/Log.h"

namespace runtime {

namespace {

constexpr std::size_t CHUNK = 64 * 1024;
// "Version made by" hosts whose external attributes carry a Unix mode.
constexpr unsigned long HOST_UNIX = 3;
constexpr unsigned long HOST_MACOS = 19;

// Why a name is refused, or none when it is a plain relative path whose
// pieces all stay inside the folder.
const char* refusalOf(const std::string& name, std::size_t folderLength) {
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string::npos) return "NUL in the name";
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return "control character in the name";
        if (c == '\\') return "backslash in the name";
    }
    if (name[0] == '/') return "absolute name";
    if (folderLength + name.size() >= PATH_MAX) return "name too long";
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::size_t length = end - start;
        if (length == 0) return "empty piece in the name";
        if (length > NAME_MAX) return "piece of the name too long";
        if (name.compare(start, length, ".") == 0 || name.compare(start, length, "..") == 0) return "dot piece in the name";
        start = end + 1;
    }
    return nullptr;
}

// One unpacking: the open folders' descriptors are short-lived, what was made
// is remembered so that a failed archive can take it back.
class Unpacker {
public:
    Unpacker(const std::string& folder, const Utils::UnzipLimits& limits) : m_folder(folder), m_limits(limits) {}
    ~Unpacker() {
        if (m_root >= 0) close(m_root);
    }

    bool run(const std::string& zipPath);

private:
    bool entry(unzFile zip);
    bool writeEntry(unzFile zip, const std::string& name, int dir, const std::string& leaf);
    // The folder holding pieces [0, count) of `pieces` under the target,
    // made where missing; -1 when one cannot be made or entered.
    int openFolders(const std::vector<std::string>& pieces, std::size_t count, const std::string& name);
    bool fail(const char* what, const std::string& name);
    void takeBack();

    std::string m_folder;
    const Utils::UnzipLimits& m_limits;
    int m_root = -1;
    std::uint64_t m_total = 0;
    std::vector<char> m_buffer;
    struct Made {
        std::string path;
        bool isFolder;
    };
    std::vector<Made> m_made;
};

bool Unpacker::run(const std::string& zipPath) {
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip) {
        engine::log("unzip: cannot open the archive %s", zipPath.c_str());
        return false;
    }
    unz_global_info64 global;
    bool ok = unzGetGlobalInfo64(zip, &global) == UNZ_OK;
    if (!ok) {
        fail("cannot read the archive's directory", zipPath);
    } else if (global.number_entry > m_limits.maxEntries) {
        ok = fail("too many entries in", zipPath);
    } else {
        int rc = unzGoToFirstFile(zip);
        std::uint64_t entries = 0;
        while (ok && rc == UNZ_OK) {
            if (++entries > m_limits.maxEntries) {
                ok = fail("too many entries in", zipPath);
                break;
            }
            ok = entry(zip);
            if (ok) rc = unzGoToNextFile(zip);
        }
        if (ok && rc != UNZ_END_OF_LIST_OF_FILE) ok = fail("damaged directory in", zipPath);
    }
    unzClose(zip);
    if (!ok) takeBack();
    return ok;
}

bool Unpacker::entry(unzFile zip) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return fail("cannot read an entry of", m_folder);
    }
    // The name as stored, NUL bytes included (they would cut it short).
    std::string name(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, &name[0], static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK) {
        return fail("cannot read an entry of", m_folder);
    }
    name.resize(info.size_filename);

    const char* refusal = refusalOf(name, m_folder.size());
    const unsigned long host = info.version >> 8;
    const mode_t mode = static_cast<mode_t>(info.external_fa >> 16);
    if (!refusal && (host == HOST_UNIX || host == HOST_MACOS) && (mode & S_IFMT) != 0 && !S_ISREG(mode) &&
        !S_ISDIR(mode)) {
        refusal = S_ISLNK(mode) ? "symbolic link" : "special file";
    }
    if (!refusal && name.compare(0, m_limits.requiredPrefix.size(), m_limits.requiredPrefix) != 0) {
        refusal = "outside the expected folder";
    }
    if (refusal) {
        engine::log("unzip: refused the entry \"%s\" (%s)", name.c_str(), refusal);
        return true;  // skipped: nothing of it is written
    }

    std::vector<std::string> pieces;
    Utils::split(name, pieces, "/");
    const bool isFolder = name.back() == '/';
    if (isFolder) pieces.pop_back();  // the empty piece after the last "/"
    int dir = openFolders(pieces, isFolder ? pieces.size() : pieces.size() - 1, name);
    if (dir < 0 || isFolder) {
        if (dir >= 0 && dir != m_root) close(dir);
        return true;  // a folder that cannot be made is skipped like a file
    }
    bool ok = writeEntry(zip, name, dir, pieces.back());
    if (dir != m_root) close(dir);
    return ok;
}

int Unpacker::openFolders(const std::vector<std::string>& pieces, std::size_t count, const std::string& name) {
    if (m_root < 0) {
        // The target folder itself is the caller's: made when missing, entered
        // as it is (links in the caller's own path are theirs to have).
        if (!Utils::dirExists(m_folder) && Utils::ensureDir(m_folder, true)) m_made.push_back({m_folder, true});
        m_root = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_root < 0) {
            engine::log("unzip: cannot open the folder %s: %s", m_folder.c_str(), std::strerror(errno));
            return -1;
        }
    }
    int dir = m_root;
    std::string path = m_folder;
    for (std::size_t i = 0; i < count; ++i) {
        path += pieces[i] + "/";
        if (mkdirat(dir, pieces[i].c_str(), 0775) == 0) {
            m_made.push_back({path, true});
            Utils::markNoBackup(path);
        }
        int next = openat(dir, pieces[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir != m_root) close(dir);
        if (next < 0) {
            engine::log("unzip: skipped \"%s\": cannot enter %s: %s", name.c_str(), path.c_str(), std::strerror(errno));
            return -1;
        }
        dir = next;
    }
    return dir;
}

bool Unpacker::writeEntry(unzFile zip, const std::string& name, int dir, const std::string& leaf) {
    const std::string path = m_folder + name;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return fail("cannot read the entry", name);
    int fd = openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        engine::log("unzip: skipped \"%s\": cannot create %s: %s", name.c_str(), path.c_str(), std::strerror(errno));
        unzCloseCurrentFile(zip);
        return true;
    }
    m_made.push_back({path, false});
    Utils::markNoBackup(path);
    if (m_buffer.empty()) m_buffer.resize(CHUNK);
    std::uint64_t entryBytes = 0;
    const char* problem = nullptr;
    for (;;) {
        int got = unzReadCurrentFile(zip, m_buffer.data(), static_cast<unsigned>(m_buffer.size()));
        if (got == 0) break;
        if (got < 0) {
            problem = "damaged data in the entry";
            break;
        }
        entryBytes += static_cast<std::uint64_t>(got);
        m_total += static_cast<std::uint64_t>(got);
        if (entryBytes > m_limits.maxEntryBytes) {
            problem = "entry larger than allowed";
            break;
        }
        if (m_total > m_limits.maxTotalBytes) {
            problem = "archive larger than allowed, at the entry";
            break;
        }
        const char* data = m_buffer.data();
        std::size_t left = static_cast<std::size_t>(got);
        while (left > 0) {
            ssize_t written = write(fd, data, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        if (left > 0) {
            problem = "cannot write the entry";
            break;
        }
    }
    int closed = unzCloseCurrentFile(zip);  // checks the CRC once all was read
    if (!problem && closed != UNZ_OK) problem = "checksum mismatch in the entry";
    if (close(fd) != 0 && !problem) problem = "cannot write the entry";
    return problem ? fail(problem, name) : true;
}

bool Unpacker::fail(const char* what, const std::string& name) {
    engine::log("unzip: %s \"%s\"; nothing of the archive is kept in %s", what, name.c_str(), m_folder.c_str());
    return false;
}

void Unpacker::takeBack() {
    for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
        if (made->isFolder) {
            rmdir(made->path.c_str());
        } else {
            unlink(made->path.c_str());
        }
    }
    m_made.clear();
}

}  // namespace

bool Utils::unzip(const std::string& folder, const std::string& zipPath) {
    return unzip(folder, zipPath, UnzipLimits());
}

bool Utils::unzip(const std::string& folder, const std::string& zipPath, const UnzipLimits& limits) {
    Unpacker unpacker(ensureDirPathIsValid(folder), limits);
    return unpacker.run(zipPath);
}

bool Utils::unzipAndDeleteZipFile(const std::string& folder, const std::string& zipPath) {
    bool ok = false;
    if (fileSize(zipPath) > 0) {
        ok = unzip(folder, zipPath);
    } else {
        engine::log("unzip: the archive %s is missing or empty", zipPath.c_str());
    }
    removeFile(zipPath);
    return ok;
}

}  // namespace runtime
