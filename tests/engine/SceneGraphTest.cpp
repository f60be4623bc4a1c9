// Node order, tags, lifecycle and pausing, conversions, and the director's frame.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/ActionStepper.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/ResourcePaths.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Gives each test a fresh director and a headless host. The director, the autorelease pool and the
// scheduler are shared by the whole process, so whatever a test leaves in them has to be cleared
// before the next one.
class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        // Window height and design height are both 768, so design units and window pixels coincide
        // unless a test changes them.
        host = std::make_unique<HeadlessHost>(1024, 768, 768);
    }
    void TearDown() override {
        // Probes still on screen write to the journal through a plain pointer when their scene is
        // torn down, so the reset happens while the fixture's members are alive.
        Director::instance().reset();
        AutoreleasePool::current().clear();
        Scheduler::instance().unscheduleAll();
    }
    // Returns a scene that is already running: runWithScene only queues it, and the step makes the
    // switch. That frame is over on return, so tests that count ticks or draws start from zero
    // afterwards.
    Scene* startScene() {
        Scene* scene = Scene::create();
        Director::instance().runWithScene(scene);
        host->step();
        return scene;
    }
    std::vector<std::string> journal;  // outlives the scenes torn down in TearDown
    std::unique_ptr<HeadlessHost> host;
};

// Lists the tags in the order of getChildren, so an expected child order can be written as plain
// numbers.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}

// Records lifecycle calls and per-frame ticks.
struct Probe : Node {
    // The journal is borrowed and must outlive the probe. It has to be set before the probe enters
    // a scene, because the hooks use it without a null check.
    static Probe* create(std::vector<std::string>* journal, const std::string& name) {
        Probe* p = make<Probe>();
        p->journal = journal;
        p->name = name;
        return p;
    }
    void onEnter() override {
        // Written before the call to Node, which passes the event on to the children, so a
        // parent's line comes before those of its children. The other two hooks keep the same
        // order.
        journal->push_back(name + ":enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal->push_back(name + ":shown");
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        journal->push_back(name + ":exit");
        Node::onExit();
    }
    // Counts frames only after scheduleUpdate has been called, while draw needs no scheduling,
    // just a visible node in the running scene.
    void update(float) override { ++ticks; }
    void draw() override { ++draws; }
    std::vector<std::string>* journal = nullptr;
    std::string name;
    int ticks = 0, draws = 0;
};

}  // namespace

TEST_F(GraphTest, ChildrenAreOrderedByZThenArrivalAndReorderingGoesLast) {
    Node* parent = Node::create();
    struct Case { int z, tag; };
    // Sorted by z this gives tags 2 and 5 at -1, tag 4 at 0, and tags 1 and 3 at 5; equal z keeps
    // the order of adding.
    for (Case c : {Case{5, 1}, Case{-1, 2}, Case{5, 3}, Case{0, 4}, Case{-1, 5}}) {
        Node* n = Node::create();
        parent->addChild(n, c.z, c.tag);
    }
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 1, 3}));
    // Re-setting z (even to the same value) moves the node after its equal-z siblings.
    parent->getChildByTag(1)->setZOrder(5);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 3, 1}));
    // Tag 2 goes from z -1 to 0 and lands behind tag 4, which was there first.
    parent->reorderChild(parent->getChildByTag(2), 0);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{5, 4, 2, 3, 1}));
    EXPECT_EQ(parent->getChildByTag(3)->getZOrder(), 5);
}

