// Action timing on exact frames, composition, tags and pausing, driven by the
// director's frame on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Core.h"
#include "engine/Director.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "SceneFixture.h"

using namespace engine;

namespace {

// Gives each test a bare node that is already in the running scene, because actions wait while
// their node is off screen.
class ActionsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // Frames until the node has no running action (at most `limit`).
    int framesUntilDone(int limit = 1000) {
        // The count is taken after each step, so the smallest result is 1, even for an action of
        // no length. An action that outlasts the limit gives -1, which no expected frame count
        // equals.
        for (int frame = 1; frame <= limit; ++frame) {
            host->step();
            if (node->getNumberOfRunningActions() == 0) return frame;
        }
        return -1;
    }
    Node* node = nullptr;
};

}  // namespace

TEST_F(ActionsTest, IntervalsEndOnExactFrames) {
    // Frames are seconds times 60: 0.8 s gives 48 and 0.05 s gives 3. A length of zero still needs
    // one frame, since an action does its work in a step and not in runAction.
    struct Case {
        double seconds;
        int frames;
    } cases[] = {{1.0, 60}, {0.8, 48}, {0.25, 15}, {1.0 / 60, 1}, {0.05, 3}, {2.5, 150}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        node->setPosition(0, 0);
        node->runAction(MoveTo::create(c.seconds, Vec2(120, -60)));
        EXPECT_EQ(framesUntilDone(), c.frames);
        EXPECT_EQ(node->getPosition(), Vec2(120, -60));
    }
}

TEST_F(ActionsTest, IntervalsInterpolateOnTheWay) {
    node->setPosition(0, 0);
    node->setScale(1);
    node->setOpacity(255);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(ScaleTo::create(1, 3));
    node->runAction(RotateBy::create(1, 90));
    node->runAction(FadeTo::create(1, 55));
    // Thirty of sixty frames is half way for all four actions: scale goes 1 + (3 - 1) / 2 = 2 and
    // opacity 255 - (255 - 55) / 2 = 155. They run side by side because each changes a different
    // property.
    host->step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_FLOAT_EQ(node->getRotation(), 45);
    EXPECT_EQ(node->getOpacity(), 155);
    host->step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->runAction(FadeOut::create(0.5));
    host->step(30);
    EXPECT_EQ(node->getOpacity(), 0);
    node->runAction(FadeIn::create(0.5));
    host->step(30);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionsTest, AnActionRunDuringAFrameStepsFromTheNextFrame) {
    std::vector<long long> calls;
    auto record = [&] { calls.push_back(Clock::instance().getFrameIndex()); };
    // Run from a scheduled update in frame F: the call comes in frame F + 1.
    long long scheduledIn = 0;
    // The callback notes the frame it ran in, so the check does not depend on which of the three
    // steps the timer fires in.
    Scheduler::instance().scheduleOnce(node, "later", [&](float) {
        scheduledIn = Clock::instance().getFrameIndex();
        node->runAction(CallFunc::create(record));
    }, 0);
    host->step(3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], scheduledIn + 1);
    // Run from inside an action's callback: also the next frame, not the same one.
    calls.clear();
    // The inner action is added while the manager is stepping the outer one. If it were stepped in
    // the same pass, the first host step would already record two calls.
    node->runAction(CallFunc::create([&] {
        record();
        node->runAction(CallFunc::create(record));
    }));
    host->step(1);
    EXPECT_EQ(calls.size(), 1u);
    host->step(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], calls[0] + 1);
}

