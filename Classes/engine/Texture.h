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
class TextureCache {
public:
    static TextureCache& instance();

    // The picture file found through the search paths, cached under its full path.
    Texture* addImage(const std::string& path);
    // The cached texture for the key, else the bytes decoded and cached under it.
    Texture* addImageData(const std::string& key, const std::string& bytes);
    void addTexture(const std::string& key, Texture* texture);  // replaces
    Texture* textureForKey(const std::string& key) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t count() const { return m_textures.size(); }

private:
    TextureCache() = default;
    std::unordered_map<std::string, Texture*> m_textures;  // retained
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
