/*
 * Supplies the default resource root and hands FileUtils the root and the ordered list of search
 * folders.
 */
#include "engine/ResourcePaths.h"

#include <vector>

#include "engine/FileUtils.h"

#ifndef QUIBLY_RESOURCE_DIR
// Applies when the build doesn't define the macro itself, so that defaultResourceRoot still has a
// value.
#define QUIBLY_RESOURCE_DIR "Resources"
#endif

namespace engine {

std::string defaultResourceRoot() { return QUIBLY_RESOURCE_DIR; }

void setupPlayerSearchPaths(const std::string& resourceRoot, const std::string& supportFolder) {
    FileUtils& files = FileUtils::instance();
    files.setResourceRoot(resourceRoot);
    std::vector<std::string> paths = {"player", "player/hd", "player/common"};
    if (!supportFolder.empty()) paths.push_back(supportFolder);
    files.setSearchPaths(paths);
}

}  // namespace engine
