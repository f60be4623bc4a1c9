// The committed pictures under Resources/: each one is what the generator
// draws, has the size the screens rely on, and is found through the app's
// search paths; nine-slice centres stretch evenly; tile pieces can be told apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Assets.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/ResourcePaths.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace {

std::string resourcesDir() { return quibly_test::sourceDir() + "/Resources"; }

bool loadImage(const std::string& path, assets::Image& image, std::string* error) {
    std::string bytes = quibly_test::readFile(path);
    return assets::decode(bytes, image, error);
}

// Parameterised by path, so the test names stay the same from run to run.
class CommittedAsset : public ::testing::TestWithParam<std::string> {};

// Compares pixels, not file bytes, so a different but equivalent compression of the same picture
// still passes. Checks that later steps depend on are ASSERTs; the others are EXPECTs, so one run
// reports all their mismatches.
TEST_P(CommittedAsset, DecodesWithItsSizeAndMatchesTheGenerator) {
    // The parameters are the paths of allAssets(), so the lookup is dereferenced without a null
    // check.
    const assets::Asset& asset = *assets::findAsset(GetParam());
    const std::string path = resourcesDir() + "/" + asset.path;
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run the quibly-assets target";
    std::string bytes = quibly_test::readFile(path);
    // A JPEG starts with the byte 0xff and a PNG with 0x89, so the first byte tells the two apart.
    // The cast matters where char is signed: there 0xff would read as -1 and never equal 0xff.
    bool jpegBytes = bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xff;
    EXPECT_EQ(asset.format == assets::Format::JPEG, jpegBytes) << path;

    assets::Image committed, fresh;
    std::string error;
    ASSERT_TRUE(assets::decode(bytes, committed, &error)) << path << ": " << error;
    EXPECT_EQ(asset.width, committed.width) << path;
    EXPECT_EQ(asset.height, committed.height) << path;
    // The fresh drawing goes through encode and decode as well, so what a lossy format changes is
    // changed on both sides and does not count as a difference.
    ASSERT_TRUE(assets::decode(assets::encode(asset, assets::render(asset)), fresh, &error)) << error;
    // A small tolerance: the rasteriser may round differently on another CPU.
    assets::Difference d = assets::compare(committed, fresh, 8);
    EXPECT_FALSE(d.sizesDiffer) << path;
    EXPECT_EQ(0u, d.pixels) << path << " differs from what the generator draws (largest channel difference "
                            << d.largest << "): run the quibly-assets target and commit the result";
}

