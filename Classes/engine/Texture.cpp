/*
 * Decodes PNG and JPEG bytes into Cairo ARGB32 surfaces and caches the resulting textures by key
 * within a byte budget. A texture owns its surface and keeps a raw pointer to the surface's
 * pixels. Cairo drawing and direct access share that memory, so Cairo is flushed before direct
 * reads and told after direct writes. The cache reads a picture's size from its header, drops
 * unused textures if room is short, and only then decodes.
 */
#include "engine/Texture.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Scales the colour channels by alpha and packs them as 0xAARRGGBB, the form of Cairo's ARGB32.
// Adding 127 before the division rounds to the nearest value: c = 5 with a = 100 gives 627 / 255 =
// 2, where 500 / 255 would be cut to 1.
inline uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 255) return 0xff000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    if (a == 0) return 0;
    auto mul = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
    return (uint32_t(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

struct PngReader {
    const std::string* bytes;
    std::size_t offset;
};

// Cairo's read callback. It copies exactly the length asked for and moves the offset on; when
// fewer bytes remain it reports an error, so a truncated file fails to decode.
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->offset + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->offset, length);
    r->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// A damaged or hostile file may claim any size: refuse what we would not
// show before the decoder allocates for it.
bool pictureSizeAllowed(unsigned long w, unsigned long h) {
    // The sides are tested first, so the product stays at or below 8192 x 8192 and cannot
    // overflow. 8192 x 2048 is exactly the pixel limit and passes; 8192 x 4096 is refused though
    // both sides are allowed.
    if (w <= unsigned(Texture::MAX_PICTURE_SIDE) && h <= unsigned(Texture::MAX_PICTURE_SIDE) &&
        w * h <= Texture::MAX_PICTURE_PIXELS)
        return true;
    log("picture of %lu x %lu pixels refused: too large", w, h);
    return false;
}

cairo_surface_t* decodePng(const std::string& bytes) {
    // The size stands in the header chunk, which must come first.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        // Reads a big-endian word. Width stands at byte 16, after the 8-byte signature, the
        // chunk's 4-byte length and its 4-byte type. The cast keeps bytes above 127 from being
        // sign-extended.
        const auto word = [&](std::size_t at) {
            unsigned long v = 0;
            for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
            return v;
        };
        if (!pictureSizeAllowed(word(16), word(20))) return nullptr;
    }
    PngReader reader{&bytes, 0};
    cairo_surface_t* png = cairo_image_surface_create_from_png_stream(readPng, &reader);
    // Cairo returns a surface object even on failure, with the error in its status, so the result
    // is tested by status and not for null.
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return nullptr;
    }
    if (cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32) return png;
    // Opaque and grey pictures come in other formats: draw them into ARGB32.
    int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    // If this allocation fails, the surface carries an error status, which adopt rejects later.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(png);
    return out;
}

// mgr has to stay the first member: jpegFail casts libjpeg's error manager pointer back to the
// whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg's own error_exit ends the process and a replacement must not return, so this jumps back
// to the setjmp in decodeJpeg.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Drops warnings and trace messages, which the default handler could print.
void jpegQuiet(j_common_ptr, int) {}

cairo_surface_t* decodeJpeg(const std::string& bytes) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    // volatile because it changes between setjmp and longjmp; without it the value seen by the
    // cleanup after a jump would be indeterminate.
    cairo_surface_t* volatile out = nullptr;
    // Failures below come back here, both libjpeg's own and the size and surface checks, so that
    // the cleanup stands in one place.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (out) cairo_surface_destroy(out);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    if (!pictureSizeAllowed(info.image_width, info.image_height)) std::longjmp(err.jump, 1);
    // Has to come after jpeg_read_header, which sets the default, and before decompression starts.
    // It makes grey pictures arrive as three bytes per pixel too, as the row loop expects.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    int w = int(info.output_width), h = int(info.output_height);
    out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) std::longjmp(err.jump, 1);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out));
    int stride = cairo_image_surface_get_stride(out) / 4;
    // From the decoder's own pool, which jpeg_destroy_decompress frees: an
    // error jumps out of this function past any destructor.
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, JDIMENSION(w) * 3, 1);
    const unsigned char* row = rows[0];
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        uint32_t* dst = pixels + std::size_t(y) * stride;
        for (int x = 0; x < w; ++x) dst[x] = premultiply(row[3 * x], row[3 * x + 1], row[3 * x + 2], 255);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The pixels were written behind Cairo's back; this tells it to drop anything it has cached
    // about the surface.
    cairo_surface_mark_dirty(out);
    return out;
}

