#pragma once
// The app's own pictures, drawn with Cairo: the list of every picture (file,
// size, what it shows, who uses it), drawing one into memory, and PNG / JPEG
// encoding and decoding. Used by the generator (GenerateAssets.cpp) and by
// the test that checks the committed files under Resources/.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace assets {

enum class Format { PNG, JPEG };

// Pixels as Cairo keeps them: 0xAARRGGBB words, premultiplied, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A nine-slice picture's stretchable centre, in pixels from the top-left.
struct Centre {
    int x = 0, y = 0, width = 0, height = 0;
    bool isSet() const { return width > 0 && height > 0; }
};

struct Asset {
    std::string path;   // relative to Resources/
    int width = 0;
    int height = 0;
    Format format = Format::PNG;
    bool opaque = false;  // drawn without an alpha channel
    Centre centre;        // set for nine-slice pictures
    std::string shows;    // what the picture shows
    std::string usedBy;   // which screen or object uses it
    std::function<void(cairo_t*)> draw;  // draws at the asset's pixel size
};

// Every picture, in a stable order.
const std::vector<Asset>& allAssets();
const Asset* findAsset(const std::string& path);

Image render(const Asset& asset);
// The file's bytes: PNG for PNG assets, JPEG (quality 90) for JPEG ones.
std::string encode(const Asset& asset, const Image& image);
// Decodes PNG or JPEG by content; false (with a message) for anything else.
bool decode(const std::string& bytes, Image& out, std::string* error = nullptr);

// Pixels whose channels differ by more than `tolerance` (0 when the sizes
// differ and `sizesDiffer` is set), and the largest channel difference.
struct Difference {
    bool sizesDiffer = false;
    size_t pixels = 0;
    int largest = 0;
};
Difference compare(const Image& a, const Image& b, int tolerance);

// The Markdown list of every picture written next to them, with the section
// on the sound samples (Resources/ASSETS.md).
std::string assetTable();

// The tile layer's auto-tiling table (64 entries) and the tile set names in
// number order (1 .. 18), which the tile sheets are drawn for.
const std::vector<int>& tileMapping();
const std::vector<std::string>& tileSetNames();
// The sheet's file for a set name ("fire-" uses "level/fire-1.png").
std::string tileSheetName(const std::string& setName);

}  // namespace assets
