// Picture bytes decoded by content into a texture, as costumes and
// backgrounds are.
#include <string>

#include "FuzzTargets.h"
#include "engine/Texture.h"

namespace quibly_fuzz {

void fuzzImage(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::Texture* texture = engine::Texture::createWithImageData(bytes);
    if (!texture) return;
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    FUZZ_CHECK(w >= 0 && h >= 0, "a texture has a size");
    FUZZ_CHECK(w == 0 || h == 0 || texture->getPixels() != nullptr, "a texture with pixels holds them");
    // Touch the corners and read a rectangle across the edge.
    (void)texture->pixelAt(0, 0);
    (void)texture->pixelAt(w - 1, h - 1);
    (void)texture->readPixels(w - 2, h - 2, 4, 4);
}

}  // namespace quibly_fuzz
