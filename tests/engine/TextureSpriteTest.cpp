// Picture decoding by content, the texture cache and sprite painting.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "DrawingSupport.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Encodes a w by h picture of one colour as JPEG in memory and returns the bytes. The libjpeg
// calls depend on their order: error manager, create, destination, picture format, defaults,
// quality, start, rows, finish.
std::string writeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and leaves it to the caller to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are chosen from in_color_space, so that field has to be set first, and the
    // quality after, or it would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row is enough: the picture has a single colour, so the same row is written for every
    // scanline.
    std::vector<unsigned char> row(w * 3);
    for (int x = 0; x < w; ++x) row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        unsigned char* rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress. Destroying the compressor
    // does not free the buffer, so it is copied here and then freed.
    std::string out(reinterpret_cast<char*>(buffer), size);
    free(buffer);
    return out;
}

using drawing::solid;

// Gives each test a fresh director, a headless window and an empty running scene, so that sprites
// can be added, drawn with a step and read back as pixels.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        host = std::make_unique<HeadlessHost>(200, 100, 100);
        // Opaque black, which the tests expect wherever no sprite was painted.
        Director::instance().setClearColor(Color4F(0, 0, 0, 1));
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        host->step();
    }
    // The director lets go of the scene first, then the cache of its textures, and the pool last,
    // so objects left over from one test do not reach the next.
    void TearDown() override {
        Director::instance().reset();
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::current().clear();
    }
    std::unique_ptr<HeadlessHost> host;
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(TextureTest, PicturesDecodeByContentNotByName) {
    std::string dir = FileUtils::instance().getWritablePath();
    Texture* t = solid(3, 2, Color4B(10, 200, 30, 255));
    ASSERT_TRUE(t->saveToPNG(dir + "looks-like.jpg"));  // PNG bytes behind a JPEG name
    quibly_test::writeFile(dir + "looks-like.png", writeJpeg(4, 5, 250, 0, 0));

    Texture* png = Texture::createWithFile(dir + "looks-like.jpg");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->getPixelsWide(), 3);
    // The last column and row of the 3 by 2 picture. PNG is lossless, so the colour must match
    // exactly, while the JPEG below is allowed a difference of 4.
    EXPECT_EQ(png->pixelAt(2, 1), Color4B(10, 200, 30, 255));
    Texture* jpg = Texture::createWithFile(dir + "looks-like.png");
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->getPixelsHigh(), 5);
    EXPECT_NEAR(jpg->pixelAt(1, 1).r, 250, 4);

    ScopedLogCapture quiet;
    // Three kinds of bad input: no known signature, a PNG signature followed by junk, and a JPEG
    // start followed by junk. The last two get past recognition by content and must fail in
    // decoding. Their lengths are given explicitly to cover the signature and the text after it.
    EXPECT_EQ(Texture::createWithImageData("not a picture"), nullptr);
    EXPECT_EQ(Texture::createWithImageData(std::string("\x89PNG\r\n\x1a\n broken", 15)), nullptr);
    EXPECT_EQ(Texture::createWithImageData(std::string("\xff\xd8\xff broken", 10)), nullptr);
}

