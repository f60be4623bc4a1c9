// Layers taking input, menus, toggles and scroll views, driven through the
// headless host's injected input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/InputLayer.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "SceneFixture.h"

using namespace engine;

namespace {

// A full-window layer that claims every touch and counts them.
struct Catcher : InputLayer {
    static Catcher* create(int priority, bool swallows) {
        Catcher* c = make<Catcher>();
        c->setTouchPriority(priority);
        c->setSwallowsTouches(swallows);
        c->setTouchEnabled(true);
        return c;
    }
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    void keyBackClicked() override { journal->push_back(name + ":back"); }
    void keyMenuClicked() override { journal->push_back(name + ":menu"); }
    void didAccelerate(const Acceleration& a) override { journal->push_back(name + ":tilt" + std::to_string(int(a.x * 10))); }
    int began = 0;
    std::string name;
    std::vector<std::string>* journal = nullptr;
};

class WidgetsTest : public SceneFixture {
protected:
    void drag(float x, float y, float dx, float dy) {
        host->touchDown(0, x, y);
        host->step();
        host->touchMove(0, x + dx / 2, y + dy / 2);
        host->step();
        host->touchMove(0, x + dx, y + dy);
        host->step();
        host->touchUp(0, x + dx, y + dy);
        host->step();
    }
    MenuItem* item(const std::string& name, std::vector<std::string>& calls, float w = 100, float h = 40) {
        MenuItem* i = MenuItem::create([&calls, name](Ref*) { calls.push_back(name); });
        i->setContentSize(Size(w, h));
        return i;
    }
};

}  // namespace

TEST_F(WidgetsTest, LayersRegisterWhileTheyAreInTheRunningScene) {
    TouchDispatcher& touches = TouchDispatcher::instance();
    Catcher* layer = Catcher::create(5, true);
    EXPECT_FALSE(touches.isRegistered(layer));
    scene->addChild(layer);
    EXPECT_TRUE(touches.isRegistered(layer));
    EXPECT_EQ(touches.getPriority(layer), 5);
    layer->setTouchPriority(-3);
    EXPECT_EQ(touches.getPriority(layer), -3);
    layer->setTouchEnabled(false);
    EXPECT_FALSE(touches.isRegistered(layer));
    layer->setTouchEnabled(true);
    tap(10, 10);
    EXPECT_EQ(layer->began, 1);
    layer->removeFromParent();
    EXPECT_FALSE(touches.isRegistered(layer));
    tap(10, 10);  // nobody listens, and the layer is gone without trouble
}

TEST_F(WidgetsTest, KeysGoToEveryKeypadLayerInOrderAndTiltToTheLastReceiver) {
    std::vector<std::string> journal;
    Catcher* a = Catcher::create(0, false);
    Catcher* b = Catcher::create(0, false);
    a->name = "a";
    b->name = "b";
    a->journal = b->journal = &journal;
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    a->setAccelerometerEnabled(true);
    scene->addChild(a);
    scene->addChild(b);
    b->setAccelerometerEnabled(true);  // takes the readings from a
    host->keyBack();
    host->keyMenu();
    host->tilt(0.5, 0, 0);
    host->step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:back", "b:back", "a:menu", "b:menu", "b:tilt5"}));
    journal.clear();
    b->removeFromParent();
    host->keyBack();
    host->tilt(0.3, 0, 0);  // a gave the accelerometer away and does not get it back
    host->step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:back"}));
}

