#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/ResourcePaths.h"

namespace quibly_fuzz {

const std::vector<Target>& targets() {
    static const std::vector<Target> TARGETS = {
        {"json", fuzzJson, "JSON text to a block value and back; the number and text helpers of the values"},
        {"markup", fuzzMarkup, "the information dialog's markup and description lines"},
        {"image", fuzzImage, "picture bytes decoded by content (PNG, JPEG) into a texture"},
        {"label", fuzzLabel, "the label template language of a wrapper label, and any text as a step name"},
    };
    return TARGETS;
}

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

void runOne(const Target& target, const uint8_t* data, std::size_t size) {
    engine::AutoreleasePool pool;
    target.entry(data, size);
}

void fail(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n  %s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace quibly_fuzz
