// The skeleton node on the bundled stand-in rigs: animation names and
// lengths, explicit advance only, tracks, time scale, mirroring, part skins.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SkeletonNode.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"
#include "SceneFixture.h"

using namespace engine;

namespace {

class SkeletonNodeTest : public SceneFixture {
protected:
    void SetUp() override {
        FileUtils& files = FileUtils::instance();
        savedRoot = files.getResourceRoot();
        savedPaths = files.getSearchPaths();
        files.setResourceRoot(quibly_test::sourceDir() + "/Resources");
        files.setSearchPaths({""});
        width = height = 320;
        SceneFixture::SetUp();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        SkeletonData::purgeCache();
        FileUtils::instance().setResourceRoot(savedRoot);
        FileUtils::instance().setSearchPaths(savedPaths);
    }
    SkeletonNode* male() {
        SkeletonNode* node = SkeletonNode::createWithFile("skel/rigs/Male.json");
        EXPECT_NE(node, nullptr);
        return node;
    }
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

}  // namespace

TEST_F(SkeletonNodeTest, ListsAnimationsWithTheirLengths) {
    SkeletonNode* node = male();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getAnimationNames(), (std::vector<std::string>{"Idle", "Side Walk", "Jump", "Wave"}));
    EXPECT_FLOAT_EQ(node->getAnimationLength("Side Walk"), 1.0f);
    EXPECT_LT(node->getAnimationLength("Walk"), 0);
    EXPECT_TRUE(node->hasAnimation("Jump"));
    EXPECT_FALSE(node->setAnimation(0, "Walk", true));
    EXPECT_EQ(node->getCurrentAnimation(), "");
    EXPECT_EQ(SkeletonNode::createWithFile("skel/rigs/Nobody.json"), nullptr);
}

TEST_F(SkeletonNodeTest, MovesOnlyWhenAdvanced) {
    SkeletonNode* node = male();
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    ASSERT_TRUE(node->setAnimation(0, "Jump", true));
    node->advance(0);
    Rect start = node->getSkeletonBounds();
    host->step(30);  // frames alone do nothing
    EXPECT_EQ(node->getSkeletonBounds(), start);
    EXPECT_FLOAT_EQ(node->getTrackTime(), 0);
    node->advance(0.4f);  // the top of the jump: 60 points up
    EXPECT_NEAR(node->getSkeletonBounds().getMinY(), start.getMinY() + 60, 1);  // less the legs' swing
    // Time scale: half speed needs twice the time; looping wraps round.
    node->setTimeScale(0.5f);
    node->advance(0.8f);  // 0.4 + 0.4 = 0.8, the end of the loop: back down
    EXPECT_NEAR(node->getSkeletonBounds().getMinY(), start.getMinY(), 1e-3);
    EXPECT_FLOAT_EQ(node->getTrackTime(), 0.8f);
    // A one-shot animation holds its last pose; clearing goes back to the setup pose.
    node->setTimeScale(1);
    node->setAnimation(0, "Jump", false);
    node->advance(0.4f + 0.8f * 3);
    EXPECT_NEAR(node->getSkeletonBounds().getMinY(), start.getMinY(), 1e-3);
    node->setAnimation(0, "Jump", false);
    node->advance(0.4f);
    node->clearTrack(0);
    node->advance(0);
    EXPECT_EQ(node->getSkeletonBounds(), start);
    // The content size is the setup pose's box whatever the pose.
    EXPECT_FLOAT_EQ(node->getContentSize().width, start.size.width);
}

TEST_F(SkeletonNodeTest, PartsWearSkinsAndBlankHidesThem) {
    SkeletonNode* node = male();
    ASSERT_NE(node, nullptr);
    float withHat = node->getContentSize().height;
    node->setPartMapping("Male", std::map<std::string, std::string>{{"hat", "blank"}, {"head", "robot"}});
    EXPECT_LT(node->getContentSize().height, withHat);  // no hat on top
    Dictionary* parts = Dictionary::create();
    parts->setObject(String::create("robot"), "torso");
    ScopedLogCapture capture;
    node->setPartMapping("Male", parts);
    EXPECT_FLOAT_EQ(node->getContentSize().height, withHat);
    EXPECT_FALSE(capture.contains("no image"));
}

TEST_F(SkeletonNodeTest, FindsSkinsInstalledAtRunTime) {
    std::string installed = FileUtils::instance().getWritablePath() + "installed/skel/skins/Male/pirate/";
    std::filesystem::create_directories(installed);
    std::filesystem::copy_file(quibly_test::sourceDir() + "/Resources/skel/skins/Male/robot/head.png", installed + "head.png",
                               std::filesystem::copy_options::overwrite_existing);
    FileUtils::instance().addSearchPath(FileUtils::instance().getWritablePath());
    SkeletonNode* node = male();
    ASSERT_NE(node, nullptr);
    node->setPartMapping("Male", std::map<std::string, std::string>{{"head", "pirate"}, {"torso", "pirate"}});
    auto loaded = [](const std::string& name) {
        return TextureCache::instance().textureForKey(FileUtils::instance().fullPathForFilename(name)) != nullptr;
    };
    EXPECT_TRUE(loaded("installed/skel/skins/Male/pirate/head.png"));
    // The pirate has no torso of its own: the rig's skin stands in.
    EXPECT_TRUE(loaded("skel/skins/Male/boy/torso.png"));
}

TEST_F(SkeletonNodeTest, DrawsTheCharacterAndMirrorsIt) {
    // A four-legged character, head on the right, tail on the left.
    SkeletonNode* node = SkeletonNode::createWithFile("skel/rigs/Quadruped.json");
    ASSERT_NE(node, nullptr);
    node->setAnchorPoint(Vec2(0.5f, 0));
    node->setPosition(160, 40);
    scene->addChild(node);
    Rect right = node->getSkeletonBounds();
    node->setFlipX(true);
    Rect left = node->getSkeletonBounds();
    float originX = node->getSkeletonOrigin().x;
    EXPECT_NE(right.getMaxX() - originX, originX - right.getMinX());  // not symmetric: mirroring shows
    EXPECT_NEAR(left.getMinX(), 2 * originX - right.getMaxX(), 1e-3);
    EXPECT_FLOAT_EQ(left.size.width, right.size.width);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);  // mirrored by drawing, not by scale

    // Drawn: the body's fur colour is on screen above the position.
    node->setFlipX(false);
    host->step();
    Color4B body = host->pixelAt(160, 320 - 100);
    EXPECT_EQ(body.a, 255);
    EXPECT_NEAR(body.r, 190, 2);  // the dog's fur
    Color4B empty = host->pixelAt(10, 10);
    EXPECT_EQ(empty.r, 0);
}