// A texture's cost in the cache's budget: a stride of 100 words and 50 rows make 20,000 bytes.
// Adding and forgetting both use it, so the held total stays balanced.
std::size_t pixelBytes(const Texture* t) { return std::size_t(t->getStride()) * 4 * std::size_t(t->getPixelsHigh()); }

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | unsigned(p[1]); }

// PNG: the IHDR chunk follows the 8-byte signature.
bool pngSize(const unsigned char* d, std::size_t n, int& w, int& h) {
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach to the end of the height field, so the reads below stay inside the data.
    if (n < 24 || std::memcmp(d, SIGNATURE, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    uint32_t width = be32(d + 16);
    uint32_t height = be32(d + 20);
    // Keeps the casts to int in range and rejects empty pictures.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

// JPEG: walk the segments to the first start-of-frame marker.
bool jpegSize(const unsigned char* d, std::size_t n, int& w, int& h) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    std::size_t i = 2;
    // Each step needs four bytes, the marker and its length field; running out of data before a
    // frame header gives false.
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        unsigned char marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone, without a length field, so only their own two bytes are
        // skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, so less than 2 is malformed. A
        // segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        unsigned length = be16(d + i + 2);
        if (length < 2) return false;
        // C4, C8 and CC lie in the same range but are no frame headers: Huffman tables, a reserved
        // code and arithmetic coding conditions.
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Marker, length, precision, height and width take 2 + 2 + 1 + 2 + 2 = 9 bytes. Height
            // comes before width.
            if (i + 9 > n) return false;
            h = static_cast<int>(be16(d + i + 5));
            w = static_cast<int>(be16(d + i + 7));
            return w > 0 && h > 0;
        }
        i += 2 + length;
    }
    return false;
}

}  // namespace

// The outputs count only when this returns true: a JPEG frame header with a zero side writes them
// and still fails.
bool Texture::readImageSize(const std::string& bytes, int& width, int& height) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    return pngSize(d, bytes.size(), width, height) || jpegSize(d, bytes.size(), width, height);
}

Texture::~Texture() {
    // The context holds its own reference to the surface, so both must be dropped before the
    // pixels are freed.
    if (m_context) cairo_destroy(static_cast<cairo_t*>(m_context));
    if (m_surface) cairo_surface_destroy(static_cast<cairo_surface_t*>(m_surface));
}

// Takes over the caller's reference: a surface in an error state is destroyed here, a good one by
// the destructor. The stride is turned from bytes into words, so row y starts at m_pixels + y *
// m_stride. A surface with a zero side may have no pixel pointer and still succeeds.
bool Texture::adopt(void* surface) {
    auto* s = static_cast<cairo_surface_t*>(surface);
    if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        if (s) cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    m_surface = s;
    m_pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    m_width = cairo_image_surface_get_width(s);
    m_height = cairo_image_surface_get_height(s);
    m_stride = cairo_image_surface_get_stride(s) / 4;
    return m_pixels != nullptr || m_width == 0 || m_height == 0;
}

// Chooses the decoder by the leading bytes and gives the surface to adopt, which owns it from then
// on, also on failure. Null stands both for an unknown signature and for a failed decode.
Texture* Texture::createWithImageData(const std::string& bytes) {
    static const unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    cairo_surface_t* surface = nullptr;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), PNG_SIGNATURE, 8) == 0) {
        surface = decodePng(bytes);
    } else if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
               static_cast<unsigned char>(bytes[1]) == 0xd8 && static_cast<unsigned char>(bytes[2]) == 0xff) {
        surface = decodeJpeg(bytes);
    }
    if (!surface) return nullptr;
    Texture* t = make<Texture>();
    if (!t->adopt(surface)) return nullptr;
    t->scanOpacity();
    return t;
}