// The whole path of a dialog's list: a tap on a menu item inside a scroll view,
// under a swallowing mask that is served after them.
TEST_F(WidgetsTest, TapOnAMenuItemInAScrollViewUnderAMask) {
    std::vector<std::string> calls;
    Catcher* actors = Catcher::create(TouchDispatcher::ACTORS_PRIORITY, true);
    Catcher* mask = Catcher::create(TouchDispatcher::MASK_PRIORITY, true);
    scene->addChild(actors);
    scene->addChild(mask);

    // A view of 120 × 100 at (50, 50) on a column of five items, 40 high each.
    ScrollView* scroll = ScrollView::create(Size(120, 100));
    scroll->setPosition(50, 50);
    scroll->setDirection(ScrollView::Direction::VERTICAL);
    scroll->setContentSize(Size(120, 200));
    scroll->setTouchPriority(-131);
    Menu* menu = Menu::create();
    menu->setTouchPriority(-130);
    for (int i = 0; i < 5; ++i) {
        MenuItem* it = item("item" + std::to_string(i), calls);
        it->setPosition(60, 200 - 20 - 40 * i);  // item0 on top
        menu->addChild(it);
    }
    scroll->addChild(menu);
    scene->addChild(scroll);
    scroll->scrollToTop();
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -100));

    // item1's middle: content y 140 → view y 40 → window y 90.
    tap(110, 90);
    EXPECT_EQ(calls, (std::vector<std::string>{"item1"}));
    EXPECT_EQ(mask->began, 0);

    // Beside the view the mask swallows; the actors never hear it.
    tap(10, 10);
    EXPECT_EQ(mask->began, 1);
    EXPECT_EQ(actors->began, 0);

    // On the view's bottom edge (window y 50) lies item2; below it, item3 is
    // clipped away: the tap falls through to the mask.
    tap(110, 50);
    tap(110, 30);
    EXPECT_EQ(calls, (std::vector<std::string>{"item1", "item2"}));
    EXPECT_EQ(mask->began, 2);

    // A drag that starts on an item scrolls and activates nothing.
    drag(110, 70, 0, 60);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -40));
    tap(110, 70);  // view y 20 is now content y 60: item3
    EXPECT_EQ(calls.back(), "item3");
}

TEST_F(WidgetsTest, MenusClaimOnlyVisibleEnabledItems) {
    std::vector<std::string> calls;
    Catcher* below = Catcher::create(0, true);
    scene->addChild(below);
    Node* holder = Node::create();
    Menu* menu = Menu::create(item("a", calls), item("b", calls), item("c", calls));
    menu->alignItemsHorizontally(10);
    menu->setPosition(160, 120);
    holder->addChild(menu);
    scene->addChild(holder);
    auto items = menu->getChildren();
    ASSERT_EQ(items.size(), 3u);
    // A row 320 wide centred on the menu's origin: a at -110, b at 0, c at 110.
    EXPECT_FLOAT_EQ(items[0]->getPositionX(), -110);
    static_cast<MenuItem*>(items[1])->setEnabled(false);
    items[2]->setVisible(false);
    tap(160 - 110, 120);  // a
    tap(160, 120);        // b: disabled, falls through
    tap(160 + 110, 120);  // c: hidden, falls through
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(below->began, 2);
    holder->setVisible(false);  // an invisible ancestor hides the menu
    tap(160 - 110, 120);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(below->began, 3);

    // The extra check of a derived menu.
    struct Picky : Menu {
        bool isTouchClaimable(Touch* t) override { return t->getLocation().y > 100; }
    };
    Picky* picky = make<Picky>(std::vector<MenuItem*>{item("p", calls, 320, 240)});
    picky->setPosition(160, 120);
    scene->addChild(picky);
    tap(10, 50);
    tap(10, 150);
    EXPECT_EQ(calls.back(), "p");
    EXPECT_EQ(below->began, 4);
}

TEST_F(WidgetsTest, TogglesSwitchFirstThenCallBack) {
    std::vector<unsigned> seen;
    MenuItem* play = MenuItem::create();
    play->setContentSize(Size(40, 40));
    MenuItem* stop = MenuItem::create();
    stop->setContentSize(Size(40, 40));
    MenuItemToggle* toggle = MenuItemToggle::create({play, stop}, [&seen](Ref* sender) {
        seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
    });
    toggle->setUserObject(String::create("play/stop"));
    toggle->setPosition(100, 100);
    scene->addChild(Menu::create(toggle));
    EXPECT_EQ(toggle->getSelectedItem(), play);
    tap(100, 100);
    tap(100, 100);
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0}));
    toggle->setSelectedIndex(1);  // code sets it: no callback
    toggle->setSelectedIndex(7);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedItem(), stop);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(static_cast<String*>(toggle->getUserObject())->getString(), "play/stop");
}

