#pragma once
// The fuzz targets: each takes one input of any bytes and feeds it to one
// reader of outside data. The libFuzzer programs (built with clang, see
// tools/fuzz) and the replay test of tests/fuzz/ call the same functions, so
// an input that once failed keeps being run by the ordinary tests.
//
// A target returns normally when the code under test behaved; a broken
// invariant (a value that does not read back, a text that is not valid
// UTF-8 after cleaning) aborts through FUZZ_CHECK, which libFuzzer reports
// as a crash and keeps as an input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quibly_fuzz {

using Entry = void (*)(const uint8_t* data, std::size_t size);

struct Target {
    const char* name;  // the program is fuzz_<name>, its seeds fuzz/seeds/<name>/
    Entry entry;
    const char* what;  // one line for `./quibly fuzz --help`
};

const std::vector<Target>& targets();
const Target* findTarget(const std::string& name);

// The engine set-up every target relies on: the app's search paths, the
// missing-file notice off. (The fuzz programs also put the clock in virtual
// mode, silence the log and give themselves a writable folder, as the test
// programs do.)
void prepareEngine();
// The stage decodes the app's 1024 x 768 design background at every reset
// of the runtime, several times per project input: the fuzz programs put a
// 4 x 4 stand-in first among the search paths. (Picture decoding has its
// own target.)
void useSmallAppPictures();
// One input under its own autorelease pool, so nothing it made outlives it.
void runOne(const Target& target, const uint8_t* data, std::size_t size);

// Removes a folder and everything in it; only inside the writable folder.
void removeTree(const std::string& path);

// Writes a project target's input as a project folder (see ProjectTarget.cpp
// for its parts); whatever was in the folder before is removed.
void writeProjectFolder(const std::string& input, const std::string& dir);

// Prints the failed invariant and aborts.
[[noreturn]] void fail(const char* file, int line, const char* condition, const std::string& detail);

// The targets.
void fuzzJson(const uint8_t* data, std::size_t size);
void fuzzMarkup(const uint8_t* data, std::size_t size);
void fuzzImage(const uint8_t* data, std::size_t size);
void fuzzLabel(const uint8_t* data, std::size_t size);
void fuzzProject(const uint8_t* data, std::size_t size);

}  // namespace quibly_fuzz

#define FUZZ_CHECK(cond, detail)                                                   \
    do {                                                                           \
        if (!(cond)) ::quibly_fuzz::fail(__FILE__, __LINE__, #cond, (detail));     \
    } while (0)