Texture* Texture::createWithFile(const std::string& filename) {
    std::string bytes;
    if (!FileUtils::instance().getFileData(filename, bytes)) return nullptr;
    Texture* t = createWithImageData(bytes);
    if (!t) log("cannot decode image: %s", filename.c_str());
    return t;
}

// A zero side is allowed, a negative one is not. Cairo clears new image surfaces, so the pixels
// start transparent and m_opaque keeps its default of false.
Texture* Texture::createEmpty(int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    Texture* t = make<Texture>();
    if (!t->adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))) return nullptr;
    return t;
}

Texture* Texture::createWithRGBA(const uint8_t* rgba, int width, int height) {
    Texture* t = createEmpty(width, height);
    // Without source bytes the transparent texture is returned as it is.
    if (!t || !rgba) return t;
    for (int y = 0; y < height; ++y) {
        // Source rows are packed at width * 4 bytes, while destination rows step by the surface's
        // stride.
        const uint8_t* src = rgba + std::size_t(y) * width * 4;
        uint32_t* dst = t->m_pixels + std::size_t(y) * t->m_stride;
        for (int x = 0; x < width; ++x, src += 4) dst[x] = premultiply(src[0], src[1], src[2], src[3]);
    }
    cairo_surface_mark_dirty(static_cast<cairo_surface_t*>(t->m_surface));
    t->scanOpacity();
    return t;
}

void* Texture::nativeContext() {
    m_opaque = false;  // whoever asks for the context draws into it
    // Made once and kept until the destructor, so state that one caller leaves set on the context
    // is there for the next.
    if (!m_context && m_surface) m_context = cairo_create(static_cast<cairo_surface_t*>(m_surface));
    return m_context;
}

// The flush completes pending Cairo drawing before the caller touches the pixels. Opacity is
// dropped because the caller may write any alpha, and it is not scanned again.
uint32_t* Texture::getMutablePixels() {
    if (m_surface) cairo_surface_flush(static_cast<cairo_surface_t*>(m_surface));
    m_opaque = false;
    return m_pixels;
}

void Texture::scanOpacity() {
    // Assumes opaque and looks for a counterexample. The first pixel with alpha below 255 ends
    // both loops; an opaque picture is read in full.
    m_opaque = m_pixels != nullptr;
    for (int y = 0; y < m_height && m_opaque; ++y) {
        const uint32_t* row = m_pixels + std::size_t(y) * m_stride;
        for (int x = 0; x < m_width; ++x)
            if ((row[x] >> 24) != 255) {
                m_opaque = false;
                break;
            }
    }
}

std::vector<uint8_t> Texture::readPixels(int x, int y, int w, int h) const {
    // The result has w * h * 4 bytes whatever part lies inside, with negative sides taken as 0.
    // With x = -1 and w = 3, column 0 stays zero and column 1 reads the texture's column 0.
    std::vector<uint8_t> out(std::size_t(w > 0 ? w : 0) * (h > 0 ? h : 0) * 4, 0);
    if (m_surface) cairo_surface_flush(static_cast<cairo_surface_t*>(m_surface));
    for (int row = 0; row < h; ++row) {
        int sy = y + row;
        if (sy < 0 || sy >= m_height) continue;
        for (int col = 0; col < w; ++col) {
            int sx = x + col;
            if (sx < 0 || sx >= m_width) continue;
            uint32_t p = m_pixels[std::size_t(sy) * m_stride + sx];
            uint8_t* o = &out[(std::size_t(row) * w + col) * 4];
            o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p), o[3] = uint8_t(p >> 24);
        }
    }
    return out;
}

Color4B Texture::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B();
    if (m_surface) cairo_surface_flush(static_cast<cairo_surface_t*>(m_surface));
    uint32_t p = m_pixels[std::size_t(y) * m_stride + x];
    return Color4B(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
}

