/*
 * Looks up a fuzz target by name, readies the engine for it and runs its inputs one at a time. The
 * writable folder has to be chosen before the small pictures are made, since they are saved there.
 * Helpers clear away folders a target wrote and turn a broken check into an abort.
 */
#include "FuzzTargets.h"

#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/ResourcePaths.h"
#include "engine/Texture.h"

namespace quibly_fuzz {

// Built on first use and never changed, so a pointer from findTarget stays good for the whole run.
const std::vector<Target>& targets() {
    static const std::vector<Target> TARGETS = {
        {"json", fuzzJson, "JSON text to a block value and back; the number and text helpers of the values"},
        {"markup", fuzzMarkup, "the information dialog's markup and description lines"},
        {"image", fuzzImage, "picture bytes decoded by content (PNG, JPEG) into a texture"},
        {"label", fuzzLabel, "the label template language of a wrapper label, and any text as a step name"},
        {"project", fuzzProject, "a project folder (index.json, levels, libraries, media) run headless for 30 frames"},
    };
    return TARGETS;
}

// Only an exact name matches; otherwise the result is null, which the caller has to check.
const Target* findTarget(const std::string& name) {
    for (const Target& t : targets()) {
        if (name == t.name) return &t;
    }
    return nullptr;
}

void prepareEngine() {
    engine::FileUtils::instance().setPopupNotify(false);
    engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), "");
}

void useSmallAppPictures() {
    auto& files = engine::FileUtils::instance();
    const std::string dir = files.getWritablePath() + "small-pictures/";
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "common").c_str(), 0755);
    const uint8_t grey[4 * 4 * 4] = {};
    // Decoded by content, so a PNG may stand in for the JPEG.
    engine::Texture::createWithRGBA(grey, 4, 4)->saveToPNG(dir + "common/defaultbg.jpg");
    // The flag puts the folder ahead of the paths already set, so the small picture is found
    // before the app's own.
    files.addSearchPath(dir, true);
}

void runOne(const Target& target, const uint8_t* data, std::size_t size) {
    engine::AutoreleasePool pool;
    target.entry(data, size);
}

void removeTree(const std::string& path) {
    const std::string writable = engine::FileUtils::instance().getWritablePath();
    // Refuses the writable folder itself, being no longer than its own path, and paths that do not
    // begin with it.
    if (path.size() <= writable.size() || path.compare(0, writable.size(), writable) != 0) return;
    // FTW_DEPTH visits contents before their folder, as remove() needs an empty one; FTW_PHYS
    // removes a symbolic link without following it.
    nftw(path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

void fail(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n  %s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace quibly_fuzz
