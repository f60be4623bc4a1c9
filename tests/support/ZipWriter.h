#pragma once
// Archives made by the tests themselves, with minizip's writer: ordinary
// entries, and entries an ordinary writer would not make (links, special
// files; names and claimed sizes patched into the bytes afterwards).
#include <zip.h>

#include <cstdint>
#include <string>

#include "support/TestSupport.h"

namespace quibly_test {

class ZipWriter {
public:
    static constexpr unsigned FILE_MODE = 0100644;
    static constexpr unsigned FOLDER_MODE = 040755;
    static constexpr unsigned LINK_MODE = 0120777;
    static constexpr unsigned FIFO_MODE = 010644;

    explicit ZipWriter(const std::string& path) : m_zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}
    ~ZipWriter() { close(); }

    // One entry made on a Unix host with this mode (a link's data is its target).
    bool add(const std::string& name, const std::string& data, unsigned mode = FILE_MODE, int method = Z_DEFLATED) {
        if (!m_zip) return false;
        zip_fileinfo info = {};
        info.external_fa = static_cast<uLong>(mode) << 16;
        const uLong madeByUnix = (3u << 8) | 20u;
        if (zipOpenNewFileInZip4_64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    method ? Z_BEST_COMPRESSION : 0, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    madeByUnix, 0, 0) != ZIP_OK) {
            return false;
        }
        bool ok = data.empty() || zipWriteInFileInZip(m_zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
        return zipCloseFileInZip(m_zip) == ZIP_OK && ok;
    }
    bool addFolder(const std::string& name) { return add(name, "", FOLDER_MODE, 0); }

    bool close() {
        if (!m_zip) return false;
        bool ok = zipClose(m_zip, nullptr) == ZIP_OK;
        m_zip = nullptr;
        return ok;
    }

private:
    zipFile m_zip;
};

// Replaces every occurrence of `from` in the file by `to` (of the same length).
inline void patchBytes(const std::string& path, const std::string& from, const std::string& to) {
    std::string bytes = readFile(path);
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
        bytes.replace(at, from.size(), to);
    }
    writeFile(path, bytes);
}

// Makes the entry `name` claim `size` bytes unpacked, in its local header and
// in the central directory (an archive without ZIP64 records).
inline void patchClaimedSize(const std::string& path, const std::string& name, std::uint32_t size) {
    std::string bytes = readFile(path);
    auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    };
    const std::string local("PK\x03\x04", 4), central("PK\x01\x02", 4);
    for (std::size_t at = bytes.find(local); at != std::string::npos; at = bytes.find(local, at + 4)) {
        if (bytes.compare(at + 30, name.size(), name) == 0) put(at + 22);
    }
    for (std::size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 4)) {
        if (bytes.compare(at + 46, name.size(), name) == 0) put(at + 24);
    }
    writeFile(path, bytes);
}

}  // namespace quibly_test