TEST_F(GraphTest, TagsFindAndRemoveChildren) {
    Node* parent = Node::create();
    Node* dialog = Node::create();
    // The value is too large for a positive 32-bit int, so the cast gives the negative tag
    // -1412567278; lookup and removal must work with it too.
    const int DIALOG_TAG = static_cast<int>(0xabcdef12u);
    parent->addChild(Node::create(), 0, 7);
    parent->addChild(dialog, 10, DIALOG_TAG);
    EXPECT_EQ(parent->getChildByTag(DIALOG_TAG), dialog);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    // Removal gives up the parent's reference, so the test holds its own while it still reads the
    // dialog's parent.
    dialog->retain();
    parent->removeChildByTag(DIALOG_TAG);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    dialog->release();
    {
        ScopedLogCapture capture;
        parent->removeChildByTag(1234);  // logs, changes nothing
        EXPECT_EQ(parent->getChildrenCount(), 1u);
    }
    {
        ScopedLogCapture capture;
        parent->addChild(parent);  // refused: no cycles
        Node* kid = Node::create();
        parent->addChild(kid, 0, 8);
        // The parent is already above kid, so this would close a loop through two nodes. Both ends
        // are checked below: the parent gains no parent and kid gains no child.
        kid->addChild(parent);
        EXPECT_EQ(parent->getParent(), nullptr);
        EXPECT_EQ(kid->getChildrenCount(), 0u);
        // Leaves the child with tag 7 alone, so a count of 1 after the next call shows it was
        // neither added twice nor dropped.
        parent->removeChild(kid);
        parent->addChild(parent->getChildByTag(7));  // refused: already a child
        EXPECT_EQ(parent->getChildrenCount(), 1u);
    }
    parent->getChildByTag(7)->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->addChild(Node::create());
    parent->addChild(Node::create());
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(GraphTest, UserObjectIsRetained) {
    Node* node = Node::create();
    Node* payload = Node::create();
    // Later counts are compared with this one, so the test does not depend on how many references
    // create() leaves on a new node.
    unsigned before = payload->getReferenceCount();
    node->setUserObject(payload);
    EXPECT_EQ(payload->getReferenceCount(), before + 1);
    node->setUserObject(nullptr);
    EXPECT_EQ(payload->getReferenceCount(), before);
}

TEST_F(GraphTest, TransformsAndConversions) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    // With the position above, a point p in the parent's space lies at (100, 50) + 2p in the
    // world.
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise: +x of the node points down on screen
    parent->addChild(child);

    // Bounding box in the parent's space: 20 × 40 around (10, 10).
    Rect box = child->boundingBox();
    // The centre anchor puts the middle of the box at the position (10, 10). After the quarter
    // turn x spans 10 ± 10 and y spans 10 ± 20, so the minimums are 0 and -10; the parent's scale
    // plays no part.
    EXPECT_NEAR(box.getMinX(), 0, 1e-4);
    EXPECT_NEAR(box.getMinY(), -10, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);

    // The node's right-middle point (40, 10) is 20 below its centre, times the parent's scale.
    Vec2 w = child->convertToWorldSpace(Vec2(40, 10));
    // Seen from the anchor at (20, 10), the point is 20 to the right; the clockwise turn makes
    // that 20 down, which is (10, -10) in the parent and (120, 30) in the world.
    EXPECT_NEAR(w.x, 100 + 2 * 10, 1e-3);
    EXPECT_NEAR(w.y, 50 + 2 * (10 - 20), 1e-3);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // Only the round trip is checked: (3, 4) has to come back unchanged.
    Vec2 ar = child->convertToNodeSpaceAR(child->convertToWorldSpaceAR(Vec2(3, 4)));
    EXPECT_NEAR(ar.x, 3, 1e-3);
    EXPECT_NEAR(ar.y, 4, 1e-3);
}

TEST_F(GraphTest, LifecycleHooksFollowTheRunningScene) {
    Scene* scene = startScene();
    Probe* a = Probe::create(&journal, "a");
    Probe* b = Probe::create(&journal, "b");
    a->addChild(b);
    EXPECT_TRUE(journal.empty());  // not in the running scene yet
    scene->addChild(a);
    // Adding the parent brings in the whole subtree at once, with no frame in between. Every node
    // has entered before the first one is told that it is shown.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:enter", "b:enter", "a:shown", "b:shown"}));
    EXPECT_TRUE(b->isRunning());
    journal.clear();
    a->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:exit", "b:exit"}));
    EXPECT_FALSE(b->isRunning());
}

