#pragma once
// Textures (premultiplied 32-bit pixels) and the texture cache.
//
// Pictures are decoded by content (PNG or JPEG signature), never by file
// extension. Pixels are kept top row first. A texture made by a render
// target is marked flipped: its rows read bottom-up, so a plain sprite
// shows it upside down (the render target's own node shows it upright).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Texture : public Ref {
public:
    // Decodes PNG or JPEG bytes; none when they are neither, broken, or
    // larger than the bounds below (refused before decoding, logged).
    static Texture* createWithImageData(const std::string& bytes);
    static constexpr int MAX_PICTURE_SIDE = 8192;
    static constexpr unsigned long MAX_PICTURE_PIXELS = 4096UL * 4096UL;
    // The size a PNG or JPEG header gives, without decoding; false when the
    // bytes begin with neither (or the header is cut short).
    static bool readImageSize(const std::string& bytes, int& width, int& height);
    // Reads a file through the search paths and decodes it.
    static Texture* createWithFile(const std::string& filename);
    // Raw R, G, B, A bytes, top row first, not premultiplied.
    static Texture* createWithRGBA(const uint8_t* rgba, int width, int height);
    // A transparent texture of the given size.
    static Texture* createEmpty(int width, int height);
    bool init() { return true; }
    ~Texture() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    bool isFlipped() const { return m_flipped; }
    // Every pixel has full alpha (known for decoded pictures and raw pixels).
    bool isOpaque() const { return m_opaque; }
    void setFlipped(bool flipped) { m_flipped = flipped; }

    // Premultiplied 0xAARRGGBB words; the stride is in words.
    const uint32_t* getPixels() const { return m_pixels; }
    // For writing pixels (also after drawing through the renderer); forgets opacity.
    uint32_t* getMutablePixels();
    int getStride() const { return m_stride; }

    // A rectangle (from the top-left, in pixels) as R, G, B, A bytes,
    // premultiplied, top row first; parts outside the texture read as 0.
    std::vector<uint8_t> readPixels(int x, int y, int w, int h) const;
    // The premultiplied colour of one pixel (from the top-left); 0 outside.
    Color4B pixelAt(int x, int y) const;
    // Writes the picture as PNG; false on failure.
    bool saveToPNG(const std::string& path) const;

    // Renderer plumbing (opaque here to keep Cairo out of this header).
    void* nativeSurface() const { return m_surface; }
    void* nativeContext();

private:
    friend class TextureAccess;
    bool adopt(void* surface);
    void scanOpacity();

    void* m_surface = nullptr;  // the image surface owning the pixels
    void* m_context = nullptr;  // drawing context, made on first use
    uint32_t* m_pixels = nullptr;
    int m_width = 0, m_height = 0, m_stride = 0;
    bool m_flipped = false;
    bool m_opaque = false;
};

// Textures by key; a key is any text (a path, a url, a made-up name).
//
// The pictures it decodes are kept within a budget of pixel bytes: a picture
// that would go past it first drops the textures nothing else holds, and is
// refused when that is not enough (logged once per run, with a count at the
// run's end), so that a project naming many large pictures cannot fill the
// memory.
class TextureCache {
public:
    static TextureCache& instance();

    static constexpr std::size_t PICTURE_BUDGET_BYTES = std::size_t(512) << 20;

    // The picture file found through the search paths, cached under its full path.
    Texture* addImage(const std::string& path);
    // The cached texture for the key, else the bytes decoded and cached under
    // it; none when they are no picture or the budget has no room for it
    // (then `overBudget` is set, when given: there may be room later).
    Texture* addImageData(const std::string& key, const std::string& bytes, bool* overBudget = nullptr);
    void addTexture(const std::string& key, Texture* texture);  // replaces
    Texture* textureForKey(const std::string& key) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t count() const { return m_textures.size(); }
    // Pixel bytes of the textures held (one counted once per key).
    std::size_t heldBytes() const { return m_heldBytes; }

private:
    TextureCache() = default;
    // The bytes decoded, unless the budget has no room for the picture they
    // hold (then `refused` is set).
    Texture* decodeWithinBudget(const std::string& name, const std::string& bytes, bool& refused);
    void forget(Texture* texture);

    std::unordered_map<std::string, Texture*> m_textures;  // retained
    std::size_t m_heldBytes = 0;
    // addImage's last name and the file it found, with the search paths' stamp then.
    std::string m_lastName;
    std::string m_lastFound;
    uint64_t m_lastSearchStamp = 0;
};

// Sprite frames are not used by this engine; the purge calls are kept.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    void removeUnusedSpriteFrames() {}
    void removeSpriteFrames() {}
};

}  // namespace engine
