#include <gtest/gtest.h>

#include "data/HttpContext.h"
#include "engine/Boxed.h"
#include "engine/Log.h"

using namespace data;

TEST(HttpContext, TextsFlagsAndTheMissingKeyMessage) {
    engine::ScopedLogCapture log;
    ScreenshotHttpContext* context = ScreenshotHttpContext::create();
    EXPECT_EQ(context->getProjectId(), "");
    EXPECT_TRUE(log.contains("*HttpContext must have a _projectId"));
    EXPECT_FALSE(context->shouldIncludeSummary());  // absent flags are false, without a message
    EXPECT_FALSE(context->getFastRefreshStrategy());

    context->setProjectId("p1");
    context->setTmpFile("getprojectscreenshot");
    context->setIncludeSummary();
    context->callbackOnceOnDownloads();
    context->checkForValidZipFiles();
    context->setFastRefreshStrategy(true);
    EXPECT_EQ(context->getProjectId(), "p1");
    EXPECT_EQ(context->getTmpFile(), "getprojectscreenshot");
    EXPECT_TRUE(context->shouldIncludeSummary());
    EXPECT_TRUE(context->shouldCallbackOnceOnDownloads());
    EXPECT_TRUE(context->shouldCheckForValidZipFiles());
    EXPECT_TRUE(context->getFastRefreshStrategy());
    EXPECT_EQ(context->get<engine::String>("_includeSummary")->getString(), "true");
    context->setFastRefreshStrategy(false);
    EXPECT_FALSE(context->getFastRefreshStrategy());
    context->setText(ProjectHttpContext::VALID_ZIP, "TRUE");
    EXPECT_FALSE(context->shouldCheckForValidZipFiles());  // only "true" is true

    RelatedDataHttpContext* related = RelatedDataHttpContext::create();
    related->setDir("relateddata/");
    related->setFile("children.json");
    EXPECT_EQ(related->getDir(), "relateddata/");
    EXPECT_EQ(related->getFile(), "children.json");
}

TEST(HttpContext, ProjectParentFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c/", "a/b/"},
        {"/data/explore/featured/p1/", "/data/explore/featured/"},
        {"a/b/c", "a/"},
        {"/a/", "/"},
    };
    for (const auto& c : cases) {
        ProjectHttpContext* context = ProjectHttpContext::create();
        context->setProjectDir(c.first);
        EXPECT_EQ(context->getProjectParentDir(), c.second) << c.first;
    }
    for (const char* dir : {"a/", "abc", "/", ""}) {
        engine::ScopedLogCapture log;
        ProjectHttpContext* context = ProjectHttpContext::create();
        context->setProjectDir(dir);
        EXPECT_EQ(context->getProjectParentDir(), "") << dir;
        EXPECT_TRUE(log.contains("getProjectParentDir: directory should contain /")) << dir;
    }
}
