#include <gtest/gtest.h>

#include "data/Tutorial.h"

namespace {

using data::Tutorial;
using data::TutorialStep;

TEST(TutorialTest, StepsKeepTheirOrderAndTextExactly) {
    Tutorial* tutorial = Tutorial::create();
    ASSERT_NE(tutorial, nullptr);
    std::string text = "<p>Drag the <b>cat</b> &amp; press ▶</p>";
    TutorialStep* first = TutorialStep::create(text);
    text = "changed";  // the step holds its own copy
    tutorial->addTutorialStep(first);
    tutorial->addTutorialStep(TutorialStep::create(""));
    tutorial->addTutorialStep(TutorialStep::create("third"));

    ASSERT_EQ(tutorial->getNumTutorialSteps(), 3u);
    EXPECT_EQ(tutorial->getTutorialStep(0)->getDataEncodedAsHtml(), "<p>Drag the <b>cat</b> &amp; press ▶</p>");
    EXPECT_EQ(tutorial->getTutorialStep(1)->getDataEncodedAsHtml(), "");
    EXPECT_EQ(tutorial->getTutorialStep(2)->getDataEncodedAsHtml(), "third");
    EXPECT_EQ(first->getReferenceCount(), 2u);  // the pool's and the tutorial's
}

TEST(TutorialTest, IndexIsClampedIntoTheSteps) {
    Tutorial* tutorial = Tutorial::create();
    EXPECT_EQ(tutorial->getTutorialStep(0), nullptr);  // nothing to give
    EXPECT_EQ(tutorial->getTutorialStep(-1), nullptr);
    const char* texts[] = {"a", "b", "c"};
    for (const char* t : texts) tutorial->addTutorialStep(TutorialStep::create(t));

    const struct {
        long index;
        const char* text;
    } cases[] = {{-5, "a"}, {-1, "a"}, {0, "a"}, {1, "b"}, {2, "c"}, {3, "c"}, {7, "c"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_NE(tutorial->getTutorialStep(c.index), nullptr);
        EXPECT_EQ(tutorial->getTutorialStep(c.index)->getDataEncodedAsHtml(), c.text);
    }
}

}  // namespace
