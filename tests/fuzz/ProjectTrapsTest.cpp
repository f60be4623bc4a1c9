// Hostile projects run headless as the player runs them: endless recursion
// as a command and as a reporter, clones that clone without end, media names
// that leave the project, records of the wrong kind, a picture that claims
// 100000 x 100000 pixels, a document nested 100000 deep.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "ProjectRunner.h"
#include "engine/Core.h"
#include "engine/Texture.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/Runtime.h"
#include "runtime/Serialize.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/blocks/ControlBlocks.h"
#include "support/TestSupport.h"

using runtime::Runtime;

namespace {

class ProjectTraps : public ::testing::Test {
protected:
    void SetUp() override { quibly_fuzz::prepareEngine(); }
    void TearDown() override { Runtime::sharedInstance()->reset(); }

    // Loads a project input (as the project fuzz target reads it) and runs it.
    bool run(const std::string& input, int frames) {
        const std::string dir = engine::FileUtils::instance().getWritablePath() + "trap";
        quibly_fuzz::writeProjectFolder(input, dir);
        std::string error;
        if (!player::loadProjectFolder(dir, error)) {
            m_error = error;
            return false;
        }
        player::RunOptions options;
        options.frames = frames;
        options.quiet = true;
        std::ostringstream out;
        m_report = player::runLoadedProject(options, out);
        engine::endRepeatedLogs();  // as the runner does where a run ends
        return true;
    }
    static std::string seed(const std::string& name) {
        return quibly_test::readFile(quibly_test::sourceDir() + "/fuzz/seeds/project/" + name);
    }
    static int clones() {
        int count = 0;
        engine::Array* sprites = Runtime::sharedInstance()->getSprites();
        for (std::size_t i = 0; i < sprites->count(); ++i) count += sprites->at<runtime::Sprite>(i)->isInstantiated();
        return count;
    }
    static runtime::BlockValue* variable(const char* actor, const char* name) {
        runtime::Sprite* sprite = Runtime::sharedInstance()->getSpriteByName(actor);
        return sprite ? sprite->getVariables()->get<runtime::BlockValue>(name) : nullptr;
    }

    std::string m_error;
    player::RunReport m_report;
};

TEST_F(ProjectTraps, ClonesThatCloneWithoutEndStopAtTheLimit) {
    for (const std::string& input :
         {seed("clone-loop.json"),
          quibly_test::readFile(quibly_test::sourceDir() + "/tests/fuzz/cases/project/clone-chain-within-one-frame")}) {
        engine::ScopedLogCapture log;
        ASSERT_TRUE(run(input, 60)) << m_error;
        EXPECT_EQ(clones(), runtime::MAX_CLONES);
        // A clone of a clone of ... is named after its parent plus a number,
        // cut to fit: the names stay bounded and distinct.
        engine::Array* sprites = Runtime::sharedInstance()->getSprites();
        for (std::size_t i = 0; i < sprites->count(); ++i) {
            EXPECT_LE(sprites->at<runtime::Sprite>(i)->getLabel().size(), 254u);
        }
        int lines = 0;
        for (const std::string& line : log.lines()) lines += line.find("clone limit of 300 reached") != std::string::npos;
        EXPECT_EQ(lines, 1) << "one line when the limit is reached, not one per refusal";
    }
}

TEST_F(ProjectTraps, ALimitReachedAgainAndAgainIsLoggedOnceWithACount) {
    // Clones that live a tenth of a second: the limit is reached, the clones
    // go, it is reached again.
    engine::ScopedLogCapture log;
    ASSERT_TRUE(run(quibly_test::readFile(quibly_test::sourceDir() + "/tests/fixtures/projects/clone-churn/index.json"), 120))
        << m_error;
    int first = 0;
    std::string summary;
    for (const std::string& line : log.lines()) {
        first += line.find("clone limit of 300 reached") != std::string::npos;
        if (line.rfind("clone limit reached: ", 0) == 0) summary = line;
    }
    EXPECT_EQ(first, 1);
    int times = 0;
    ASSERT_EQ(std::sscanf(summary.c_str(), "clone limit reached: %d times in this run", &times), 1) << summary;
    EXPECT_GE(times, 2);
}

namespace {

// A PNG of w x h opaque black pixels (it packs small).
std::string blackPng(int w, int h) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4, 0);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const std::string path = engine::FileUtils::instance().getWritablePath() + "black.png";
    EXPECT_TRUE(engine::Texture::createWithRGBA(rgba.data(), w, h)->saveToPNG(path));
    return quibly_test::readFile(path);
}