TEST_F(ActionsTest, SequencesRunInstantMembersInTheFrameTheirPredecessorEnds) {
    std::vector<std::string> journal;
    // The journal is captured by reference and must outlive the actions; the text pointer is
    // copied, which is enough because string literals last for the whole program.
    auto mark = [&](const char* what) {
        return CallFunc::create([&journal, what] {
            journal.push_back(std::string(what) + "@" + std::to_string(Clock::instance().getFrameIndex()));
        });
    };
    long long start = Clock::instance().getFrameIndex();
    node->setPosition(0, 0);
    // Instant members cost no frame of their own: the delay ends at frame 48 (0.8 * 60), not 49,
    // and the move ends 30 frames later at 78. The last mark and the hiding share that same frame,
    // so the sequence is finished after exactly 78 steps.
    node->runAction(Sequence::create(mark("first"), DelayTime::create(0.8), mark("delayed"), MoveBy::create(0.5, Vec2(60, 0)),
                                     mark("moved"), Hide::create(), mark("hidden")));
    host->step(78);
    EXPECT_EQ(journal, (std::vector<std::string>{"first@" + std::to_string(start + 1),
                                                 "delayed@" + std::to_string(start + 48),
                                                 "moved@" + std::to_string(start + 78),
                                                 "hidden@" + std::to_string(start + 78)}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceMembersTakeTheirStartValuesWhenTheyStart) {
    node->setPosition(0, 0);
    // The MoveTo must read its start when its turn comes: from x = 10 it is at 5 half way, at
    // frame 45. Had it taken x = 0 when the sequence was created, it would not move at all. The
    // last MoveBy likewise starts from (0, 0) and ends at (0, 20).
    node->runAction(Sequence::create(MoveBy::create(0.5, Vec2(10, 0)), MoveTo::create(0.5, Vec2(0, 0)),
                                     MoveBy::create(0.5, Vec2(0, 20))));
    host->step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    host->step(15);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
    EXPECT_EQ(framesUntilDone(), 45);
    EXPECT_EQ(node->getPosition(), Vec2(0, 20));
}

TEST_F(ActionsTest, SpawnEndsWithItsLongestMember) {
    node->setPosition(0, 0);
    node->setOpacity(255);
    // The fade is done after 30 frames and the Show at once, but the spawn keeps running for the
    // move's full 60, so 30 frames remain after the first check.
    node->runAction(Spawn::create(MoveBy::create(1, Vec2(30, 0)), FadeOut::create(0.5), Show::create()));
    host->step(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    EXPECT_EQ(framesUntilDone(), 30);
}

TEST_F(ActionsTest, RepeatForeverKeepsExactRounds) {
    int ticks = 0;
    // One round is 15 frames, so 60 frames give 4 ticks and 600 give 40. A frame lost or gained at
    // the turn of each round would add up and change the second count.
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25), CallFunc::create([&] { ++ticks; }))));
    node->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    host->step(60);
    EXPECT_EQ(ticks, 4);
    host->step(60 * 9);
    EXPECT_EQ(ticks, 40);
    // Rotation is not wrapped at 360: ten rounds add up to 3600. The tolerance leaves room for
    // float rounding over the rounds.
    EXPECT_NEAR(node->getRotation(), 3600, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

TEST_F(ActionsTest, TagsStopAndPause) {
    Action* a = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    // runAction hands back the action it started, so the tag can be set afterwards and still be
    // found by the lookup.
    a->setTag(7);
    Action* b = node->runAction(MoveBy::create(1, Vec2(0, 10)));
    b->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // Off screen the actions wait; back on screen they go on.
    node->retain();
    // Passing false keeps the node's actions, which are paused and not stopped. The 30 frames
    // spent off screen do not count: after 30 more the one-second move is at 5 of 10.
    node->removeFromParentAndCleanup(false);
    host->step(30);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
    scene->addChild(node);
    node->release();
    host->step(30);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-4);

    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemoveSelfAndCallbacksWithRetainedTargets) {
    struct Target : Ref {
        bool init() { return true; }
        void fire() { ++calls; }
        void fireWith(Node* n) { sender = n; }
        int calls = 0;
        Node* sender = nullptr;
    };
    Target* target = make<Target>();
    RefPtr<Target> hold(target);
    // Draining the pool drops the reference it held, leaving only the handle's. From this baseline
    // of 1 the counts below show exactly what the actions hold.
    AutoreleasePool::current().clear();
    EXPECT_EQ(target->getReferenceCount(), 1u);
    // The handle keeps the child alive after RemoveSelf has taken it out of the scene, so its
    // parent can still be checked.
    RefPtr<Node> child = Node::create();
    scene->addChild(child);
    // The delay of 0.1 s ends in frame 6, and the call with the node and the removal follow in
    // that frame. The removal also ends the sequence, so the last call is never made.
    child->runAction(Sequence::create(CallFunc::create(target, &Target::fire), DelayTime::create(0.1),
                                      CallFunc::create(target, &Target::fireWith), RemoveSelf::create(),
                                      CallFunc::create(target, &Target::fire)));
    EXPECT_EQ(target->getReferenceCount(), 4u);  // one per call action
    host->step(6);
    EXPECT_EQ(target->calls, 1);  // the call after the removal does not run
    EXPECT_EQ(target->sender, child);
    EXPECT_EQ(child->getParent(), nullptr);
    // One more frame and a drain let go of the finished actions, and with them the three
    // references to the target.
    host->step(1);
    AutoreleasePool::current().clear();
    EXPECT_EQ(target->getReferenceCount(), 1u);
}

TEST_F(ActionsTest, ElasticEaseStartsAndEndsInPlace) {
    EXPECT_FLOAT_EQ(EaseElasticInOut::ease(0, 1), 0);
    EXPECT_FLOAT_EQ(EaseElasticInOut::ease(1, 1), 1);
    EXPECT_NEAR(EaseElasticInOut::ease(0.5f, 1), 0.5f, 1e-6);
    bool overshoots = false;
    // The smaller second argument makes the curve swing past its end value, while with 1 it passes
    // through 0.5 at the middle; that is why the move below is at 50 after 30 frames.
    for (int i = 1; i < 100; ++i) overshoots |= EaseElasticInOut::ease(i / 100.0f, 0.3f) > 1;
    EXPECT_TRUE(overshoots);

    node->setPosition(0, 100);
    node->runAction(EaseElasticInOut::create(MoveTo::create(1, Vec2(0, 0)), 1));
    host->step(30);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    EXPECT_EQ(framesUntilDone(), 30);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
}
