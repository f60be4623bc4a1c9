// Levels: loading one in place of the running project, and the world state
// carried across the change.
#include "runtime/Runtime.h"

#include <string>

#include "engine/FileUtils.h"
#include "runtime/DeviceSeam.h"
#include "runtime/Serialize.h"
#include "runtime/Sprite.h"
#include "runtime/StageViewer.h"
#include "runtime/Utils.h"

namespace runtime {

bool Runtime::loadLevel(int level, bool reload) {
    if (m_levels.isLoaded() && level == m_levels.getCurrent() && !reload) return false;
    if (level < 0) {
        DeviceSeam::get().updateDiscovery();
        return true;
    }
    if (m_frame.isRunning()) {
        // A step asked: nothing more of this level runs, and the new one is
        // read once the frame is over, when no step is left on the old.
        haltRunningScripts(nullptr, nullptr);
        removeAnimations();
        m_frame.defer([this, level, reload] { loadLevelNow(level, reload); });
        return true;
    }
    loadLevelNow(level, reload);
    return true;
}

void Runtime::loadLevelNow(int level, bool reload) {
    setCurrentLevel(level);
    // Saved before the stop: its clean-up puts every variable back to its
    // default, and a score would not survive the switch.
    saveWorldState();
    stopScripts(nullptr, nullptr);

    std::string path = m_projectPath;
    if (level > 0) path += "/level/" + std::to_string(level);
    path += "/index.json";
    std::string text;
    engine::FileUtils::instance().getFileData(path, text);
    if (!text.empty()) {
        Utils::decryptJson(text);
        Serialize::deserialize(std::move(text));
    }
    restoreWorldState();
    if (!reload) startScripts();
    DeviceSeam::get().updateDiscovery();
}

void Runtime::saveWorldState() {
    WorldState* state = WorldState::create(StageViewer::get().getViewerLayer());
    m_levels.setWorldState(state);
    if (m_background) m_background->saveWorldState(state);
}

void Runtime::restoreWorldState() {
    engine::RefPtr<WorldState> state(m_levels.getWorldState());
    if (!state) return;
    if (m_background) m_background->restoreWorldState(state);
    StageViewer::get().resetViewerLayer(state->getViewerLayer());
    m_levels.setWorldState(nullptr);
}

}  // namespace runtime