// The lambda is called on the spot, and its list of paths becomes one test per asset. A new entry
// in allAssets() is therefore covered without touching this file.
INSTANTIATE_TEST_SUITE_P(Resources, CommittedAsset, ::testing::ValuesIn([] {
                             std::vector<std::string> list;
                             for (const assets::Asset& a : assets::allAssets()) list.push_back(a.path);
                             return list;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "player/ide/play.png" becomes "player_ide_play_png". Two
                             // paths that differ only in punctuation would get the same name,
                             // which GoogleTest refuses.
                             for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Checks the list against the disk in the direction the parameterised test does not: that one
// finds listed pictures that are missing, this one finds pictures on disk that are not listed.
TEST(Assets, NoStrayPicturesAndTheListIsCurrent) {
    std::set<std::string> listed;
    for (const assets::Asset& a : assets::allAssets()) {
        // insert() reports false in second when the path is already in the set, which is how a
        // duplicate entry shows up.
        EXPECT_TRUE(listed.insert(a.path).second) << "listed twice: " << a.path;
    }
    // The app's pictures live under player/; other folders (skel/) have their own makers.
    const std::filesystem::path root = resourcesDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "player")) {
        std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") continue;
        // Taken relative to Resources/, not to player/, so that it has the same form as an asset's
        // path, such as "player/blank.png".
        std::string rel = std::filesystem::relative(entry.path(), root).string();
        EXPECT_TRUE(listed.count(rel)) << rel << " is not made by the generator";
    }
    EXPECT_EQ(assets::assetTable(), quibly_test::readFile(resourcesDir() + "/ASSETS.md"))
        << "Resources/ASSETS.md is out of date: run the quibly-assets target";
}

// Looks names up the way the app does, then restores the shared file utilities.
class SearchPaths : public ::testing::Test {
protected:
    // FileUtils is one shared instance for the whole test binary. Its root and paths must be saved
    // before setupPlayerSearchPaths replaces them, or TearDown would have nothing to go back to.
    void SetUp() override {
        m_root = engine::FileUtils::instance().getResourceRoot();
        m_paths = engine::FileUtils::instance().getSearchPaths();
        engine::setupPlayerSearchPaths(resourcesDir(), "");
    }
    void TearDown() override {
        engine::FileUtils::instance().setResourceRoot(m_root);
        engine::FileUtils::instance().setSearchPaths(m_paths);
    }
    // The picture a name resolves to, read by the engine's own decoder.
    struct Found {
        // Stays 0 × 0 when the lookup fails, so a caller that expects a real size fails as well.
        int width = 0, height = 0;
    };
    // Reports a missing picture itself, naming it, and then returns instead of aborting. A loop
    // over many names therefore goes on and lists all the missing ones in one run.
    Found lookUp(const std::string& name) {
        engine::Texture* texture = engine::Texture::createWithFile(name);
        EXPECT_NE(nullptr, texture) << name << " is not found or not readable";
        if (!texture) return Found();
        return Found{texture->getPixelsWide(), texture->getPixelsHigh()};
    }

    // As a member, the pool exists before SetUp runs and until after TearDown, so it spans every
    // lookUp() of a test; the tests release no texture themselves.
    engine::AutoreleasePool m_pool;
    std::string m_root;
    std::vector<std::string> m_paths;
};

TEST_F(SearchPaths, EveryNameTheAppUsesIsFoundWithTheSizeItsLayoutNeeds) {
    struct Case {
        const char* name;
        int width, height;  // 0: any size
    };
    // Frames are 40·a (dialog), 40·a × 36·a (header), 52·a (second dialog kind),
    // with a = 2 as the app runs; the plain dialog body uses blank.png with
    // the 40·a frame; tile sheets are 8 × 4 tiles of 80.
    const Case cases[] = {
        {"blank.png", 80, 80},
        {"controls/dialog.png", 80, 80},
        {"controls/dialog-header.png", 80, 72},
        {"controls/dialog-close.png", 0, 0},
        {"parentgate/dialog.png", 104, 104},
        {"ide/message.png", 55, 56},
        {"ide/play.png", 0, 0},
        {"ide/stop.png", 0, 0},
        {"common/defaultbg.jpg", 0, 0},
        {"common/screenshotbg.jpg", 0, 0},
        {"common/settings-bg.jpg", 0, 0},
        {"common/explore-bg.png", 0, 0},
        {"common/create-bg.png", 0, 0},
        {"Default-667w-375h@2x~iphone.png", 0, 0},
        {"input.png", 0, 0},
        {"parentgate/input.png", 0, 0},
        {"controls/input.png", 0, 0},
        {"controls/spinner.png", 0, 0},
        {"projects/featured-icon.png", 0, 0},
        {"3x/back-icon@3x.png", 0, 0},
        {"3x/hamburger-icon@3x.png", 0, 0},
        {"3x/arrow-down-icon@3x.png", 0, 0},
        {"3x/arrow-up-icon@3x.png", 0, 0},
        {"3x/arrow-right-icon@3x.png", 0, 0},
        {"3x/heart-small-icon@3x.png", 0, 0},
        {"3x/view-small-icon@3x.png", 0, 0},
        {"3x/heart-large-icon@3x.png", 0, 0},
        {"3x/view-large-icon@3x.png", 0, 0},
        {"3x/report-large-icon-@3x.png", 0, 0},
        {"3x/share-large-icon@3x.png", 0, 0},
        {"3x/play-button@3x.png", 0, 0},
        {"3x/project-card.png", 0, 0},
        {"3x/slide-1@3x.png", 0, 0},
        {"3x/slide-2@3x.png", 0, 0},
        {"3x/slide-3@3x.png", 0, 0},
        {"3x/slide-4@3x.png", 0, 0},
        {"button-play.png", 0, 0},
        {"button-cw.png", 0, 0},
        {"button-ccw.png", 0, 0},
        {"button-sphero.png", 0, 0},
        {"button-hue.png", 0, 0},
        {"button-nesttherm.png", 0, 0},
        {"button-nestsmoke.png", 0, 0},
        {"button-wedo2.png", 0, 0},
        {"button-js.png", 0, 0},
        {"button-drone.png", 0, 0},
    };
    // Each name is looked up even when its size does not matter, because lookUp() already fails
    // the test for a picture that is not found. A width of 0 skips only the size checks.
    for (const Case& c : cases) {
        Found image = lookUp(c.name);
        if (c.width > 0) {
            EXPECT_EQ(c.width, image.width) << c.name;
            EXPECT_EQ(c.height, image.height) << c.name;
        }
    }
    // Pins the number of sets, so that the loop below cannot pass merely because the list became
    // shorter or empty.
    ASSERT_EQ(18u, assets::tileSetNames().size());
    for (const std::string& set : assets::tileSetNames()) {
        Found sheet = lookUp(assets::tileSheetName(set));
        // 8 columns of 80 make 640, and 4 rows of 80 make 320.
        EXPECT_EQ(640, sheet.width) << set;
        EXPECT_EQ(320, sheet.height) << set;
    }
    // And no picture hides another of the same name further down the paths.
    for (const assets::Asset& a : assets::allAssets()) {
        std::string name;
        // Turns a path into the name the app would ask for. "player/hd/" has 10 characters, so
        // "player/hd/controls/dialog.png" gives "controls/dialog.png"; elsewhere only the 7
        // characters of "player/" go, so "player/ide/play.png" gives "ide/play.png".
        if (a.path.rfind("player/hd/", 0) == 0) name = a.path.substr(10);
        else if (a.path.rfind("player/sd/", 0) != 0) name = a.path.substr(7);
        // Pictures under player/sd/ leave the name empty and are skipped: they share their names
        // with the hd ones, which are the ones expected to be found with these paths.
        if (name.empty()) continue;
        // If another picture of the same name came earlier in the search paths, its size would be
        // returned here. The comparison shows this whenever the two sizes differ.
        Found found = lookUp(name);
        EXPECT_EQ(a.width, found.width) << name;
        EXPECT_EQ(a.height, found.height) << name;
    }
    // A set name ending in a dash gets "1" appended before the extension, while a plain name is
    // used as it is.
    EXPECT_EQ("level/fire-1.png", assets::tileSheetName("fire-"));
    EXPECT_EQ("level/castle.png", assets::tileSheetName("castle"));
}

// The same names must now give the half-size pictures: 80 × 80 becomes 40 × 40, 80 × 72 becomes 40
// × 36 and 104 × 104 becomes 52 × 52. blank.png stays at 80 × 80.
TEST_F(SearchPaths, HalfSizePicturesComeFirstWhenTheHostPutsThemFirst) {
    // The second argument puts the folder ahead of the existing paths. TearDown restores the saved
    // list, so the change does not reach other tests.
    engine::FileUtils::instance().addSearchPath("player/sd", true);
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"controls/dialog.png", 40, 40},
                 {"controls/dialog-header.png", 40, 36},
                 {"parentgate/dialog.png", 52, 52},
                 {"blank.png", 80, 80}};
    for (const auto& c : cases) {
        Found image = lookUp(c.name);
        EXPECT_EQ(c.width, image.width) << c.name;
        EXPECT_EQ(c.height, image.height) << c.name;
    }
}

