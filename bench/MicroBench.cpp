// The small pieces every step is made of: value conversions and text forms,
// literal normalisation, one step dispatch, variable set and read, a command
// reading a variable, list item and add. Each benchmark runs one operation
// per iteration.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Core.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Utils.h"
#include "runtime/Watcher.h"

using namespace runtime;

namespace {

Label* literal(const char* text) { return Label::create(BlockValue::createString(text)); }

// The socket count is set even for an empty list, which gives a label with no sockets, as the
// variable readers below use. The name is optional and says which variable to read.
Label* reporter(const char* step, std::initializer_list<Label*> sockets, const char* name = nullptr) {
    Label* l = Label::create(step);
    if (name) l->setName(name);
    l->setNumSockets(static_cast<int>(sockets.size()));
    int i = 0;
    for (Label* s : sockets) l->setSocketAt(i++, s);
    return l;
}

// Frees what the operations autoreleased now and then, as the frame loop does.
void drainEvery(int& n) {
    // The counter belongs to the caller, so each benchmark has its own rhythm. Clearing once in
    // 4096 calls spreads the cost thinly over the iterations while keeping memory bounded; up to
    // 4095 rounds of temporaries can remain at the end, which is why a last clear follows the
    // loops or comes with the fixture's destructor.
    if (++n == 4096) {
        engine::AutoreleasePool::current().clear();
        n = 0;
    }
}

void BM_DoubleTextForm(benchmark::State& state) {
    int n = 0;
    // The number changes each time (0.1, 1.35, 2.6 and so on) and sits in a new value, so a text
    // form made earlier cannot be reused. Creating the value is part of the measured time.
    double d = 0.1;
    for (auto _ : state) {
        BlockValue* v = BlockValue::createDouble(d);
        benchmark::DoNotOptimize(v->getStdString().size());
        d += 1.25;
        drainEvery(n);
    }
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_DoubleTextForm);

// The texts grow as the run goes on, from one digit for the first ten values to seven digits after
// a million, so the average depends a little on the number of iterations.
void BM_IntegerTextForm(benchmark::State& state) {
    int n = 0, i = 0;
    for (auto _ : state) {
        BlockValue* v = BlockValue::createInteger(i++);
        benchmark::DoNotOptimize(v->getStdString().size());
        drainEvery(n);
    }
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_IntegerTextForm);

void BM_TextToNumber(benchmark::State& state) {
    // One value is made before the loop and converted again and again, so its creation stays out
    // of the result.
    BlockValue* v = BlockValue::createString("12345.678");
    v->retain();
    for (auto _ : state) benchmark::DoNotOptimize(v->getDouble());
    v->release();
}
BENCHMARK(BM_TextToNumber);

void BM_NormaliseLiteral(benchmark::State& state) {
    // The mix covers a whole number, a fraction, a word, a boolean word and "007", whose text
    // would be lost if it became the number 7. The result is the average over the five.
    const char* texts[] = {"10", "0.5", "abc", "true", "007"};
    BlockValue* values[5];
    // The values are used across the whole loop while drainEvery clears the pool under them, so
    // each needs a reference of its own.
    for (int i = 0; i < 5; ++i) (values[i] = BlockValue::createString(texts[i]))->retain();
    int n = 0, k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Utils::valueToNative(values[k]));
        k = (k + 1) % 5;
        drainEvery(n);
    }
    for (BlockValue* v : values) v->release();
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_NormaliseLiteral);

// A script with one actor, used to run single steps and reporters.
struct Fixture {
    Runtime* rt;
    // Holds the actor through every pool clear. Members are destroyed after the destructor's body,
    // so the actor also outlives the reset() made there.
    engine::RefPtr<Sprite> actor;
    Fixture() {
        engine::Clock::instance().useVirtualTime();
        rt = Runtime::sharedInstance();
        rt->init("/tmp/quibly-bench");
        actor = Sprite::create();
        actor->setLabel("Cat");
        actor->getVariables()->setObject(BlockValue::createInteger(0), "counter");
        // The list holds the integers 0 to 99, enough for the item benchmark to ask for number 50.
        engine::Array* items = engine::Array::create();
        for (int i = 0; i < 100; ++i) items->addObject(BlockValue::createInteger(i));
        actor->getLists()->setObject(BlockValue::createList(items), "items");
        rt->addSprite(actor);
    }
    ~Fixture() {
        rt->reset();
        engine::AutoreleasePool::current().clear();
    }
    // Runs `top` as the only block of a script, once per iteration.
    void runBlock(benchmark::State& state, Block* top) {
        engine::RefPtr<Script> script(Script::create(actor, top));
        int n = 0;
        for (auto _ : state) {
            // With a single block there is nothing left to run after one step, so the script is
            // rewound and marked as running before each one. Both calls are part of the measured
            // time.
            script->reset();
            script->setRunning(true);
            script->invokeStep();
            drainEvery(n);
        }
    }
    void evaluate(benchmark::State& state, Label* expression) {
        // The expression sits in no block's socket, so this reference is what keeps it alive when
        // drainEvery clears the pool.
        engine::RefPtr<Label> kept(expression);
        // The block is never stepped: the script only gives the expression an actor and a context
        // to be evaluated in.
        engine::RefPtr<Script> script(Script::create(actor, Block::create("blockControlDebugBreakOn")));
        int n = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(script->evaluateExpression(expression));
            drainEvery(n);
        }
    }
};