std::string actorShowing(const std::string& name, const std::string& img) {
    return R"({"label":")" + name + R"(","scale":1,"currentCostume":1,"costumes":[{"name":"c","img":")" + img +
           R"(","cx":0,"cy":0}]})";
}

}  // namespace

TEST_F(ProjectTraps, OnePictureUnderManySpellingsIsDecodedOnce) {
    // The spellings of one file: each costume used to decode its own copy.
    std::string costumes;
    std::string spelling = "big.png";
    for (int i = 0; i < 40; ++i, spelling = (i % 2 ? "./" : ".//") + spelling) {
        costumes += std::string(i ? "," : "") + R"({"name":"c","img":")" + spelling + R"(","cx":0,"cy":0})";
    }
    const std::string input = R"({"v":2,"project":{"background":{"width":480,"height":360},"sprites":[)"
                              R"({"label":"Cat","scale":1,"costumes":[)" + costumes + "]}]}}" +
                              "\n%%asset big.png\n" + blackPng(1024, 1024);
    ASSERT_TRUE(run(input, 1)) << m_error;
    runtime::Sprite* cat = Runtime::sharedInstance()->getSpriteByName("Cat");
    ASSERT_NE(cat, nullptr);
    ASSERT_EQ(cat->getNumCostumes(), 40);
    engine::Texture* first = cat->getCostume(0)->getTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 1024);
    for (int i = 1; i < 40; ++i) EXPECT_EQ(cat->getCostume(i)->getTexture(), first) << i;
    EXPECT_LT(engine::TextureCache::instance().heldBytes(), 2u * 1024 * 1024 * 4);
}

TEST_F(ProjectTraps, DecodedPicturesStayWithinTheirBudget) {
    // Ten actors, each showing its own picture of the largest size a costume
    // may have (64 MB decoded, a few KB packed): not all of them fit.
    const std::string png = blackPng(4096, 4096);
    std::string actors, assets;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        actors += std::string(i ? "," : "") + actorShowing("A" + std::to_string(i), name);
        assets += "\n%%asset " + name + "\n" + png;
    }
    engine::ScopedLogCapture log;
    ASSERT_TRUE(run(R"({"v":2,"project":{"background":{"width":480,"height":360},"sprites":[)" + actors + "]}}" + assets, 1))
        << m_error;
    EXPECT_LE(engine::TextureCache::instance().heldBytes(), engine::TextureCache::PICTURE_BUDGET_BYTES);
    int shown = 0, blank = 0;
    for (int i = 0; i < 10; ++i) {
        runtime::Sprite* actor = Runtime::sharedInstance()->getSpriteByName(("A" + std::to_string(i)).c_str());
        ASSERT_NE(actor, nullptr);
        const int w = actor->getSpriteObj()->spriteGetWidth();
        shown += w == 4096;
        blank += w != 4096 && w > 0;
    }
    EXPECT_GE(shown, 6);
    EXPECT_GE(blank, 2) << "the rest show blank.png";
    EXPECT_EQ(shown + blank, 10);
    int refusals = 0;
    for (const std::string& line : log.lines()) refusals += line.find("budget of 512 MB of pictures is spent") != std::string::npos;
    EXPECT_EQ(refusals, 1) << "one line, then a count where the run ends";
    EXPECT_TRUE(log.contains("pictures past the budget: "));
}

TEST_F(ProjectTraps, RecursionAsReporterIsBoundedAndAsCommandKeepsRunning) {
    {
        engine::ScopedLogCapture log;
        ASSERT_TRUE(run(seed("recursive-reporter.json"), 3)) << m_error;
        EXPECT_TRUE(log.contains("too deep: deeper"));
    }
    // A command call is a step of its own: the calls go on like a loop,
    // frame after frame, without growing the machine stack.
    ASSERT_TRUE(run(seed("recursive-command.json"), 120)) << m_error;
    runtime::BlockValue* depth = variable("Cat", "depth");
    ASSERT_NE(depth, nullptr);
    EXPECT_GT(depth->getDouble(), 100);
}

