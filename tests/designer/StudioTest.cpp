// The studio's message panel and the viewer's clipping, headless.
#include <gtest/gtest.h>

#include "designer/PlayerFixture.h"
#include "appui/InfoDialog.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"

using editor::Studio;
using editor::ViewerLayer;

namespace {

// Every test here starts with the shared studio as the running scene, one frame already stepped.
class StudioTest : public player_test::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        studio = Studio::sharedInstance();
        engine::Director::instance().runWithScene(studio);
        host->step();
    }
    float panelY() const { return studio->getMessagePanel()->getPosition().y; }
    float panelHeight() const { return studio->getMessagePanel()->getContentSize().height; }
    Studio* studio = nullptr;
};

TEST_F(StudioTest, TheMessagePanelSlidesDownWithTheTextAndBackUp) {
    // y grows upwards and marks the panel's lower edge: at rest that edge sits 10 above the top of
    // the screen, and when shown the upper edge stops 10 below it, hence HEIGHT - 10 - height.
    const float resting = HEIGHT + 10;
    EXPECT_FALSE(studio->isMessageShown());
    EXPECT_FLOAT_EQ(panelY(), resting);

    // With an empty text the request is dropped rather than remembered, so setting a text
    // afterwards does not bring the panel down.
    studio->showMessage(true, true);  // nothing to show yet
    EXPECT_FALSE(studio->isMessageShown());

    studio->setMessage("Hello from the stage");
    EXPECT_EQ(studio->getMessageLabel()->getString(), "Hello from the stage");
    EXPECT_FALSE(studio->isMessageShown());
    EXPECT_FLOAT_EQ(panelY(), resting);
    EXPECT_FLOAT_EQ(panelHeight(), studio->getMessageLabel()->getContentSize().height + 50);

    studio->showMessage(true, true);
    EXPECT_TRUE(studio->isMessageShown());
    host->run(0.3);
    EXPECT_FLOAT_EQ(panelY(), HEIGHT - 10 - panelHeight());

    // A new text while shown stays down at its new height.
    studio->setMessage("A longer message that the stage says now, on more than one line of the panel");
    EXPECT_FLOAT_EQ(panelY(), HEIGHT - 10 - panelHeight());

    studio->showMessage(false, true);
    // Hiding with a slide keeps the message counted as shown until the slide has ended, so the
    // flag changes only after the frames below have run.
    EXPECT_TRUE(studio->isMessageShown());  // still sliding
    host->run(0.3);
    EXPECT_FALSE(studio->isMessageShown());
    EXPECT_FLOAT_EQ(panelY(), resting);

    studio->showMessage(true, false);
    EXPECT_FLOAT_EQ(panelY(), HEIGHT - 10 - panelHeight());
    // A null text clears the message and puts the panel back at once: no frame runs before the
    // checks.
    studio->setMessage(nullptr);
    EXPECT_FALSE(studio->isMessageShown());
    EXPECT_EQ(studio->getMessage(), "");
    EXPECT_FLOAT_EQ(panelY(), resting);
}

TEST_F(StudioTest, AnOpeningDialogHidesTheMessage) {
    studio->setMessage("Look up");
    studio->showMessage(true, false);
    appui::InfoDialog* dialog = appui::InfoDialog::create(0, 0);
    studio->addChild(dialog, 200);
    dialog->show("A dialog");
    host->run(0.3);
    EXPECT_FALSE(studio->isMessageShown());
}

TEST_F(StudioTest, TheViewerClipsItsChildrenToThePanel) {
    ViewerLayer* viewer = ViewerLayer::sharedInstance();
    engine::Layer* holder = engine::Layer::create();
    studio->addChild(holder, 1);
    viewer->addToParent(holder, 0);
    viewer->setPanelSize(engine::Size(400, 300));
    viewer->setPosition(100, 50);
    // The layer is as large as the window, so it reaches past the 400 by 300 panel and only
    // clipping keeps red off the points beyond it.
    viewer->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), WIDTH, HEIGHT));
    // Points are counted from the top, so HEIGHT - y turns a scene height into a window row. At
    // scale 1 the panel covers x 100 to 500 and y 50 to 350; at 0.5 it covers x 100 to 300 and y
    // 50 to 200; mirrored it covers x -300 to 100.
    struct Case {
        float scaleX, scaleY;
        int insideX, insideY;    // window pixels from the top-left
        int outsideX, outsideY;
    } cases[] = {
        {1, 1, 150, HEIGHT - 100, 550, HEIGHT - 100},
        {1, 1, 450, HEIGHT - 300, 150, HEIGHT - 400},
        {0.5f, 0.5f, 250, HEIGHT - 150, 350, HEIGHT - 150},
        // Mirrored: the panel reaches left of its origin.
        {-1, 1, 50, HEIGHT - 100, 150, HEIGHT - 100},
    };
    for (const Case& c : cases) {
        viewer->setScaleX(c.scaleX);
        viewer->setScaleY(c.scaleY);
        host->step();
        EXPECT_EQ(host->pixelAt(c.insideX, c.insideY).r, 255) << c.scaleX << " inside";
        EXPECT_NE(host->pixelAt(c.outsideX, c.outsideY).r, 255) << c.scaleX << " outside";
    }
}

}  // namespace