TEST_F(WidgetsTest, ScrollOffsetsAreClamped) {
    ScrollView* scroll = ScrollView::create(Size(100, 100));
    scroll->setContentSize(Size(300, 250));
    scene->addChild(scroll);
    struct Case {
        Vec2 asked, got;
    } cases[] = {
        {{0, 0}, {0, 0}},     {{10, 10}, {0, 0}},         {{-500, -500}, {-200, -150}},
        {{-50, -20}, {-50, -20}}, {{-200, -150}, {-200, -150}},
    };
    for (const auto& c : cases) {
        scroll->setContentOffset(c.asked);
        EXPECT_EQ(scroll->getContentOffset(), c.got) << c.asked.x << "," << c.asked.y;
    }
    scroll->scrollToTop();
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -150));
    // A content lower than the view keeps its top at the view's top.
    scroll->setContentSize(Size(100, 40));
    scroll->setContentOffset(Vec2(0, -30));
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, 60));
    // An animated offset slides there.
    scroll->setContentSize(Size(100, 400));
    scroll->setContentOffset(Vec2(0, -300), true);
    host->step(5);
    EXPECT_GT(scroll->getContentOffset().y, -300);
    host->step(10);
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -300));
    // Scrolling switched off: drags do nothing.
    scroll->setScrollEnabled(false);
    drag(50, 50, 0, 80);
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -300));
    scroll->setScrollEnabled(true);
    drag(50, 50, 0, 80);
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -220));
}

TEST_F(WidgetsTest, ScrollViewsClipTheirContentToTheView) {
    ScrollView* scroll = ScrollView::create(Size(100, 100));
    scroll->setPosition(20, 20);
    scroll->setContentSize(Size(300, 250));
    scroll->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 300, 250));
    scene->addChild(scroll);
    host->step();
    // Pixels from the top-left of a 240-high window.
    EXPECT_EQ(host->pixelAt(70, 240 - 70).r, 255);   // inside the view
    EXPECT_EQ(host->pixelAt(200, 240 - 70).r, 0);    // beside it
    EXPECT_EQ(host->pixelAt(70, 240 - 180).r, 0);    // above it
}

TEST_F(WidgetsTest, ImageAndLabelItemsShowTheirState) {
    const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255}, grey[4] = {90, 90, 90, 255};
    auto sprite = [](const uint8_t* rgba) {
        Sprite* s = Sprite::createWithTexture(Texture::createWithRGBA(rgba, 1, 1));
        s->setTextureRect(Rect(0, 0, 1, 1));
        s->setScale(40);
        s->setContentSize(Size(40, 40));
        return s;
    };
    int taps = 0;
    MenuItemSprite* button = MenuItemSprite::create(sprite(red), sprite(green), sprite(grey), [&](Ref*) { ++taps; });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(40, 40));
    auto shown = [&] {
        for (Node* n : {button->getNormalImage(), button->getSelectedImage(), button->getDisabledImage()})
            if (n->isVisible()) return n;
        return static_cast<Node*>(nullptr);
    };
    EXPECT_EQ(shown(), button->getNormalImage());
    button->selected();
    EXPECT_EQ(shown(), button->getSelectedImage());
    button->unselected();
    button->setEnabled(false);
    EXPECT_EQ(shown(), button->getDisabledImage());
    button->activate();
    EXPECT_EQ(taps, 0);

    {
        ScopedLogCapture capture;
        EXPECT_EQ(MenuItemImage::create("no-such-picture.png", ""), nullptr);
    }

    MenuItemLabel* text = MenuItemLabel::create(Label::create("Start playing", Label::DEFAULT_FONT, 20));
    EXPECT_GT(text->getContentSize().width, 0);
    text->setEnabled(false);
    EXPECT_EQ(text->getLabel()->getColor(), Color3B(126, 126, 126));
    text->setEnabled(true);
    EXPECT_EQ(text->getLabel()->getColor(), Color3B::WHITE);
}
