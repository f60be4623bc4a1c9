/*
 * Checks when reference-counted objects are freed, how the array and the dictionary hold and order
 * them, and what the log writes. The memory and container tests open their own AutoreleasePool,
 * which holds the first reference to whatever is created after it; clearing or leaving the pool
 * drops that reference. Probe counts its live instances, so a test can see the moment of freeing
 * and not just a reference count. The log tests read written lines back through a
 * ScopedLogCapture.
 */
#include <gtest/gtest.h>

#include "engine/Core.h"

#include <thread>

using namespace engine;

namespace {

// Counts live instances so tests can see when the pool really freed them.
struct Probe : Ref {
    // Shared by all tests in the file and expected to be back at 0 after each, so an instance
    // leaked by one test upsets the counts of the next.
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    bool init() { return true; }
    static Probe* create() { return make<Probe>(); }
};
int Probe::alive = 0;

struct Failing : Ref {
    bool init(bool ok) { return ok; }
};

}  // namespace

TEST(RefTest, PoolDrainFreesWhatNobodyRetained) {
    AutoreleasePool pool;
    Probe* kept = Probe::create();
    Probe::create();
    // Raises the count to 2, the pool's and this one. The drain takes it back to 1, while the
    // other probe had only the pool's reference and is freed.
    kept->retain();
    EXPECT_EQ(Probe::alive, 2);
    pool.clear();  // end of frame
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, ObjectsAutoreleasedDuringDrainWaitForTheNextOne) {
    AutoreleasePool pool;
    struct Chain : Ref {
        // Creates a probe while the pool is being drained. It lands in that same pool but must
        // outlive the current drain, so the first clear leaves one object and the second frees it.
        ~Chain() override { Probe::create(); }
    };
    (new Chain())->autorelease();
    pool.clear();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(pool.size(), 1u);
    pool.clear();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, InnermostPoolTakesTheObject) {
    AutoreleasePool outer;
    Probe* a = Probe::create();
    {
        // Leaving the block destroys this pool and its probe; a stays alive because it was
        // registered with the outer pool.
        AutoreleasePool inner;
        Probe::create();
        EXPECT_TRUE(outer.contains(a));
        EXPECT_EQ(inner.size(), 1u);
    }
    EXPECT_EQ(Probe::alive, 1);
    outer.clear();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, CreateReturnsNoneWhenInitFails) {
    AutoreleasePool pool;
    EXPECT_EQ(make<Failing>(false), nullptr);
    EXPECT_NE(make<Failing>(true), nullptr);
}

TEST(RefTest, RefPtrRetainsAndReleases) {
    AutoreleasePool pool;
    RefPtr<Probe> held;
    {
        held = Probe::create();
        RefPtr<Probe> copy = held;
        EXPECT_EQ(held->getReferenceCount(), 3u);  // pool + two handles
    }
    pool.clear();
    EXPECT_EQ(Probe::alive, 1);
    // The copy is gone with its block and the pool has been cleared, so this handle is the last
    // owner and resetting it frees the probe.
    held.reset();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, WorkerThreadHasItsOwnPool) {
    AutoreleasePool pool;
    std::size_t before = pool.size();
    std::thread worker([] {
        // Declared before the pool so that it is destroyed after it: the probe is still freed
        // while this thread counts as the engine's.
        ScopedMainThread engineHere;  // the engine's objects are this thread's while the test waits
        AutoreleasePool workerPool;
        Probe::create();
        EXPECT_EQ(workerPool.size(), 1u);
    });
    // The live count is a plain int, so it may be read here only once the worker has finished.
    worker.join();
    EXPECT_EQ(pool.size(), before);
    EXPECT_EQ(Probe::alive, 0);
}

TEST(ArrayTest, IdentitySemanticsAndEdits) {
    AutoreleasePool pool;
    Array* array = Array::create();
    Probe* a = Probe::create();
    Probe* b = Probe::create();
    Probe* c = Probe::create();
    array->addObject(a);
    array->addObject(b);
    array->addObject(a);
    EXPECT_EQ(array->indexOfObject(a), 0u);
    EXPECT_EQ(array->indexOfObject(c), Array::npos);
    // The pool holds one reference and the array one for each of the two places where a is stored.
    EXPECT_EQ(a->getReferenceCount(), 3u);
    array->removeObject(a);  // first occurrence only
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAt(0), b);
    array->insertObject(c, 0);
    // Removing the first a left b, a; with c put in front it is c, b, a, and this makes it c, b,
    // b. With that the array's last reference to a is gone and only the pool's remains.
    array->replaceObjectAt(2, b);
    EXPECT_EQ(array->objectAt(0), c);
    EXPECT_EQ(array->objectAt(2), b);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    array->removeLastObject();
    array->removeObjectAt(7);  // out of range does nothing
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAt(5), nullptr);
    array->removeAllObjects();
    EXPECT_TRUE(array->empty());
}

