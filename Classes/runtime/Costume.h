#pragma once
// One named costume image with its rotation centre, and the look-up of the
// media files that costumes and sounds name.
//
// The image itself (texture, preview) joins with the stage display; here a
// costume knows its file and, when it has to, reads the image's pixel size
// from the file's header.

#include <string>

#include "engine/Ref.h"

namespace runtime {

class Costume : public engine::Ref {
public:
    // The centre as given.
    static Costume* create(const std::string& name, const std::string& url, double cx, double cy);
    // The centre in the middle of the image (0, 0 when it cannot be read).
    static Costume* create(const std::string& name, const std::string& url);
    bool init(const std::string& name, const std::string& url, double cx, double cy);
    bool init(const std::string& name, const std::string& url);

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getUrl() const { return m_url; }
    void setUrl(const std::string& url) {
        m_url = url;
        m_imageWidth = -1;
    }
    double getCx() const { return m_cx; }
    void setCx(double cx) { m_cx = cx; }
    double getCy() const { return m_cy; }
    void setCy(double cy) { m_cy = cy; }

    // Pixel size of the costume's image (from the resolved file's header,
    // read once); false when the file cannot be read as a PNG or JPEG image.
    bool getImageSize(int& width, int& height) const;

    // Resolves a media file name of the project:
    // - without "medialib/": the project's "assets/" file when it exists,
    //   else the project's "commit/" file (existing or not);
    // - with "medialib/": the name itself when the engine's file look-up finds
    //   it, else (when searchAssetFolders) the part after "medialib/" under
    //   "assets/" of the first of the runtime's asset folders that has it,
    //   else that part alone.
    static std::string findAssetPath(const std::string& file, bool searchAssetFolders);

    // Width and height of a PNG or JPEG file, read from its header.
    static bool readImageSize(const std::string& path, int& width, int& height);

private:
    std::string m_name;
    std::string m_url;
    double m_cx = 0;
    double m_cy = 0;
    // -1 until the image header was read; 0 when it could not be.
    mutable int m_imageWidth = -1;
    mutable int m_imageHeight = 0;
};

}  // namespace runtime
