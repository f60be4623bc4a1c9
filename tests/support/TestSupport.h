#pragma once
// Helpers shared by the tests.
#include <string>

namespace quibly_test {

// Folders of the source tree and of the build.
std::string sourceDir();
std::string binaryDir();
// A new empty folder under /tmp, removed by removeTree.
std::string makeTempDir();
void removeTree(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);

}  // namespace quibly_test
