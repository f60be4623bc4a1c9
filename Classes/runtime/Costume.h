#pragma once
// One named costume image with its rotation centre, and the look-up of the
// media files that costumes and sounds name.
//
// The picture is decoded by content (PNG or JPEG) into the engine's texture
// cache under the real path of its file, so costumes naming the same file,
// however spelt, share one texture. A picture that cannot be read (or that
// the cache's budget has no room for) shows "blank.png" instead, with one log
// line naming the file.

#include <string>

#include "engine/Ref.h"

namespace engine {
class Texture;
}

namespace runtime {

class Costume : public engine::Ref {
public:
    // Shown for a picture that cannot be read.
    static const char* const FALLBACK_IMAGE;

    // The centre as given.
    static Costume* create(const std::string& name, const std::string& url, double cx, double cy);
    // The picture is loaded at once; the centre is its middle (0, 0 when
    // neither it nor the fallback can be read).
    static Costume* create(const std::string& name, const std::string& url);
    bool init(const std::string& name, const std::string& url, double cx, double cy);
    bool init(const std::string& name, const std::string& url);
    ~Costume() override;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getUrl() const { return m_url; }
    // A new picture: the cache first drops the textures nothing uses.
    void setUrl(const std::string& url);
    double getCx() const { return m_cx; }
    void setCx(double cx) { m_cx = cx; }
    double getCy() const { return m_cy; }
    void setCy(double cy) { m_cy = cy; }

    // The costume's picture (through the texture cache), or none when
    // neither it nor the fallback can be read.
    engine::Texture* getTexture() const;
    // A picture shown in lists instead (a skeleton's preview); retained.
    void setPreviewTexture(engine::Texture* texture);
    engine::Texture* getPreviewTexture() const;

    // Pixel size of the costume's picture; false when there is none.
    bool getImageSize(int& width, int& height) const;

    // Resolves a media file name of the project:
    // - without "medialib/": the project's "assets/" file when it exists,
    //   else the project's "commit/" file (existing or not);
    // - with "medialib/": the name itself when the engine's file look-up finds
    //   it, else (when searchAssetFolders) the part after "medialib/" under
    //   "assets/" of the first of the runtime's asset folders that has it,
    //   else that part alone.
    // A name that could leave the folders it is looked up in (absolute, or
    // with a ".." part) gives the empty path, with a log line.
    static std::string findAssetPath(const std::string& file, bool searchAssetFolders);
    // True for a relative media name without ".." parts.
    static bool isContainedName(const std::string& file);

    // Width and height of a PNG or JPEG file, read from its header.
    static bool readImageSize(const std::string& path, int& width, int& height);

private:
    std::string m_name;
    std::string m_url;
    double m_cx = 0;
    double m_cy = 0;
    engine::Texture* m_previewTexture = nullptr;  // retained
    mutable std::string m_file;  // the real path the picture was read from, its key in the cache
};

}  // namespace runtime
