/*
 * Turns the words after "run" into a RunOptions and builds the help text that goes with them. One
 * pass over the arguments fills the fields: numbers go through a strict integer parser, and
 * display options are handed to parseDisplayOption. Checks that need the whole command line, such
 * as options that exclude each other, wait until the pass is over. The first unusable argument
 * ends the parse with false, while a request for help ends it early with true.
 */
#include "RunOptions.h"

#include <cerrno>
#include <cstdlib>

namespace player {

namespace {

// A whole decimal integer in [minimum, maximum]; nothing else is accepted.
bool parseInteger(const std::string& text, int64_t minimum, int64_t maximum, int64_t& out) {
    // For empty text strtoll returns 0 with `end` at the terminator, which would pass the tests
    // below as a valid zero.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // errno catches numbers too big for long long, and `*end` catches trailing characters: "12x"
    // stops at the x. On failure `out` keeps its old value.
    if (errno != 0 || *end != '\0' || value < minimum || value > maximum) return false;
    out = value;
    return true;
}

}  // namespace

static const char* runUsageText() {
    return "Usage: quibly-player run PROJECT_DIR [OPTIONS]\n"
           "\n"
           "Loads PROJECT_DIR/index.json as the player does (deciphering it when needed),\n"
           "presses play and steps frames on a virtual clock, 1/60 s per frame, without a\n"
           "screen. Lines written by the print block go to standard output as they happen.\n"
           "\n"
           "Options:\n"
           "  --frames N       run exactly N frames (N >= 0)\n"
           "  --until-idle     run until no script is running (the default when --frames\n"
           "                   is not given); stops after --max-frames frames at the latest\n"
           "  --max-frames N   the cap of --until-idle (default 100000, N >= 0)\n"
           "  --turbo          turbo run mode: each frame gives scripts turns until one\n"
           "                   frame interval has passed, instead of at most 19 turns\n"
           "  --seed N         seed of the random numbers (pick random), for repeatable runs\n"
           "  --state FILE     write the final state as JSON to FILE: frames, elapsedMs\n"
           "                   (wall-clock milliseconds from play to the end), idle, the\n"
           "                   stage's variables, lists and background, every actor (clones\n"
           "                   included, in the runtime's order) and the printed lines\n"
           "  --quiet          do not copy printed lines to standard output\n"
           "  --help           show this help\n"
           "\n"
           "Exit status: 0 after the run; 2 when the options are wrong or the project\n"
           "cannot be loaded (missing folder, index.json missing, empty, not JSON or not a\n"
           "project), with a one-line message on standard error; 1 when the state file\n"
           "or a screenshot cannot be written.\n";
}

const char* runUsage() {
    // The display options come from their own file; joined once.
    static const std::string text = [] {
        std::string usage = runUsageText();
        // The display options go in just before the --help entry, so that entry stays last in the
        // list. If the marker's spacing changes, they land after the exit status text instead.
        std::size_t at = usage.find("  --help");
        return usage.insert(at == std::string::npos ? usage.size() : at, displayUsage());
    }();
    // The pointer stays valid after the return because the string is static.
    return text.c_str();
}

bool parseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error) {
    options = RunOptions();
    bool sawFrames = false;
    bool sawUntilIdle = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument whatever it looks like, so "--state --quiet" names a file
        // "--quiet". Moving `i` on keeps the loop from reading the value as an option; `arg` still
        // refers to the option itself.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            // Returns before the final checks, so help needs no project folder. Arguments after it
            // are not read.
            options.help = true;
            return true;
        } else if (arg == "--frames") {
            if (!value(text)) return false;
            if (!parseInteger(text, 0, INT32_MAX, options.frames)) {
                error = "--frames needs a whole number of frames from 0, not '" + text + "'";
                return false;
            }
            sawFrames = true;
        } else if (arg == "--until-idle") {
            sawUntilIdle = true;
        } else if (arg == "--max-frames") {
            if (!value(text)) return false;
            if (!parseInteger(text, 0, INT32_MAX, options.maxFrames)) {
                error = "--max-frames needs a whole number of frames from 0, not '" + text + "'";
                return false;
            }
        } else if (arg == "--turbo") {
            options.turbo = true;
        } else if (arg == "--seed") {
            if (!value(text)) return false;
            int64_t seed = 0;
            if (!parseInteger(text, INT32_MIN, INT32_MAX, seed)) {
                error = "--seed needs a whole number, not '" + text + "'";
                return false;
            }
            // A separate flag, since every number accepted here, 0 and negatives included, is a
            // usable seed.
            options.hasSeed = true;
            options.seed = static_cast<long>(seed);
        } else if (arg == "--state") {
            if (!value(options.stateFile)) return false;
            // An empty stateFile means "no state file" to runCommand, so an empty name is refused
            // rather than silently ignored.
            if (options.stateFile.empty()) {
                error = "--state needs a file name";
                return false;
            }
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (int taken = parseDisplayOption(args, i, options.display, error)) {
            // Zero falls through to the tests below, so this branch must stay ahead of the unknown
            // option test.
            if (taken < 0) return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short for this test and is taken as the project folder.
            error = "unknown option " + arg + " (see quibly-player run --help)";
            return false;
        } else if (options.projectDir.empty()) {
            options.projectDir = arg;
        } else {
            error = "one project folder only; '" + arg + "' is one too many";
            return false;
        }
    }
    // Tested after the loop, so the order of the two options does not matter.
    if (sawFrames && sawUntilIdle) {
        error = "--frames and --until-idle exclude each other (use --until-idle --max-frames N for a cap)";
        return false;
    }
    if (options.projectDir.empty()) {
        error = "no project folder given (see quibly-player run --help)";
        return false;
    }
    // With "--frames 60" this is false and runLoadedProject stops at 60 frames; otherwise
    // maxFrames is its limit.
    options.untilIdle = !sawFrames;
    return true;
}

}  // namespace player
