#include "runtime/Costume.h"

#include <algorithm>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "runtime/MediaFiles.h"
#include "runtime/Runtime.h"

namespace runtime {

namespace {

const char MEDIALIB[] = "medialib/";

bool exists(const std::string& path) { return engine::FileUtils::instance().isFileExist(path); }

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
    m_file.clear();
}

engine::Texture* Costume::getTexture() const {
    engine::TextureCache& cache = engine::TextureCache::instance();
    // The file this costume's picture was read from last, while it is cached.
    if (!m_file.empty()) {
        if (engine::Texture* cached = cache.textureForKey(m_file)) return cached;
    }
    // A picture that could not be read is cached under its name as written.
    if (engine::Texture* cached = cache.textureForKey(m_url)) return cached;
    auto& files = engine::FileUtils::instance();
    QuietFileLookup quiet;
    releaseCachedTexturesAtExit();
    std::string path = findAssetPath(m_url, true);
    // Pictures are keyed by the file they come from, however the project
    // spells its name ("a.png", "./a.png", ...): one file, one decoded picture.
    std::string file = m_url.empty() ? std::string() : files.realPathForFilename(path);
    if (!file.empty()) {
        if (engine::Texture* cached = cache.textureForKey(file)) {
            m_file = file;
            return cached;
        }
    }
    std::string bytes;
    std::string why;
    // Read by the name inside the project, so that the rules for its folder apply.
    if (!file.empty() && files.getFileData(path, bytes, &why) && !bytes.empty()) {
        bool overBudget = false;
        if (engine::Texture* texture = cache.addImageData(file, bytes, &overBudget)) {
            m_file = file;
            return texture;
        }
        // The cache said so; the picture may fit later, so blank.png stands
        // in without being remembered for this costume.
        if (overBudget) return cache.addImage(FALLBACK_IMAGE);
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
    std::string data(64 * 1024, '\0');
    in.read(&data[0], static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<size_t>(in.gcount()));
    return engine::Texture::readImageSize(data, width, height);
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
