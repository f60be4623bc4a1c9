#pragma once
// Helpers of the display code for media files and pictures.

#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/Texture.h"

namespace runtime {

// Turns the engine's missing-file notice off for a scope: probing for an
// optional picture is no news worth a log line.
class QuietFileLookup {
public:
    QuietFileLookup() : m_notify(engine::FileUtils::instance().isPopupNotify()) {
        engine::FileUtils::instance().setPopupNotify(false);
    }
    ~QuietFileLookup() { engine::FileUtils::instance().setPopupNotify(m_notify); }
    QuietFileLookup(const QuietFileLookup&) = delete;
    QuietFileLookup& operator=(const QuietFileLookup&) = delete;

private:
    bool m_notify;
};

// The texture cache is emptied before the process ends, so the pictures it
// holds are released rather than dropped with the cache. Call before caching.
inline void releaseCachedTexturesAtExit() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Made first, so that it is destroyed after the handler has run.
    engine::TextureCache::instance();
    std::atexit([] { engine::TextureCache::instance().removeAllTextures(); });
}

}  // namespace runtime