TEST_F(GraphTest, UpdatesAndTimersRunOnlyInTheRunningScene) {
    Scene* first = startScene();
    // The RefPtr keeps the probe alive while no parent holds it, both before it is added and
    // between its removal and the second adding.
    RefPtr<Probe> p = Probe::create(&journal, "p");
    p->scheduleUpdate();  // scheduled while off screen: paused
    int timer = 0;
    // An interval of 0 fires once a frame, so the timer can be compared directly with the ticks.
    p->schedule("t", [&](float) { ++timer; }, 0);
    host->step(3);
    EXPECT_EQ(p->ticks, 0);
    EXPECT_EQ(timer, 0);

    first->addChild(p);
    host->step(3);
    // Exactly 3: the frames that passed while the probe was off screen are not made up for.
    EXPECT_EQ(p->ticks, 3);
    EXPECT_EQ(timer, 3);

    // Another scene pushed on top: the first leaves the screen and stops ticking.
    Director::instance().pushScene(Scene::create());
    host->step(3);
    EXPECT_EQ(p->ticks, 4);  // the switch happens after the updates of its frame
    EXPECT_FALSE(p->isRunning());
    Director::instance().popScene();
    host->step(2);
    EXPECT_TRUE(p->isRunning());
    // The pop also takes effect after the updates of its frame, so only the second of these two
    // frames ticks the probe: 4 + 1 = 5.
    EXPECT_EQ(p->ticks, 5);

    // Removing with clean-up stops everything for good.
    p->removeFromParentAndCleanup(true);
    // Being back in the running scene does not restart the updates: clean-up dropped the schedule
    // instead of pausing it, so the probe would need a new scheduleUpdate.
    first->addChild(p);
    host->step(2);
    EXPECT_EQ(p->ticks, 5);
}

TEST_F(GraphTest, SceneStackRunsReplacesPushesAndPops) {
    Director& d = Director::instance();
    Scene* a = Scene::create();
    d.runWithScene(a);
    EXPECT_EQ(d.getRunningScene(), nullptr);  // switched in the first frame
    host->step();
    EXPECT_EQ(d.getRunningScene(), a);
    Scene* b = Scene::create();
    d.pushScene(b);
    host->step();
    EXPECT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(d.getSceneCount(), 2u);
    Scene* c = Scene::create();
    // Replacing swaps only the top of the stack, so the count stays 2 and the first scene is still
    // below for the pop to uncover.
    d.replaceScene(c);
    host->step();
    EXPECT_EQ(d.getRunningScene(), c);
    EXPECT_EQ(d.getSceneCount(), 2u);
    d.popScene();
    host->step();
    EXPECT_EQ(d.getRunningScene(), a);
    d.popScene();  // the last one: the director ends
    host->step();
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_FALSE(d.isAnimating());
}

TEST_F(GraphTest, DesignSizeFollowsTheWindowShape) {
    Director& d = Director::instance();
    d.setWindowSize(1280, 720);
    d.setDesignHeight(640);
    // The design height is fixed and the width follows the window's shape: 1280 × 640 / 720 is
    // about 1137.8, and the content scale is 720 / 640 = 1.125.
    EXPECT_NEAR(d.getWinSize().width, 1280 * 640.0 / 720, 1e-3);
    EXPECT_EQ(d.getWinSize().height, 640);
    EXPECT_NEAR(d.getContentScale(), 720.0 / 640, 1e-6);
    // A design height above the window's 720 pixels is allowed; it changes the design space and
    // leaves the window size alone.
    d.setDesignHeight(768);
    EXPECT_EQ(d.getWinSize().height, 768);
    EXPECT_EQ(d.getWindowSizeInPixels(), Size(1280, 720));
}

