// quibly-player: plays a project folder in a window or headless.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "ProjectRunner.h"
#include "engine/FileUtils.h"
#include "engine/ResourcePaths.h"

namespace {

void usage(FILE* out) {
    std::fprintf(out,
                 "Usage: quibly-player COMMAND DIR [OPTIONS]\n"
                 "  play DIR   play a project folder\n"
                 "  run DIR    run a project folder headless (quibly-player run --help)\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::string command = argv[1];
    if (command == "run") {
        // The app's own pictures and catalogues, as the player finds them.
        engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), engine::FileUtils::instance().getWritablePath());
        std::vector<std::string> args(argv + 2, argv + argc);
        return player::runCommand(args, std::cout, std::cerr);
    }
    if (command == "play") {
        std::fprintf(stderr, "quibly-player: '%s' is not available yet in this build\n", command.c_str());
        return 1;
    }
    usage(stderr);
    return 2;
}
