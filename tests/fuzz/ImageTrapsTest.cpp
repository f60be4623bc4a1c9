// Pictures that claim sizes no costume has, and broken ones: refused before
// the decoder allocates for them, and nothing of theirs is kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

using engine::Texture;

namespace {

std::string pngOfSize(int w, int h) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4, 200);
    const std::string path = engine::FileUtils::instance().getWritablePath() + "size.png";
    EXPECT_TRUE(Texture::createWithRGBA(rgba.data(), w, h)->saveToPNG(path));
    return quibly_test::readFile(path);
}

uint32_t crc32(const std::string& bytes, std::size_t from, std::size_t n) {
    uint32_t c = 0xffffffffu;
    for (std::size_t i = from; i < from + n; ++i) {
        c ^= static_cast<uint8_t>(bytes[i]);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putWord(std::string& bytes, std::size_t at, uint32_t v, int n = 4) {
    for (int k = n - 1; k >= 0; --k, v >>= 8) bytes[at + k] = static_cast<char>(v & 0xff);
}

// A real picture whose header chunk claims another size (with a valid checksum).
std::string pngClaiming(uint32_t w, uint32_t h) {
    std::string png = pngOfSize(4, 4);
    putWord(png, 16, w);
    putWord(png, 20, h);
    putWord(png, 29, crc32(png, 12, 17));
    return png;
}

// The seed JPEG with its frame header claiming another size.
std::string jpegClaiming(uint16_t w, uint16_t h) {
    std::string jpeg = quibly_test::readFile(quibly_test::sourceDir() + "/fuzz/seeds/image/baseline.jpg");
    std::size_t sof = jpeg.find("\xff\xc0");
    EXPECT_NE(sof, std::string::npos);
    putWord(jpeg, sof + 5, h, 2);
    putWord(jpeg, sof + 7, w, 2);
    return jpeg;
}

TEST(ImageTraps, HugeClaimedSizesAreRefusedWithALogLine) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"PNG 100000 x 100000", pngClaiming(100000, 100000)},
        {"PNG 30000 x 30000", pngClaiming(30000, 30000)},
        {"PNG wider than a side may be", pngClaiming(Texture::MAX_PICTURE_SIDE + 1, 1)},
        {"PNG of too many pixels", pngClaiming(8000, 8000)},
        {"JPEG 65500 x 65500", jpegClaiming(65500, 65500)},
        {"JPEG 20000 x 20000", jpegClaiming(20000, 20000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ScopedLogCapture log;
        EXPECT_EQ(Texture::createWithImageData(c.bytes), nullptr);
        EXPECT_TRUE(log.contains("too large"));
    }
}

TEST(ImageTraps, PicturesWithinTheBoundsStillDecode) {
    Texture* wide = Texture::createWithImageData(pngOfSize(Texture::MAX_PICTURE_SIDE, 1));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getPixelsWide(), Texture::MAX_PICTURE_SIDE);
    Texture* jpeg = Texture::createWithImageData(jpegClaiming(8, 8));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->getPixelsHigh(), 8);
}

// A JPEG whose data breaks off in the middle of a scan: the decoder gives up
// and nothing it allocated stays behind (the leak check of the checked build).
TEST(ImageTraps, BrokenPicturesGiveNoTexture) {
    const std::string jpeg = quibly_test::readFile(quibly_test::sourceDir() + "/fuzz/seeds/image/progressive.jpg");
    const std::string png = pngOfSize(16, 16);
    for (std::size_t cut : {std::size_t(3), std::size_t(20), jpeg.size() / 2}) {
        (void)Texture::createWithImageData(jpeg.substr(0, cut));
    }
    for (std::size_t cut : {std::size_t(8), std::size_t(30), png.size() - 13}) {
        EXPECT_EQ(Texture::createWithImageData(png.substr(0, cut)), nullptr) << cut;
    }
}

}  // namespace