Block* command(const char* step, std::initializer_list<Label*> sockets) {
    Block* b = Block::create(step);
    b->getLabel()->setNumSockets(static_cast<int>(sockets.size()));
    int i = 0;
    for (Label* s : sockets) b->getLabel()->setSocketAt(i++, s);
    return b;
}

// With a false condition the step has little to do beyond reading one literal, which makes this
// the baseline for the other single-step results.
void BM_StepDispatch(benchmark::State& state) {
    Fixture f;
    f.runBlock(state, command("blockControlDebugBreakOn", {literal("false")}));
}
BENCHMARK(BM_StepDispatch);

void BM_VariableSet(benchmark::State& state) {
    Fixture f;
    f.runBlock(state, command("blockVarSet", {literal("counter"), literal("5")}));
}
BENCHMARK(BM_VariableSet);

// A watched variable changing: the registry finds the watcher and it shows
// the new value (as every set and change of a watched variable does).
void BM_WatcherUpdate(benchmark::State& state) {
    Fixture f;
    Watcher* watcher = Watcher::create();
    watcher->setSprite(f.actor);
    watcher->setName("counter");
    watcher->setLabel("counter");
    f.rt->addWatcher(watcher);
    int n = 0, i = 0;
    for (auto _ : state) {
        // The registry is called directly, with no script step around it, and the value differs
        // each time so that the watcher has a new text to show.
        f.rt->updateWatcher(f.actor, nullptr, "counter", BlockValue::createInteger(i++));
        drainEvery(n);
    }
    // The counter has already moved past the last value sent: after 1000 iterations i is 1000 and
    // the watcher has to show 999.
    if (watcher->getValueText() != std::to_string(i - 1)) state.SkipWithError("the watcher shows another value");
}
BENCHMARK(BM_WatcherUpdate);

void BM_VariableRead(benchmark::State& state) {
    Fixture f;
    f.evaluate(state, reporter("valueVar", {}, "counter"));
}
BENCHMARK(BM_VariableRead);

// A command whose number socket is a variable (SocketReader reads it where
// it is held).
void BM_CommandReadsVariable(benchmark::State& state) {
    Fixture f;
    f.runBlock(state, command("blockLooksSetBubbleWidth", {reporter("valueVar", {}, "counter")}));
}
BENCHMARK(BM_CommandReadsVariable);

void BM_ListItem(benchmark::State& state) {
    Fixture f;
    f.evaluate(state, reporter("valueListItem", {literal("50"), literal("items")}));
}
BENCHMARK(BM_ListItem);

void BM_ListAdd(benchmark::State& state) {
    Fixture f;
    Block* add = command("blockListAdd", {literal("7"), literal("items")});
    engine::RefPtr<Script> script(Script::create(f.actor, add));
    // Fetched once and kept: the block adds to this same array, which is what lets the loop watch
    // its size.
    engine::Array* items = f.actor->getLists()->get<BlockValue>("items")->getList();
    int n = 0;
    for (auto _ : state) {
        script->reset();
        script->setRunning(true);
        script->invokeStep();
        // Keeps the list from growing without end. It starts with 100 items, so it is first
        // emptied after 99901 adds, on reaching 100001; the timer is paused so that freeing them
        // is not charged to the add.
        if (items->count() > 100000) {
            state.PauseTiming();
            items->removeAllObjects();
            state.ResumeTiming();
        }
        drainEvery(n);
    }
}
BENCHMARK(BM_ListAdd);

}  // namespace

BENCHMARK_MAIN();
