#pragma once
// Resource look-up through ordered search paths, whole-file reads and the
// writable folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // Relative search paths resolve against the resource root.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return m_root; }

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);
    void removeSearchPath(const std::string& path);
    // Changes whenever the search paths or the resource root change, so that
    // a caller may keep what a look-up found while it stays the same.
    uint64_t getSearchStamp() const { return m_searchStamp; }

    // An absolute path is itself; otherwise the first search path that holds
    // the file; a miss returns the name unchanged (and logs when the notice is on).
    std::string fullPathForFilename(const std::string& filename) const;

    bool isFileExist(const std::string& path) const;       // after look-up
    bool isDirectoryExist(const std::string& path) const;  // as given

    // The largest file that is read; a larger one is refused unread.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t(64) << 20;
    // Whole-file read after look-up; false when it cannot be read. Only a
    // regular file of at most MAX_FILE_BYTES is read: a FIFO, device or
    // socket is refused without waiting on it, and so is a file of the
    // confined folder whose real path leaves it (see below). With `why` the
    // reason is given there ("missing", "not a regular file", "larger than
    // 64 MB", "a link out of its folder", or the system's); without it a
    // refusal other than a missing file is logged.
    bool getFileData(const std::string& filename, std::string& out, std::string* why = nullptr) const;
    std::string getStringFromFile(const std::string& filename) const;
    // True when getFileData would read the file (the same checks, nothing read).
    bool isReadableFile(const std::string& filename, std::string* why = nullptr) const;
    // The file's real path after look-up (links, "." and ".." resolved);
    // empty when there is no such file.
    std::string realPathForFilename(const std::string& filename) const;

    // The folder of the project being played: a file named by a path inside
    // it is read only while its real path lies inside it too, or inside the
    // resource root or a search path outside it (the app's own files), so
    // that a symbolic link in a project cannot take a read out of it. Empty
    // (the default): no folder is confined.
    void setConfinedFolder(const std::string& folder);

    // The writable folder; its path always ends with "/". Created on demand.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    void setPopupNotify(bool notify) { m_notify = notify; }
    bool isPopupNotify() const { return m_notify; }

private:
    FileUtils();
    std::string resolveDir(const std::string& path) const;

    // Why the file at a full path cannot be read (empty: it can), with its real path.
    std::string refusal(const std::string& full, std::string& real) const;
    bool leavesConfinedFolder(const std::string& full, const std::string& real) const;

    std::string m_root;
    std::vector<std::string> m_searchPaths;  // as given
    // The confined folder as named and as its real path, both absolute and
    // ending with "/"; the real places its files may lie in, made again when
    // the search paths change.
    std::string m_confined;
    std::string m_confinedReal;
    mutable std::vector<std::string> m_allowedRoots;
    mutable uint64_t m_allowedRootsStamp = ~uint64_t(0);
    std::string m_writable;
    bool m_notify = true;
    uint64_t m_searchStamp = 0;
};

}  // namespace engine
