#pragma once
// The app's own resources (Resources/: rigs, skins, note and drum samples)
// on the search paths while alive; the paths before are put back after.

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/ResourcePaths.h"
#include "runtime/Sprite.h"

namespace quibly_test {

class ScopedAppResources {
public:
    ScopedAppResources() {
        auto& files = engine::FileUtils::instance();
        m_root = files.getResourceRoot();
        m_paths = files.getSearchPaths();
        engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
        runtime::Sprite::markCharactersDirty();
    }
    ~ScopedAppResources() {
        auto& files = engine::FileUtils::instance();
        files.setResourceRoot(m_root);
        files.setSearchPaths(m_paths);
        runtime::Sprite::markCharactersDirty();
    }
    ScopedAppResources(const ScopedAppResources&) = delete;
    ScopedAppResources& operator=(const ScopedAppResources&) = delete;

private:
    std::string m_root;
    std::vector<std::string> m_paths;
};

}  // namespace quibly_test
