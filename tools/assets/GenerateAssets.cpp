// quibly-assets-gen: draws the app's own pictures (dialog frames, buttons and
// icons, the tile sets' sheets, the stage and screen backgrounds, the splash
// and tour slides, block label pictures, "blank.png") with Cairo and writes
// them as PNG, or JPEG for the ".jpg" names, with Resources/ASSETS.md, the
// list of every picture with its size, look and user.
//
// The pictures are committed under Resources/ so playing needs no build step
// and golden-image tests see fixed inputs; tests/tools checks that this
// program still draws what is committed. After changing a recipe in
// Assets.cpp, Draw.cpp or TileSheets.cpp, re-run it and commit the result:
//
//     cmake --build build/checked --target quibly-assets
//
// or directly: quibly-assets-gen [--check] RESOURCES_DIR
//   (--check writes nothing and exits 1 when a committed file differs).
#include "Assets.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

bool makeParents(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    if (!makeParents(path)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

int usage() {
    std::cerr << "usage: quibly-assets-gen [--check] RESOURCES_DIR\n"
                 "  draws the app's pictures into RESOURCES_DIR (with ASSETS.md);\n"
                 "  --check compares instead and exits 1 when a file differs\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string root;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") check = true;
        else if (arg == "-h" || arg == "--help") return usage();
        else if (root.empty() && arg[0] != '-') root = arg;
        else return usage();
    }
    if (root.empty()) return usage();
    while (root.size() > 1 && root.back() == '/') root.pop_back();

    int failures = 0;
    for (const assets::Asset& asset : assets::allAssets()) {
        const std::string path = root + "/" + asset.path;
        assets::Image image = assets::render(asset);
        std::string bytes = assets::encode(asset, image);
        if (check) {
            std::string committed;
            assets::Image decoded, expected;
            std::string error;
            if (!readFile(path, committed)) {
                std::cerr << "missing: " << path << "\n";
                ++failures;
            } else if (!assets::decode(committed, decoded, &error) || !assets::decode(bytes, expected, &error)) {
                std::cerr << "unreadable: " << path << ": " << error << "\n";
                ++failures;
            } else {
                assets::Difference d = assets::compare(decoded, expected, 4);
                if (d.sizesDiffer || d.pixels > 0) {
                    std::cerr << "differs: " << path << "\n";
                    ++failures;
                }
            }
        } else if (bytes.empty() || !writeFile(path, bytes)) {
            std::cerr << "cannot write " << path << ": " << std::strerror(errno) << "\n";
            ++failures;
        }
    }
    const std::string tablePath = root + "/ASSETS.md";
    if (check) {
        std::string committed;
        if (!readFile(tablePath, committed) || committed != assets::assetTable()) {
            std::cerr << "differs: " << tablePath << "\n";
            ++failures;
        }
    } else if (!writeFile(tablePath, assets::assetTable())) {
        std::cerr << "cannot write " << tablePath << "\n";
        ++failures;
    }
    if (failures == 0 && !check) {
        std::cout << assets::allAssets().size() << " pictures written under " << root << "\n";
    }
    return failures == 0 ? 0 : 1;
}
