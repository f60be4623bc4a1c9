/*
 * Feeds made-up touches to the touch dispatcher and checks which delegates hear them, and in what
 * order. Delegates are asked from the lowest priority number up; the value returned by touchBegan
 * decides whether a delegate hears the rest of that touch, and a claimer registered as swallowing
 * hides it from those after it. Most delegates append to one shared call list, which is compared
 * with the expected sequence. The dispatcher is a single shared instance, so each test has to
 * leave it without delegates or active touches.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/Touch.h"

using namespace engine;

namespace {

// One list for all delegates, so it shows the order between them as well as the calls each
// received.
std::vector<std::string> g_calls;

// Records every call as "name:phase:id"; claims when `claims` says so.
struct Recorder : TouchDelegate {
    explicit Recorder(std::string n, bool c = true) : name(std::move(n)), claims(c) {}
    bool touchBegan(Touch* t) override {
        g_calls.push_back(name + ":began:" + std::to_string(t->getId()));
        // The call is logged before the hook runs, so it is recorded even when the hook
        // unregisters this delegate. The claims member is read after the hook, so the object has
        // to outlive it.
        if (onBegan) onBegan(t);
        return claims;
    }
    void touchMoved(Touch* t) override { g_calls.push_back(name + ":moved:" + std::to_string(t->getId())); }
    void touchEnded(Touch* t) override { g_calls.push_back(name + ":ended:" + std::to_string(t->getId())); }
    void touchCancelled(Touch* t) override { g_calls.push_back(name + ":cancelled:" + std::to_string(t->getId())); }
    std::string name;
    bool claims;
    // Optional hook that lets a test change registrations in the middle of a dispatch.
    std::function<void(Touch*)> onBegan;
};

// A recorder that is also reference counted, for checking that the dispatcher holds such
// delegates.
struct RefRecorder : Ref, Recorder {
    RefRecorder() : Recorder("ref") {}
    bool init() { return true; }
};

class TouchDispatchTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override {
        // The delegates were locals of the test: drop them before the touches.
        d.removeAllDelegates();
        // Several tests press without lifting, and those touches would otherwise still be down in
        // the next test.
        d.cancelAllTouches();
    }
    TouchDispatcher& d = TouchDispatcher::instance();
    using Calls = std::vector<std::string>;
};

}  // namespace

TEST_F(TouchDispatchTest, PriorityAndSwallowing) {
    // The table: who is served, by priority, and whether a claimer hides the touch.
    struct Case {
        const char* what;
        bool maskSwallows;
        bool maskClaims;
        Calls expected;
    } cases[] = {
        {"swallowing mask hides the touch", true, true, {"dialog:began:0", "mask:began:0", "dialog:ended:0", "mask:ended:0"}},
        {"non-swallowing claimer passes it on", false, true,
         {"dialog:began:0", "mask:began:0", "actors:began:0", "dialog:ended:0", "mask:ended:0", "actors:ended:0"}},
        {"a refusal passes it on", true, false,
         {"dialog:began:0", "mask:began:0", "actors:began:0", "dialog:ended:0", "actors:ended:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_calls.clear();
        // Registered in the reverse of the order they are served, so the expected lists can only
        // come from the priorities.
        Recorder actors("actors"), mask("mask", c.maskClaims), dialog("dialog", true);
        d.addTargetedDelegate(&actors, TouchDispatcher::ACTORS_PRIORITY, true);
        d.addTargetedDelegate(&mask, TouchDispatcher::MASK_PRIORITY, c.maskSwallows);
        // The dialog claims without swallowing, so the mask is asked in every case.
        d.addTargetedDelegate(&dialog, TouchDispatcher::DIALOG_MENU_PRIORITY, false);
        d.touchDown(0, 10, 10);
        d.touchUp(0, 10, 10);
        EXPECT_EQ(g_calls, c.expected);
        // The recorders end with this pass of the loop, so they must be unregistered before then.
        d.removeAllDelegates();
    }
}

TEST_F(TouchDispatchTest, EqualPriorityServesTheLaterRegistrationFirst) {
    Recorder first("first"), second("second"), third("third");
    d.addTargetedDelegate(&first, -138, true);
    d.addTargetedDelegate(&second, -138, true);
    d.addTargetedDelegate(&third, -137, true);
    // The refusal lets the touch go on to "first", which claims and swallows it. That is why
    // "third", one priority step later, is not asked.
    second.claims = false;
    d.touchDown(3, 0, 0);
    EXPECT_EQ(g_calls, (Calls{"second:began:3", "first:began:3"}));
    // A priority change moves the delegate, keeping its registration age.
    g_calls.clear();
    d.setPriority(-200, &third);
    EXPECT_EQ(d.getPriority(&third), -200);
    // At -200 the third delegate comes before both others and swallows the touch, so its call is
    // the only one.
    d.touchDown(4, 0, 0);
    EXPECT_EQ(g_calls, (Calls{"third:began:4"}));
}

TEST_F(TouchDispatchTest, OnlyClaimersHearMovesAndEnds) {
    Recorder a("a", false), b("b");
    d.addTargetedDelegate(&a, 0, false);
    d.addTargetedDelegate(&b, 5, false);
    d.touchDown(1, 1, 2);
    d.touchMove(1, 3, 4);
    d.touchCancel(1);
    d.touchMove(1, 5, 6);  // no longer down: nobody hears it
    // The refusing delegate is asked once and then left out. A cancel ends the touch, so the move
    // after it reaches nobody.
    EXPECT_EQ(g_calls, (Calls{"a:began:1", "b:began:1", "b:moved:1", "b:cancelled:1"}));
}

TEST_F(TouchDispatchTest, TouchesCarryTheirLocations) {
    struct Spy : TouchDelegate {
        bool touchBegan(Touch*) override { return true; }
        // The touch is retained so that it can be examined after touchUp returns; the release at
        // the end of the test balances this.
        void touchEnded(Touch* t) override { last = t; t->retain(); }
        Touch* last = nullptr;
    } spy;
    d.addTargetedDelegate(&spy, 0, true);
    d.touchDown(7, 10, 20);
    d.touchMove(7, 15, 25);
    d.touchUp(7, 30, 40);
    ASSERT_NE(spy.last, nullptr);
    EXPECT_EQ(spy.last->getId(), 7);
    EXPECT_FLOAT_EQ(spy.last->getStartLocation().x, 10);
    // The previous location is that of the move, (15, 25), not of the press, which stays available
    // as the start location.
    EXPECT_FLOAT_EQ(spy.last->getPreviousLocation().y, 25);
    EXPECT_FLOAT_EQ(spy.last->getLocation().x, 30);
    spy.last->release();
}

TEST_F(TouchDispatchTest, SeveralTouchesAtOnce) {
    // Each claims only touches on its half of the window.
    struct Half : TouchDelegate {
        Half(const char* n, bool l) : name(n), leftHalf(l) {}
        bool touchBegan(Touch* t) override {
            // True when the side touched is the side wanted: x = 150 makes the comparison false,
            // which equals leftHalf only for the right delegate.
            bool mine = (t->getLocation().x < 100) == leftHalf;
            if (mine) g_calls.push_back(name + ":began:" + std::to_string(t->getId()));
            return mine;
        }
        void touchEnded(Touch* t) override { g_calls.push_back(name + ":ended:" + std::to_string(t->getId())); }
        std::string name;
        bool leftHalf;
    } l("left", true), r("right", false);
    // With equal priorities the right delegate, registered later, is asked first. It refuses touch
    // 0, which then reaches the left one; refusals are not logged.
    d.addTargetedDelegate(&l, 0, true);
    d.addTargetedDelegate(&r, 0, true);
    d.touchDown(0, 10, 0);
    d.touchDown(1, 150, 0);
    // Both touches are down together, each with its own claimer, and lifting one leaves the other
    // active.
    EXPECT_EQ(d.getActiveTouches().size(), 2u);
    d.touchUp(0, 10, 0);
    d.touchUp(1, 150, 0);
    EXPECT_EQ(g_calls, (Calls{"left:began:0", "right:began:1", "left:ended:0", "right:ended:1"}));
    EXPECT_TRUE(d.getActiveTouches().empty());
}

TEST_F(TouchDispatchTest, EditsDuringDispatchTakeEffectAfterIt) {
    Recorder top("top", false), late("late"), gone("gone", false);
    d.addTargetedDelegate(&top, -10, false);
    d.addTargetedDelegate(&gone, 0, false);
    // isRegistered reflects the edits at once, while the dispatch in progress keeps serving the
    // delegates it started with.
    top.onBegan = [&](Touch*) {
        d.addTargetedDelegate(&late, -20, true);  // would come first, but only from the next touch on
        d.removeDelegate(&gone);                  // still served in this dispatch
        EXPECT_TRUE(d.isRegistered(&late));
        EXPECT_FALSE(d.isRegistered(&gone));
    };
    d.touchDown(0, 0, 0);
    EXPECT_EQ(g_calls, (Calls{"top:began:0", "gone:began:0"}));
    // Removes the hook so that a later touch cannot repeat the edits.
    top.onBegan = nullptr;
    g_calls.clear();
    d.touchDown(1, 0, 0);
    // "late" now comes first at -20 and swallows the touch, so "top" is not asked, and "gone" is
    // no longer registered.
    EXPECT_EQ(g_calls, (Calls{"late:began:1"}));
}

TEST_F(TouchDispatchTest, RefDelegatesAreHeldWhileRegistered) {
    RefRecorder* r = make<RefRecorder>();
    r->retain();  // ours, beside the pool's
    // Clearing the pool drops its reference and leaves only the test's own, so the counts below
    // show exactly what registration adds.
    AutoreleasePool::current().clear();
    EXPECT_EQ(r->getReferenceCount(), 1u);
    d.addTargetedDelegate(r, 0, true);
    EXPECT_EQ(r->getReferenceCount(), 2u);
    d.addTargetedDelegate(r, 0, true);  // a second registration is ignored
    EXPECT_EQ(r->getReferenceCount(), 2u);
    // Removing itself while handling a touch does not destroy it mid-call.
    r->onBegan = [r, this](Touch*) { d.removeDelegate(r); r->release(); };
    // The hook unregisters the delegate and then gives up the test's own reference while
    // touchBegan is still running. The dispatcher has to keep the object alive until that call
    // returns.
    d.touchDown(0, 0, 0);
    // The test no longer owns a reference, so r must not be dereferenced from here on.
    EXPECT_FALSE(d.isRegistered(r));
    EXPECT_EQ(g_calls, (Calls{"ref:began:0"}));
}
