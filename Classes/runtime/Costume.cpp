#include "runtime/Costume.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "runtime/MediaFiles.h"
#include "runtime/Runtime.h"

namespace runtime {

namespace {

const char MEDIALIB[] = "medialib/";

bool exists(const std::string& path) { return engine::FileUtils::instance().isFileExist(path); }

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | unsigned(p[1]); }

// PNG: the IHDR chunk follows the 8-byte signature.
bool pngSize(const std::vector<unsigned char>& d, int& w, int& h) {
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (d.size() < 24 || !std::equal(SIGNATURE, SIGNATURE + 8, d.begin())) return false;
    if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return false;
    uint32_t width = be32(&d[16]);
    uint32_t height = be32(&d[20]);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

// JPEG: walk the segments to the first start-of-frame marker.
bool jpegSize(const std::vector<unsigned char>& d, int& w, int& h) {
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 4 <= d.size()) {
        if (d[i] != 0xFF) return false;
        unsigned char marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        unsigned length = be16(&d[i + 2]);
        if (length < 2) return false;
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (i + 9 > d.size()) return false;
            h = static_cast<int>(be16(&d[i + 5]));
            w = static_cast<int>(be16(&d[i + 7]));
            return w > 0 && h > 0;
        }
        i += 2 + length;
    }
    return false;
}

}  // namespace

const char* const Costume::FALLBACK_IMAGE = "blank.png";

Costume* Costume::create(const std::string& name, const std::string& url, double cx, double cy) {
    return engine::make<Costume>(name, url, cx, cy);
}

Costume* Costume::create(const std::string& name, const std::string& url) {
    return engine::make<Costume>(name, url);
}

bool Costume::init(const std::string& name, const std::string& url, double cx, double cy) {
    m_name = name;
    m_url = url;
    m_cx = cx;
    m_cy = cy;
    return true;
}

bool Costume::init(const std::string& name, const std::string& url) {
    m_name = name;
    m_url = url;
    if (engine::Texture* texture = getTexture()) {
        m_cx = texture->getPixelsWide() / 2.0;
        m_cy = texture->getPixelsHigh() / 2.0;
    }
    return true;
}

Costume::~Costume() {
    if (m_previewTexture) m_previewTexture->release();
}

void Costume::setUrl(const std::string& url) {
    if (!m_url.empty()) engine::TextureCache::instance().removeUnusedTextures();
    m_url = url;
}

engine::Texture* Costume::getTexture() const {
    engine::TextureCache& cache = engine::TextureCache::instance();
    if (engine::Texture* cached = cache.textureForKey(m_url)) return cached;
    auto& files = engine::FileUtils::instance();
    QuietFileLookup quiet;
    releaseCachedTexturesAtExit();
    std::string bytes;
    std::string path = findAssetPath(m_url, true);
    std::string why;
    if (!m_url.empty() && files.getFileData(path, bytes, &why) && !bytes.empty()) {
        if (engine::Texture* texture = cache.addImageData(m_url, bytes)) return texture;
    }
    // A costume naming blank.png (the skeleton actors' placeholder) gets the app's own: nothing went wrong.
    if (m_url != FALLBACK_IMAGE) {
        const std::string reason = why.empty() || why == "missing" ? std::string() : " (" + why + ")";
        engine::log("costume picture not readable%s, showing %s: %s", reason.c_str(), FALLBACK_IMAGE, path.c_str());
    }
    if (!files.getFileData(FALLBACK_IMAGE, bytes) || bytes.empty()) return nullptr;
    // Cached under the costume's url, so the next look-up is quiet.
    return cache.addImageData(m_url, bytes);
}

void Costume::setPreviewTexture(engine::Texture* texture) {
    if (texture) texture->retain();
    if (m_previewTexture) m_previewTexture->release();
    m_previewTexture = texture;
}

engine::Texture* Costume::getPreviewTexture() const { return m_previewTexture ? m_previewTexture : getTexture(); }

bool Costume::getImageSize(int& width, int& height) const {
    engine::Texture* texture = getTexture();
    width = texture ? texture->getPixelsWide() : 0;
    height = texture ? texture->getPixelsHigh() : 0;
    return texture != nullptr;
}

bool Costume::readImageSize(const std::string& path, int& width, int& height) {
    QuietFileLookup quiet;
    auto& files = engine::FileUtils::instance();
    if (!files.isReadableFile(path)) return false;
    std::string full = files.fullPathForFilename(path);
    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    // Enough for a PNG header and the segments a JPEG usually has before its frame.
    std::vector<unsigned char> data(64 * 1024);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<size_t>(in.gcount()));
    return pngSize(data, width, height) || jpegSize(data, width, height);
}

bool Costume::isContainedName(const std::string& file) {
    if (!file.empty() && file[0] == '/') return false;
    for (std::size_t start = 0; start <= file.size();) {
        std::size_t end = std::min(file.find('/', start), file.size());
        if (file.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string Costume::findAssetPath(const std::string& file, bool searchAssetFolders) {
    // Media names come from the project: look-ups stay inside the project's
    // media folders and the app's resources.
    if (!isContainedName(file)) {
        engine::log("media name refused, it leaves its folder: %s", file.c_str());
        return std::string();
    }
    Runtime* runtime = Runtime::sharedInstance();
    size_t lib = file.find(MEDIALIB);
    if (lib == std::string::npos) {
        const std::string& project = runtime->getProjectPath();
        std::string inAssets = project + "assets/" + file;
        if (exists(inAssets)) return inAssets;
        return project + "commit/" + file;
    }
    if (exists(file)) return file;
    std::string rest = file.substr(lib + sizeof(MEDIALIB) - 1);
    if (searchAssetFolders) {
        for (const std::string& folder : runtime->getAssetPaths()) {
            std::string candidate = folder + "/assets/" + rest;
            if (exists(candidate)) return candidate;
        }
    }
    return rest;
}

}  // namespace runtime
