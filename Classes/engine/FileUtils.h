#pragma once
// Resource look-up through ordered search paths, whole-file reads and the
// writable folder.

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
    // Whole-file read after look-up; false when it cannot be read.
    bool getFileData(const std::string& filename, std::string& out) const;
    std::string getStringFromFile(const std::string& filename) const;

    // The writable folder; its path always ends with "/". Created on demand.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    void setPopupNotify(bool notify) { m_notify = notify; }
    bool isPopupNotify() const { return m_notify; }

private:
    FileUtils();
    std::string resolveDir(const std::string& path) const;

    std::string m_root;
    std::vector<std::string> m_searchPaths;  // as given
    std::string m_writable;
    bool m_notify = true;
    uint64_t m_searchStamp = 0;
};

}  // namespace engine
