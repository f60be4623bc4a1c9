// quibly-player: plays a project folder in a window or headless.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "PlayCommand.h"
#include "ProjectRunner.h"
#include "designer/RuntimeDialogs.h"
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
    // The argc test comes first because argv[1] may only be read as a string when a command was
    // given. Help that was asked for goes to standard output with status 0; a missing command is
    // an error, with status 2.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::string command = argv[1];
    if (command == "run" || command == "play") {
        // The app's own pictures and catalogues, as the player finds them.
        engine::setupPlayerSearchPaths(engine::defaultResourceRoot(), engine::FileUtils::instance().getWritablePath());
        editor::installRuntimeDialogs();
        // Drops the program name and the command: "run game --turbo" leaves "game" and "--turbo".
        // With no further arguments the list is empty, and parseRunOptions then reports the
        // missing folder.
        std::vector<std::string> args(argv + 2, argv + argc);
        if (command == "play") return player::playCommand(args, std::cout, std::cerr);
        return player::runCommand(args, std::cout, std::cerr);
    }
    usage(stderr);
    return 2;
}