namespace {

// Takes both of the director's seams, input and actions, and writes them to the list the scenes
// use, so one sequence shows the order between them. The list is borrowed and must outlive this
// object.
struct Journal : InputSink, ActionStepper {
    std::vector<std::string>* out;
    explicit Journal(std::vector<std::string>* o) : out(o) {}
    void dispatchInput(const std::vector<InputEvent>& events) override {
        for (const auto& e : events) {
            // A touch is written as id, phase number and whole coordinates, so touch 1 going down
            // at (10, 20) gives "touch1:0@10,20".
            if (e.kind == InputEvent::Kind::TOUCH)
                out->push_back("touch" + std::to_string(e.touch.id) + ":" + std::to_string(int(e.touch.phase)) + "@" +
                               std::to_string(int(e.touch.x)) + "," + std::to_string(int(e.touch.y)));
            else if (e.kind == InputEvent::Kind::KEY)
                out->push_back(e.key.key == KeyCode::BACK ? "back" : "menu");
            else if (e.kind == InputEvent::Kind::TEXT)
                out->push_back(e.text.isReturn ? "return" : "text:" + e.text.text);
            else
                out->push_back("tilt");
        }
    }
    void update(float) override { out->push_back("actions"); }
    // The interface demands these, but the test starts no actions, so only the update above has to
    // leave a trace.
    void addAction(Action*, Node*, bool) override {}
    void removeAction(Action*) override {}
    void removeActionByTag(int, Node*) override {}
    void removeAllActionsFromTarget(Node*) override {}
    Action* getActionByTag(int, Node*) const override { return nullptr; }
    std::size_t getNumberOfRunningActionsInTarget(const Node*) const override { return 0; }
    void pauseTarget(Node*) override {}
    void resumeTarget(Node*) override {}
};

// Marks its update, its entry and its drawing in the shared list. The list must be set before the
// scene is handed to the director, because no hook checks for null.
struct OrderScene : Scene {
    std::vector<std::string>* out = nullptr;
    void update(float) override { out->push_back("update"); }
    void onEnter() override {
        Scene::onEnter();
        // The director enters a scene while it switches, so this line shows where in the frame the
        // switch takes place.
        out->push_back("switch");
    }
    void draw() override { out->push_back("draw"); }
};

}  // namespace

TEST_F(GraphTest, FrameRunsInputActionsUpdatesSwitchDrawInOrder) {
    std::vector<std::string>& out = journal;
    Journal seams(&out);
    Director& d = Director::instance();
    d.setInputSink(&seams);
    d.setActionStepper(&seams);
    for (FramePhase slot : {FramePhase::REPLY, FramePhase::PROGRAM}) {
        // The slot is captured by value because the loop variable is gone by the time the director
        // calls the function.
        d.setFrameSlot(slot, [&out, &d, slot](float) {
            EXPECT_EQ(d.getCurrentPhase(), slot);
            out.push_back(framePhaseName(slot));
        });
    }
    OrderScene* first = make<OrderScene>();
    first->out = &out;
    d.runWithScene(first);
    host->step();
    first->scheduleUpdate();
    OrderScene* second = make<OrderScene>();
    second->out = &out;
    // The second scene is off screen, so its update stays paused. The one "update" in the checked
    // frame therefore comes from the first scene, and the "switch" and "draw" after it from the
    // second.
    second->scheduleUpdate();
    // Drops what the first scene's opening frame wrote, so the list holds the checked frame alone.
    out.clear();

    host->touchDown(1, 10, 20);
    host->keyBack();
    host->typeText("hi");
    host->typeReturn();
    d.runOnMainThread([&] { out.push_back("main"); });
    d.replaceScene(second);
    EXPECT_TRUE(out.empty());  // nothing is delivered before the frame
    host->step();
    EXPECT_EQ(out, (std::vector<std::string>{"touch1:0@10,20", "back", "text:hi", "return", "main", "reply", "actions",
                                             "program", "update", "switch", "draw"}));

    // Paused: the reply and the drawing go on; actions, the program and the
    // updates wait.
    out.clear();
    d.pause();
    host->step();
    d.resume();
    EXPECT_EQ(out, (std::vector<std::string>{"reply", "draw"}));
    // The phase keeps its last value after the frame has ended, so only isInFrame tells whether a
    // frame is running.
    EXPECT_EQ(d.getCurrentPhase(), FramePhase::RELEASE);
    EXPECT_FALSE(d.isInFrame());

    // The engine's own phases are no slots.
    d.setFrameSlot(FramePhase::DRAW, [&out](float) { out.push_back("mine"); });
    EXPECT_FALSE(d.hasFrameSlot(FramePhase::DRAW));
    // The slot functions refer to this test's journal, so they are taken out before the test ends.
    d.setFrameSlot(FramePhase::REPLY, nullptr);
    d.setFrameSlot(FramePhase::PROGRAM, nullptr);
    Director::instance().reset();  // before the seams go
}