TEST(Assets, HighResolutionPicturesAreTwiceTheirHalfSizeTwins) {
    int pairs = 0;
    for (const assets::Asset& a : assets::allAssets()) {
        if (a.path.rfind("player/hd/", 0) != 0) continue;
        // The twin has the same path below sd/ as the picture has below hd/; the 10 characters cut
        // off are "player/hd/".
        const assets::Asset* twin = assets::findAsset("player/sd/" + a.path.substr(10));
        ASSERT_NE(nullptr, twin) << a.path << " has no half-size twin";
        EXPECT_EQ(a.width, twin->width * 2) << a.path;
        EXPECT_EQ(a.height, twin->height * 2) << a.path;
        ++pairs;
    }
    // Without this the test would pass if no path began with player/hd/, since the loop would
    // check nothing.
    EXPECT_GT(pairs, 0);
}

// Stretching repeats the centre's rows and columns: across the centre each
// row and each column must hold one colour, or the frame smears.
TEST(Assets, NineSliceCentresStretchEvenly) {
    // Pictures that must have a centre. The loop below skips assets without one, so a centre
    // dropped from the list would go unnoticed but for the check against these names at the end.
    const std::vector<std::string> nineSlices = {"player/hd/controls/dialog.png", "player/hd/controls/dialog-header.png",
                                                 "player/hd/parentgate/dialog.png", "player/ide/message.png"};
    std::set<std::string> withCentre;
    for (const assets::Asset& a : assets::allAssets()) {
        if (!a.centre.isSet()) continue;
        withCentre.insert(a.path);
        assets::Image image;
        std::string error;
        ASSERT_TRUE(loadImage(resourcesDir() + "/" + a.path, image, &error)) << a.path << ": " << error;
        const assets::Centre& c = a.centre;
        // These two are ASSERTs because the loops below read pixels up to the far edge of the
        // centre, which must lie inside the picture.
        ASSERT_LE(c.x + c.width, image.width) << a.path;
        ASSERT_LE(c.y + c.height, image.height) << a.path;
        int unevenRows = 0, unevenColumns = 0;
        for (int y = 0; y < image.height; ++y) {
            // Compares with the centre's first column in every row of the picture, not just the
            // centre's own, because the top and bottom edges stretch sideways too. With c.x = 10
            // and a width of 4, columns 11 to 13 must equal column 10. The sum counts pixels that
            // differ.
            for (int x = c.x + 1; x < c.x + c.width; ++x) unevenRows += image.at(x, y) != image.at(c.x, y);
        }
        for (int x = 0; x < image.width; ++x) {
            // The same check turned by a quarter: in every column, the centre's rows must equal
            // its first row, which covers the left and right edges as they stretch downwards.
            for (int y = c.y + 1; y < c.y + c.height; ++y) unevenColumns += image.at(x, y) != image.at(x, c.y);
        }
        EXPECT_EQ(0, unevenRows) << a.path;
        EXPECT_EQ(0, unevenColumns) << a.path;
        // The top byte of the pixel is its opacity, and 0 there means fully transparent. One pixel
        // is enough, since the checks above require the whole centre to have one colour.
        EXPECT_NE(0u, image.at(c.x, c.y) >> 24) << a.path << ": the centre is a hole";
    }
    for (const std::string& path : nineSlices) EXPECT_TRUE(withCentre.count(path)) << path << " lost its centre";
}