TEST_F(TextureTest, CacheIsKeyedByAnyTextAndDropsUnused) {
    TextureCache& cache = TextureCache::instance();
    Texture* t = solid(1, 1, Color4B(1, 2, 3, 255));
    cache.addTexture("costume:Cat/1", t);
    EXPECT_EQ(cache.textureForKey("costume:Cat/1"), t);
    std::string png;
    t->saveToPNG(FileUtils::instance().getWritablePath() + "c.png");
    ASSERT_TRUE(FileUtils::instance().getFileData(FileUtils::instance().getWritablePath() + "c.png", png));
    Texture* fromBytes = cache.addImageData("http://x/y?z", png);
    ASSERT_NE(fromBytes, nullptr);
    // A key already in the cache returns its texture without looking at the data; this text would
    // not decode.
    EXPECT_EQ(cache.addImageData("http://x/y?z", "ignored: cached"), fromBytes);
    // This reference marks the texture as in use. The costume texture gets none, so once the pool
    // is cleared only the cache holds it and removeUnusedTextures drops it.
    RefPtr<Texture> held = fromBytes;
    AutoreleasePool::current().clear();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey("costume:Cat/1"), nullptr);
    EXPECT_EQ(cache.textureForKey("http://x/y?z"), fromBytes);
    // Unlike removeUnusedTextures, this empties the cache even of textures still held elsewhere.
    cache.removeAllTextures();
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(TextureTest, SpritePaintsItsRectangleAndAStretchedPixelFillsEvenly) {
    // A 1 × 1 picture given a 20 × 10 rectangle clamps to its edge.
    Sprite* s = Sprite::createWithTexture(solid(1, 1, Color4B(0, 0, 255, 255)), Rect(0, 0, 20, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(10, 10);  // window pixels x 10..30, rows 80..90 from the top
    scene->addChild(s);
    host->step();
    // Pixels are read from the top while positions count from the bottom, so y 10..20 in a window
    // 100 high covers rows 80 to 89. The first two reads are opposite corners inside the sprite;
    // the next two lie one pixel past its right and top edges.
    EXPECT_EQ(host->pixelAt(10, 89), Color4B(0, 0, 255, 255));
    EXPECT_EQ(host->pixelAt(29, 80), Color4B(0, 0, 255, 255));
    EXPECT_EQ(host->pixelAt(30, 85), Color4B(0, 0, 0, 255));
    EXPECT_EQ(host->pixelAt(15, 79), Color4B(0, 0, 0, 255));

    // A texture swap keeps the rectangle.
    s->setTexture(solid(4, 4, Color4B(255, 0, 0, 255)));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 20, 10));
    host->step();
    // This pixel is 15 across in the rectangle, well beyond the 4 pixel wide picture, so it shows
    // the clamped edge.
    EXPECT_EQ(host->pixelAt(25, 85), Color4B(255, 0, 0, 255));
}

TEST_F(TextureTest, FilesAreCachedUnderTheFileFound) {
    FileUtils& files = FileUtils::instance();
    std::vector<std::string> saved = files.getSearchPaths();
    std::string a = files.getWritablePath() + "projectA/", b = files.getWritablePath() + "projectB/";
    mkdir(a.c_str(), 0755);
    mkdir(b.c_str(), 0755);
    ASSERT_TRUE(solid(1, 1, Color4B(255, 0, 0, 255))->saveToPNG(a + "costume1.png"));
    ASSERT_TRUE(solid(1, 1, Color4B(0, 255, 0, 255))->saveToPNG(b + "costume1.png"));
    files.setSearchPaths({a});
    // Both folders hold a costume1.png, red in the first and green in the second. The cache key is
    // the full path found, so the same short name gives a different texture once the search paths
    // change.
    Texture* first = TextureCache::instance().addImage("costume1.png");
    files.setSearchPaths({b});
    Texture* second = TextureCache::instance().addImage("costume1.png");
    EXPECT_EQ(TextureCache::instance().addImage("costume1.png"), second);
    // The file found last is not taken again once the search paths change or
    // its texture has left the cache.
    files.addSearchPath(a, true);
    // The added path is now searched before the other one, so the red file is found first again
    // and comes from the cache.
    EXPECT_EQ(TextureCache::instance().addImage("costume1.png"), first);
    files.removeSearchPath(a);
    EXPECT_EQ(TextureCache::instance().addImage("costume1.png"), second);
    // Entries are removed by full path, not by the short name used to load them.
    TextureCache::instance().removeTextureForKey(b + "costume1.png");
    Texture* again = TextureCache::instance().addImage("costume1.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextureCache::instance().textureForKey(b + "costume1.png"), again);
    EXPECT_EQ(again->pixelAt(0, 0), Color4B(0, 255, 0, 255));
    // Put back before the next two assertions, which would leave the test early on failure.
    files.setSearchPaths(saved);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->pixelAt(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(second->pixelAt(0, 0), Color4B(0, 255, 0, 255));
    // Taking a folder off the search paths does not evict what was loaded from it.
    EXPECT_EQ(TextureCache::instance().textureForKey(a + "costume1.png"), first);
    ScopedLogCapture quiet;
    EXPECT_EQ(Sprite::create("no-such-picture.png"), nullptr);
}