bool Texture::saveToPNG(const std::string& path) const {
    if (!m_surface) return false;
    auto* s = static_cast<cairo_surface_t*>(m_surface);
    cairo_surface_flush(s);
    return cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// --- cache ---------------------------------------------------------------

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& path) {
    // The name asked for last, under the same search paths, is the file found
    // then, while its texture is still held: every new actor shows the same
    // picture, and the look-up asks the file system once per search path.
    FileUtils& files = FileUtils::instance();
    if (path == m_lastName && files.getSearchStamp() == m_lastSearchStamp) {
        // Looked up by key again, not kept as a pointer, so a texture removed meanwhile is noticed
        // and the full look-up runs.
        if (Texture* t = textureForKey(m_lastFound)) return t;
    }
    // Keyed by the file found, so that two folders' "costume1.png" stay apart.
    std::string full = files.fullPathForFilename(path);
    Texture* t = textureForKey(full);
    if (!t) {
        std::string bytes;
        // Tells a picture turned away for the budget, which has been logged already, from one that
        // cannot be decoded.
        bool refused = false;
        if (files.getFileData(full, bytes)) {
            t = decodeWithinBudget(full, bytes, refused);
            if (!t && !refused) log("cannot decode image: %s", full.c_str());
        }
        if (t) addTexture(full, t);
    }
    // Only a success is remembered, so a missing file is searched for again on the next call.
    if (t) {
        m_lastName = path;
        m_lastFound = full;
        m_lastSearchStamp = files.getSearchStamp();
    }
    return t;
}

Texture* TextureCache::addImageData(const std::string& key, const std::string& bytes, bool* overBudget) {
    // A hit returns before overBudget is written, leaving the caller's value as it was.
    if (Texture* t = textureForKey(key)) return t;
    bool refused = false;
    Texture* t = decodeWithinBudget(key, bytes, refused);
    if (t) addTexture(key, t);
    if (overBudget) *overBudget = refused;
    return t;
}

Texture* TextureCache::decodeWithinBudget(const std::string& name, const std::string& bytes, bool& refused) {
    int w = 0, h = 0;
    // A picture too large for any costume is left to the decoder, which refuses it.
    if (Texture::readImageSize(bytes, w, h) && w <= Texture::MAX_PICTURE_SIDE && h <= Texture::MAX_PICTURE_SIDE &&
        std::size_t(w) * std::size_t(h) <= Texture::MAX_PICTURE_PIXELS) {
        // Decoded pixels are 4 bytes each, rows as wide as the picture.
        const std::size_t need = std::size_t(w) * std::size_t(h) * 4;
        // Unused textures are dropped only when room is short, then the sum is tested again. The
        // largest picture allowed takes 4096 * 4096 * 4 = 67,108,864 bytes, so eight of them fill
        // the 512 MB exactly.
        if (m_heldBytes + need > PICTURE_BUDGET_BYTES) removeUnusedTextures();
        if (m_heldBytes + need > PICTURE_BUDGET_BYTES) {
            logRepeated("pictures past the budget", "picture not decoded, the budget of %zu MB of pictures is spent: %s",
                        PICTURE_BUDGET_BYTES >> 20, name.c_str());
            refused = true;
            return nullptr;
        }
    }
    return Texture::createWithImageData(bytes);
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (!texture) return;
    // Retained and counted before the old entry is forgotten, so adding a texture again under its
    // own key cannot destroy it. The budget is not checked here; the size is only added to the
    // total.
    texture->retain();
    m_heldBytes += pixelBytes(texture);
    auto it = m_textures.find(key);
    if (it != m_textures.end()) {
        forget(it->second);
        it->second = texture;
    } else {
        m_textures.emplace(key, texture);
    }
}

void TextureCache::forget(Texture* texture) {
    // Must come before the release, which may destroy the texture whose size is read. The min
    // keeps the unsigned total from wrapping below zero.
    m_heldBytes -= std::min(m_heldBytes, pixelBytes(texture));
    texture->release();
}

// The pointer is borrowed: the cache keeps its reference, and a caller that stores the texture has
// to retain it.
Texture* TextureCache::textureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture* texture) {
    // Walks the whole map because one texture may stand under several keys, each holding its own
    // reference and share of the byte count.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second == texture) {
            forget(it->second);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) return;
    forget(it->second);
    m_textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference. A texture cached under two keys has at least
        // 2 and so stays.
        if (it->second->getReferenceCount() == 1) {
            forget(it->second);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Releases directly and not through forget, as the total is reset below. Textures still held
    // elsewhere live on but no longer count.
    for (auto& entry : m_textures) entry.second->release();
    m_textures.clear();
    m_heldBytes = 0;
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

}  // namespace engine