TEST(Assets, EveryTilePieceLooksDifferent) {
    for (const std::string& set : assets::tileSetNames()) {
        assets::Image sheet;
        std::string error;
        ASSERT_TRUE(loadImage(resourcesDir() + "/player/" + assets::tileSheetName(set), sheet, &error)) << error;
        // Holds the full pixels of the cells seen so far, 6400 values each, so a repeat means an
        // exact copy. It starts afresh for each sheet; different sets may share a cell.
        std::set<std::vector<uint32_t>> cells;
        for (int cell = 0; cell < 32; ++cell) {
            std::vector<uint32_t> pixels;
            for (int y = 0; y < 80; ++y) {
                // Cells are numbered row by row, 8 to a row. Cell 11 is column 3 of row 1, so its
                // pixels start at x = 240, y = 80.
                for (int x = 0; x < 80; ++x) pixels.push_back(sheet.at((cell % 8) * 80 + x, (cell / 8) * 80 + y));
            }
            EXPECT_TRUE(cells.insert(pixels).second) << set << ": cell " << cell << " repeats another";
        }
    }
    // Every piece the auto-tiling can choose has a cell of its own.
    for (int piece : assets::tileMapping()) {
        // Of the sheet's cells 0 to 31, the mapping may use 1 to 31 but not cell 0.
        EXPECT_GE(piece, 1);
        EXPECT_LE(piece, 31);
    }
}

TEST(Assets, DecodeRefusesWhatIsNotAPicture) {
    assets::Image image;
    std::string error;
    const std::string png = quibly_test::readFile(resourcesDir() + "/player/blank.png");
    // readFile() gives an empty string for a missing file. The length checks make sure that the
    // cut pieces below come from real pictures and are really shorter than them.
    ASSERT_GT(png.size(), 40u);
    const std::string jpeg = quibly_test::readFile(resourcesDir() + "/player/common/screenshotbg.jpg");
    ASSERT_GT(jpeg.size(), 40u);
    // Four kinds of bad input: nothing at all, the signature of another format, a PNG cut in half,
    // whose start is still valid, and a JPEG that ends after 20 bytes.
    for (const std::string& bytes : {std::string(), std::string("GIF89a...."), png.substr(0, png.size() / 2),
                                     jpeg.substr(0, 20)}) {
        // Cleared for each case, so that a message left by the previous one cannot stand in for a
        // missing message.
        error.clear();
        EXPECT_FALSE(assets::decode(bytes, image, &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
