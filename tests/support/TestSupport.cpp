/*
 * Gives the tests the build's folder paths, throwaway folders under /tmp, and whole-file reads and
 * writes in binary mode; a file that cannot be opened reads as an empty string.
 */
#include "support/TestSupport.h"

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace quibly_test {

std::string sourceDir() { return QUIBLY_SOURCE_DIR; }
std::string binaryDir() { return QUIBLY_BINARY_DIR; }

std::string makeTempDir() {
    char tmpl[] = "/tmp/quibly-case-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return dir ? std::string(dir) : std::string("/tmp");
}

void removeTree(const std::string& path) {
    if (path.size() < 6 || path.rfind("/tmp/", 0) != 0) return;  // never outside /tmp
    // FTW_DEPTH visits a folder's contents before the folder itself, so it is already empty when
    // remove() reaches it; FTW_PHYS removes a link rather than following it.
    nftw(path.c_str(),
         [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); },
         16, FTW_DEPTH | FTW_PHYS);
}

void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace quibly_test