TEST(ArrayTest, IndexLoopToleratesRemovalDuringIteration) {
    AutoreleasePool pool;
    Array* array = Array::create();
    for (int i = 0; i < 5; ++i) array->addObject(Probe::create());
    int visited = 0;
    // The count is read anew on each pass. Removing index 0 at i = 1 leaves four objects, so the
    // loop ends after i = 3; the object that slid into index 1 is passed over.
    for (std::size_t i = 0; i < array->count(); ++i) {
        ++visited;
        if (i == 1) array->removeObjectAt(0);
    }
    EXPECT_EQ(visited, 4);
}

TEST(DictionaryTest, StoringKeepsInsertionOrderByTheRule) {
    struct Case {
        const char* name;
        // Steps: "+k:o" sets key k to object o (a, b or c); "-k" removes k.
        std::vector<std::string> steps;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"plain inserts keep order", {"+x:a", "+y:b", "+z:c"}, {"x", "y", "z"}},
        {"same object changes nothing", {"+x:a", "+y:b", "+x:a"}, {"x", "y"}},
        {"different object moves the key to the end", {"+x:a", "+y:b", "+x:c"}, {"y", "x"}},
        {"removal keeps the others' order", {"+x:a", "+y:b", "+z:c", "-y"}, {"x", "z"}},
        {"re-adding a removed key appends it", {"+x:a", "+y:b", "-x", "+x:a"}, {"y", "x"}},
        {"removing a missing key does nothing", {"+x:a", "-q"}, {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One pool for each case, so the dictionary and its probes are freed before the next case
        // begins and the live count is 0 at the end.
        AutoreleasePool pool;
        Probe* objects[3] = {Probe::create(), Probe::create(), Probe::create()};
        Dictionary* dict = Dictionary::create();
        for (const auto& step : c.steps) {
            if (step[0] == '+') {
                // For "+x:c" the key is the single character at index 1, and the letter at index 3
                // picks the object: 'c' - 'a' = 2.
                dict->setObject(objects[step[3] - 'a'], step.substr(1, 1));
            } else {
                dict->removeObjectForKey(step.substr(1));
            }
        }
        EXPECT_EQ(dict->allKeys(), c.order);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(DictionaryTest, RetainsValuesAndIsDerivable) {
    struct Counting : Dictionary {
        int sets = 0;
        // Overriding the setter lets a derived class see each store; it must pass the call on, or
        // nothing would be kept.
        void setObject(Ref* object, const std::string& key) override {
            ++sets;
            Dictionary::setObject(object, key);
        }
    };
    AutoreleasePool pool;
    Counting* dict = make<Counting>();
    Probe* p = Probe::create();
    dict->setObject(p, "k");
    EXPECT_EQ(dict->sets, 1);
    EXPECT_EQ(p->getReferenceCount(), 2u);
    EXPECT_EQ(dict->get<Probe>("k"), p);
    EXPECT_EQ(dict->keyForObject(p), "k");
    EXPECT_EQ(dict->objectForKey("none"), nullptr);
    dict->removeObjectForKey("k");
    EXPECT_EQ(p->getReferenceCount(), 1u);
}

TEST(LogTest, CaptureAndAssertionsNeverAbort) {
    ScopedLogCapture capture;
    log("not found: %s", "ghost");
    // A logged assertion; ENGINE_ASSERT logs the same way but aborts in the
    // checked build (MainThreadTest).
    logAssert(__FILE__, __func__, __LINE__, "1 + 1 == 3", "arithmetic");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], "not found: ghost");
    EXPECT_TRUE(capture.contains("arithmetic"));
    EXPECT_TRUE(capture.contains("CoreTest.cpp"));
    // A long message must come through whole and not be cut to the size of a fixed buffer.
    std::string longText(3000, 'x');
    log("%s", longText.c_str());
    EXPECT_EQ(capture.lines().back().size(), 3000u);
}

TEST(LogTest, RepeatedLinesAreWrittenOnceAndCountedAtTheRunsEnd) {
    ScopedLogCapture capture;
    // Repeats are recognised by the first argument and not by the finished text, so only actor 0's
    // line is written although all five differ.
    for (int i = 0; i < 5; ++i) logRepeated("limit reached", "limit reached by actor %d", i);
    logRepeated("other", "another kind %s", "once");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"limit reached by actor 0", "another kind once"}));
    // This empties the captured lines only; the counts of the run stay until endRepeatedLogs
    // reports and resets them.
    capture.clear();
    endRepeatedLogs();
    // A kind seen once has nothing to add.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"limit reached: 5 times in this run"});
    capture.clear();
    // The next run starts afresh.
    logRepeated("limit reached", "limit reached by actor %d", 9);
    endRepeatedLogs();
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"limit reached by actor 9"});
}
