/*
 * Checks the skeleton loader and pose maths on small rigs written as JSON text, then holds the
 * rigs, skins and catalogue under Resources/skel to the same loader and to their generator. Rig
 * text goes through createFromJson, or a path through createFromFile, and the resulting
 * SkeletonData either answers lookups or drives a SkeletonPose. After apply changes a pose,
 * updateWorld has to run before getWorld is read. The bundled-rig test works on the shared
 * FileUtils settings and the path cache, so it saves the settings first and puts them back at its
 * end.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/Core.h"
#include "engine/SkeletonData.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// A chain of three bones whose offsets are relative to their parents, so the hand rests at 10 + 20
// = 30. Some fields are left out on purpose to exercise defaults: the slot has no part, "Grow" has
// no length, and its first scale key has one value where the second has separate x and y values.
const char* kRig = R"({
  "skin": "plain",
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10, "y": 0},
    {"name": "hand", "parent": "arm", "x": 20}
  ],
  "slots": [{"name": "hand", "bone": "hand", "image": "hand.png", "width": 4, "height": 2}],
  "animations": {
    "Swing": {"length": 2, "bones": {"arm": {"rotate": [[0, 0], [1, 90], [2, 0]]}}},
    "Grow": {"bones": {"arm": {"scale": [[0, 1], [0.5, 2, 3]], "translate": [[0.5, 0, 5]]}}}
  }
})";

// Maps the local point (x, y) through m and compares the result with (ex, ey). Passing (0, 0)
// gives the position of the bone's own origin, and the tolerance absorbs float rounding from the
// rotation.
void expectPoint(const SkeletonAffine& m, float x, float y, float ex, float ey) {
    float ox, oy;
    m.apply(x, y, ox, oy);
    EXPECT_NEAR(ox, ex, 1e-4);
    EXPECT_NEAR(oy, ey, 1e-4);
}

}  // namespace

TEST(SkeletonDataTest, ReadsBonesSlotsAndAnimations) {
    SkeletonData* data = SkeletonData::createFromJson(kRig, "Arm");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getType(), "Arm");
    EXPECT_EQ(data->getDefaultSkin(), "plain");
    ASSERT_EQ(data->getBones().size(), 3u);
    // A parent is stored as an index into the bone list, so 1 means "arm", the second bone read.
    EXPECT_EQ(data->getBones()[2].parent, 1);
    ASSERT_EQ(data->getSlots().size(), 1u);
    EXPECT_EQ(data->getSlots()[0].part, "hand");  // defaults to the slot's name
    ASSERT_NE(data->findAnimation("Swing"), nullptr);
    EXPECT_FLOAT_EQ(data->findAnimation("Swing")->length, 2);
    EXPECT_FLOAT_EQ(data->findAnimation("Grow")->length, 0.5f);  // no length: the last key
    // Animation names are matched with case, and an unknown name gives null.
    EXPECT_EQ(data->findAnimation("swing"), nullptr);
}

TEST(SkeletonDataTest, PosesFollowKeyframes) {
    SkeletonData* data = SkeletonData::createFromJson(kRig, "Arm");
    ASSERT_NE(data, nullptr);
    SkeletonPose pose(data);
    expectPoint(pose.getWorld(2), 0, 0, 30, 0);  // setup pose: hand at 10 + 20
    // Half way to 90 degrees clockwise: the hand swings below the arm's root.
    pose.apply(*data->findAnimation("Swing"), 0.5f);
    pose.updateWorld();
    // The time 0.5 lies midway between the keys (0, 0) and (1, 90), so the arm has turned 45
    // degrees. With y pointing up a clockwise turn lowers the hand: x = 10 + 14.14 = 24.14 and y =
    // -14.14.
    float r = 45 * M_PI / 180;
    expectPoint(pose.getWorld(2), 0, 0, 10 + 20 * std::cos(r), -20 * std::sin(r));
    // Held after the last key; scale keys with one value scale both axes.
    pose.setToSetupPose();
    // "Grow" has no rotation keys, so the reset before it keeps the 45 degrees of "Swing" out of
    // this result. Time 7 is past the last key at 0.5: the arm moves up by 5 and its x scale of 2
    // stretches the hand's offset to 40, giving (50, 5). The y scale of 3 does not show because
    // the hand lies on the arm's x axis.
    pose.apply(*data->findAnimation("Grow"), 7);
    pose.updateWorld();
    expectPoint(pose.getWorld(2), 0, 0, 10 + 20 * 2, 5);
    pose.setToSetupPose();
    // The scale key at time 0 is 1, so the hand stays at x = 30.
    pose.apply(*data->findAnimation("Grow"), 0);
    pose.updateWorld();
    expectPoint(pose.getWorld(2), 0, 0, 30, 5);  // before the first translate key: its value
}

TEST(SkeletonDataTest, RejectsBrokenRigs) {
    // Each rig must give null and also log its own reason. The third lists "a" before its parent
    // "b", and the fourth has a second bone without a parent, which only the root may be.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"bones": []})", "no bones"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "comes before its parent"},
        {R"({"bones": [{"name": "a"}, {"name": "b"}]})", "has no parent"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "names no bone"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps a message logged for an earlier rig from satisfying
        // this one.
        ScopedLogCapture capture;
        EXPECT_EQ(SkeletonData::createFromJson(c.json, "T"), nullptr) << c.json;
        EXPECT_TRUE(capture.contains(c.message)) << c.json;
    }
}

TEST(SkeletonDataTest, BundledRigsLoadWithTheirAnimations) {
    FileUtils& files = FileUtils::instance();
    std::string savedRoot = files.getResourceRoot();
    auto savedPaths = files.getSearchPaths();
    files.setResourceRoot(quibly_test::sourceDir() + "/Resources");
    files.setSearchPaths({""});
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, float>> animations;
    } cases[] = {
        {"Male", {{"Idle", 2.0f}, {"Side Walk", 1.0f}, {"Jump", 0.8f}, {"Wave", 1.2f}}},
        {"Female", {{"Idle", 2.0f}, {"Side Walk", 1.0f}, {"Jump", 0.8f}, {"Wave", 1.2f}}},
        {"Tiny", {{"Idle", 2.0f}, {"Side Walk", 1.0f}, {"Jump", 0.8f}, {"Wave", 1.2f}}},
        {"Troll", {{"Idle", 2.0f}, {"Side Walk", 1.0f}, {"Jump", 0.8f}, {"Wave", 1.2f}}},
        {"Quadruped", {{"Idle", 1.5f}, {"Walk", 0.8f}}},
    };
    for (const auto& c : cases) {
        SkeletonData* data = SkeletonData::createFromFile(std::string("skel/rigs/") + c.type + ".json");
        ASSERT_NE(data, nullptr) << c.type;
        // Comparing the counts as well makes an extra animation in a rig fail, not just a missing
        // one.
        EXPECT_EQ(data->getAnimations().size(), c.animations.size());
        for (const auto& a : c.animations) {
            ASSERT_NE(data->findAnimation(a.first), nullptr) << a.first;
            EXPECT_FLOAT_EQ(data->findAnimation(a.first)->length, a.second);
        }
        for (const auto& slot : data->getSlots())
            EXPECT_TRUE(files.isFileExist("skel/skins/" + std::string(c.type) + "/" + data->getDefaultSkin() + "/" +
                                          slot.image))
                << slot.image;
        // Shared by path.
        EXPECT_EQ(SkeletonData::createFromFile(std::string("skel/rigs/") + c.type + ".json"), data);
    }
    // Rigs are shared by path, so the ones loaded from this root are dropped before the old root
    // returns.
    SkeletonData::purgeCache();
    files.setResourceRoot(savedRoot);
    files.setSearchPaths(savedPaths);
}

// The catalogue names only sub-parts the rigs have and skins that exist.
TEST(SkeletonDataTest, CatalogueMatchesTheRigs) {
    std::string root = quibly_test::sourceDir() + "/Resources/skel/";
    rapidjson::Document doc;
    std::string text = quibly_test::readFile(root + "characters.json");
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsObject());
    for (const auto& type : doc.GetObject()) {
        std::string name = type.name.GetString();
        SkeletonData* data = SkeletonData::createFromJson(quibly_test::readFile(root + "rigs/" + name + ".json"), name);
        ASSERT_NE(data, nullptr) << name;
        // A set, because only membership matters and slots may share a part name.
        std::set<std::string> parts;
        for (const auto& slot : data->getSlots()) parts.insert(slot.part);
        for (const auto& group : type.value["parts"].GetObject())
            for (const auto& sub : group.value.GetArray()) EXPECT_TRUE(parts.count(sub.GetString())) << name << " " << sub.GetString();
        // A preset is a whole skin, so its folder needs an image for every slot of the rig.
        for (const auto& skin : type.value["presets"].GetArray())
            for (const auto& slot : data->getSlots()) {
                std::string file = root + "skins/" + name + "/" + skin.GetString() + "/" + slot.image;
                EXPECT_TRUE(std::ifstream(file).good()) << file;
            }
        for (const auto& group : type.value["options"].GetObject())
            for (const auto& skin : group.value.GetArray()) {
                std::string s = skin.GetString();
                // An option is either "blank", which hides the part and needs no images, or one of
                // the presets checked above.
                bool listed = s == "blank";
                for (const auto& p : type.value["presets"].GetArray()) listed |= s == p.GetString();
                EXPECT_TRUE(listed) << name << " option " << s;
            }
    }
}

// The committed rigs, skins and catalogue are what the generator writes.
TEST(SkeletonDataTest, CommittedFilesAreTheGeneratorsOutput) {
    // The generator writes to a temporary folder, so the committed files stay untouched while they
    // are compared.
    std::string out = quibly_test::makeTempDir();
    std::string command = "python3 '" + quibly_test::sourceDir() + "/tools/skel/make_rigs.py' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string root = quibly_test::sourceDir() + "/Resources/skel";
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        std::string rel = std::filesystem::relative(entry.path(), out).string();
        EXPECT_EQ(quibly_test::readFile(entry.path().string()), quibly_test::readFile(root + "/" + rel))
            << "Resources/skel/" << rel << " is stale: run tools/skel/make_rigs.py";
        ++compared;
    }
    // Without this, a generator that exits with 0 but writes nothing would pass, since the loop
    // would have nothing to compare.
    EXPECT_GT(compared, 20u);
    quibly_test::removeTree(out);
}