TEST_F(GraphTest, RunOnMainThreadTakesWorkFromOtherThreads) {
    int done = 0;
    std::thread worker([&] {
        // The worker only queues the jobs; they run on the main thread in the frame that
        // startScene steps. The counter needs no lock, since the worker has been joined by then.
        for (int i = 0; i < 10; ++i) Director::instance().runOnMainThread([&] { ++done; });
    });
    worker.join();
    startScene();
    EXPECT_EQ(done, 10);
}

TEST_F(GraphTest, DrawsRunEveryFrameEvenWithoutPainting) {
    Scene* scene = startScene();
    Probe* p = Probe::create(&journal, "p");
    Probe* hidden = Probe::create(&journal, "h");
    hidden->setVisible(false);
    scene->addChild(p);
    scene->addChild(hidden);
    Director::instance().setPaintingEnabled(false);
    host->step(4);
    // Switching painting off does not skip the draw calls: four frames give four draws, so code
    // that relies on draw() keeps running. A node that is not visible gets none.
    EXPECT_EQ(p->draws, 4);
    EXPECT_EQ(hidden->draws, 0);
}

TEST_F(GraphTest, OpacityAndColourCascadeWhereAsked) {
    Scene* scene = startScene();
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    Node* child = Node::create();
    child->setOpacity(128);
    parent->addChild(child);
    scene->addChild(parent);
    host->step();
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascading asked
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    host->step();
    // The cascade multiplies the two opacities: 128 × 128 / 255 is about 64.25, shown as 64. The
    // flags are set on the parent and act on its children.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(GraphTest, PlayerSearchPathsResolveUnderTheResourceRoot) {
    std::string root = FileUtils::instance().getWritablePath() + "res/";
    std::string support = FileUtils::instance().getWritablePath() + "support/";
    std::vector<std::string> saved = FileUtils::instance().getSearchPaths();
    std::string savedRoot = FileUtils::instance().getResourceRoot();
    // Parents come before their subfolders because mkdir creates a single level. A folder that
    // already exists does no harm, as the result is not checked.
    for (const char* dir : {"res", "res/player", "res/player/hd", "res/player/common", "support"})
        mkdir((FileUtils::instance().getWritablePath() + dir).c_str(), 0755);
    // The files can stay empty, since the lookup is only asked where a name exists.
    auto put = [](const std::string& path) { std::FILE* f = std::fopen(path.c_str(), "w"); if (f) std::fclose(f); };
    put(root + "player/hd/a.png");
    put(root + "player/common/a.png");
    put(root + "player/common/b.png");
    put(support + "c.png");
    setupPlayerSearchPaths(root, support);
    // The player entries are relative and are looked up under the resource root; the support
    // folder lies outside it, so it is listed by its full path and tried last.
    EXPECT_EQ(FileUtils::instance().getSearchPaths(),
              (std::vector<std::string>{"player", "player/hd", "player/common", support}));
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("a.png"), root + "player/hd/a.png");
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("b.png"), root + "player/common/b.png");
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("c.png"), support + "c.png");
    EXPECT_FALSE(defaultResourceRoot().empty());
    // The fixture's TearDown does not touch FileUtils, so the root and the paths are put back here
    // for later tests.
    FileUtils::instance().setResourceRoot(savedRoot);
    FileUtils::instance().setSearchPaths(saved);
}

TEST_F(GraphTest, RunStepsWholeFramesOfEngineTime) {
    Scene* scene = startScene();
    int ticks = 0;
    scene->schedule("tick", [&](float) { ++ticks; });
    host->run(0.5);
    // Half a second at 60 frames a second is 30 frames, and the timer fires once in each.
    EXPECT_EQ(ticks, 30);
    EXPECT_NEAR(Director::instance().getDeltaTime(), 1.0 / 60, 1e-6);
    Director::instance().stopAnimation();
    host->step(5);  // a stopped loop runs no frame
    EXPECT_EQ(ticks, 30);
    Director::instance().startAnimation();
    host->step();
    // One more tick and not six: the five steps taken while the loop was stopped are not caught
    // up.
    EXPECT_EQ(ticks, 31);
}