TEST_F(ProjectTraps, MediaNamesStayInsideTheirFolders) {
    struct Case {
        const char* name;
        bool contained;
    } cases[] = {
        {"cat.png", true},           {"pictures/cat.png", true},  {"medialib/shared/moon.png", true},
        {"..cat.png", true},         {"", true},                  {"../index.json", false},
        {"a/../../b.png", false},    {"/etc/passwd", false},      {"medialib/../../../etc/passwd", false},
        {"x/medialib/..", false},
    };
    engine::ScopedLogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(runtime::Costume::isContainedName(c.name), c.contained) << c.name;
        if (!c.contained) {
            EXPECT_EQ(runtime::Costume::findAssetPath(c.name, true), "") << c.name;
        }
    }
    log.clear();
    ASSERT_TRUE(run(seed("escaping-media.json"), 2)) << m_error;
    EXPECT_TRUE(log.contains("media name refused, it leaves its folder: ../../../../../../etc/passwd"));
    EXPECT_TRUE(log.contains("media name refused, it leaves its folder: ../index.json"));
}

TEST_F(ProjectTraps, DamagedDocumentsLoadWhatTheyCanOrAreRefusedClearly) {
    for (const char* name : {"wrong-kinds.json", "numbers-and-names.json", "huge-picture.json", "level-and-library.json"}) {
        SCOPED_TRACE(name);
        engine::ScopedLogCapture log;
        ASSERT_TRUE(run(seed(name), 10)) << m_error;
        if (std::string(name) == "huge-picture.json") {
            runtime::Sprite* cat = Runtime::sharedInstance()->getSpriteByName("Cat");
            ASSERT_NE(cat, nullptr);
            ASSERT_GT(cat->getNumCostumes(), 0);
            (void)cat->getCostume(0)->getTexture();
            EXPECT_TRUE(log.contains("too large"));
        }
    }
    // An actor moved past the range of doubles: the state file and the saved
    // project stay whole JSON (such numbers are written as null).
    ASSERT_TRUE(run(seed("numbers-and-names.json"), 5)) << m_error;
    EXPECT_NE(runtime::BlockValue::fromJson(player::stateToJson(m_report)), nullptr);
    std::string error;
    EXPECT_TRUE(runtime::Serialize::checkDocument(runtime::Serialize::serializeToString(), &error)) << error;

    // A command where a socket wants a reporter reads as nil.
    ASSERT_TRUE(run("{\"v\":2,\"project\":{\"background\":{\"scripts\":[{\"func\":\"registerFlagTrigger\","
                    "\"next\":{\"func\":\"blockControlIfElse\",\"values\":[{\"type\":\"wrapper\","
                    "\"func\":\"blockControlPrint\",\"values\":[]}]}}]}}}",
                    3))
        << m_error;

    // Editor positions beyond 32 bits are clamped, not converted out of range.
    ASSERT_TRUE(run("{\"v\":2,\"project\":{\"background\":{\"scripts\":[{\"func\":\"registerFlagTrigger\","
                    "\"x\":202147483648,\"y\":-1e300}]}}}",
                    1))
        << m_error;
    engine::Array* scripts = Runtime::sharedInstance()->getBackground()->getScripts();
    ASSERT_EQ(scripts->count(), 1u);
    EXPECT_EQ(scripts->at<runtime::Block>(0)->getUiX(), INT_MAX);
    EXPECT_EQ(scripts->at<runtime::Block>(0)->getUiY(), INT_MIN);

    // A number past the range of doubles is no JSON the reader takes.
    EXPECT_FALSE(run("{\"v\":2,\"project\":{\"background\":{\"width\":1e400}}}", 2));
    EXPECT_NE(m_error.find("index.json"), std::string::npos) << m_error;
    // Nested 100000 deep: read without exhausting the stack, or refused.
    std::string deep = "{\"v\":2,\"project\":{\"background\":{},\"variables\":{\"x\":";
    deep += std::string(100000, '[') + std::string(100000, ']') + "}}}";
    if (!run(deep, 2)) {
        EXPECT_FALSE(m_error.empty());
    }
    EXPECT_FALSE(run("{\"v\":2,\"project\":" + std::string(100000, '['), 2));
    EXPECT_NE(m_error.find("index.json"), std::string::npos) << m_error;
}

}  // namespace
