// The libFuzzer entry points of one target, chosen at build time.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {
const quibly_fuzz::Target* s_target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    s_target = quibly_fuzz::findTarget(QUIBLY_FUZZ_TARGET);
    if (!s_target) {
        std::fprintf(stderr, "no fuzz target named %s\n", QUIBLY_FUZZ_TARGET);
        std::exit(2);
    }
    if (std::getenv("QUIBLY_FUZZ_DESCRIBE")) {  // for ./quibly fuzz --list
        std::printf("%s\n", s_target->what);
        std::exit(0);
    }
    engine::Clock::instance().useVirtualTime();
    // Millions of inputs each log what they skip: formatting the lines is
    // part of the work under test, printing them is not.
    engine::setLogSink([](const std::string&) {});
    // tools/fuzz names a folder under the build; else one of our own.
    const char* writable = std::getenv("QUIBLY_FUZZ_WRITABLE");
    char tmpl[] = "/tmp/quibly-fuzz-XXXXXX";
    if (!writable || !*writable) writable = mkdtemp(tmpl);
    if (writable) engine::FileUtils::instance().setWritablePath(writable);
    quibly_fuzz::prepareEngine();
    quibly_fuzz::useSmallAppPictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quibly_fuzz::runOne(*s_target, data, size);
    return 0;
}
