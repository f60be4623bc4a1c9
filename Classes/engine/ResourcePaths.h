#pragma once
// The app's resource search paths.

#include <string>

namespace engine {

// The resource root given at build time (the source tree's Resources/).
std::string defaultResourceRoot();

// Resource root and search paths, in order: "player", "player/hd",
// "player/common", then the support folder (skipped when empty).
void setupPlayerSearchPaths(const std::string& resourceRoot, const std::string& supportFolder);

}  // namespace engine
