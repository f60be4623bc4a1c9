// The interpreter's hot path: a loop of a million cheap steps run in one
// turn ("do until done"), 200 actors running forever loops frame by frame,
// and nested reporter procedure calls.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Core.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"

using namespace runtime;

namespace {

// Every socket value starts as text, numbers and booleans included: the count 1000000 and the
// condition true are both handed over as strings, so reading them as a number or a boolean is left
// to the runtime.
Label* literal(const char* text) { return Label::create(BlockValue::createString(text)); }

// The order of the list is the order of the sockets: {counter, 1} puts "counter" in socket 0 and
// "1" in socket 1. The number of sockets is set before any is filled. With an empty list the label
// stays as Block::create made it.
Block* block(const char* step, std::initializer_list<Label*> sockets = {}) {
    Block* b = Block::create(step);
    if (sockets.size()) {
        b->getLabel()->setNumSockets(static_cast<int>(sockets.size()));
        int i = 0;
        for (Label* s : sockets) b->getLabel()->setSocketAt(i++, s);
    }
    return b;
}

// The script is attached before registerScripts, so the actor already has its start block when its
// scripts are registered. Callers that use the returned pointer after clearing the autorelease
// pool depend on the actor being held elsewhere until reset().
Sprite* addActor(const char* name, Block* top) {
    Sprite* actor = Sprite::create();
    actor->setLabel(name);
    actor->getScripts()->addObject(top);
    Runtime::sharedInstance()->addSprite(actor);
    Runtime::sharedInstance()->registerScripts(actor);
    return actor;
}

// on start: do until done { repeat N { breakpoint when true } }
void BM_MillionStepLoop(benchmark::State& state) {
    engine::Clock::instance().useVirtualTime();
    Runtime* rt = Runtime::sharedInstance();
    rt->init("/tmp/quibly-bench");
    // One benchmark iteration runs this body a million times, so a result in milliseconds reads
    // directly as nanoseconds per pass: 50 ms means 50 ns for the step plus its share of the loop.
    Block* body = block("blockControlDebugBreakOn", {literal("true")});
    Block* repeat = block("blockControlRepeat", {literal("1000000")});
    repeat->setContainerAt(0, body);
    // The blocking wrapper lets the whole repeat finish inside one runner() call. A loop that gave
    // up its turn between passes would leave most of the million steps outside the measured
    // iteration.
    Block* blocking = block("blockControlRequestBlocking");
    blocking->setContainerAt(0, repeat);
    Block* top = block("registerFlagTrigger");
    top->setNext(blocking);
    addActor("Cat", top);
    for (auto _ : state) {
        rt->triggerFlag();
        rt->runner();
        // Clearing inside the loop counts the cost of freeing temporaries as part of the run, and
        // stops them from piling up from one iteration to the next.
        engine::AutoreleasePool::current().clear();
    }
    rt->reset();
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_MillionStepLoop)->Unit(benchmark::kMillisecond);

// on start: do until done { repeat 1000000 { change counter by 1 } }
void BM_MillionChangeCounter(benchmark::State& state) {
    engine::Clock::instance().useVirtualTime();
    Runtime* rt = Runtime::sharedInstance();
    rt->init("/tmp/quibly-bench");
    Block* repeat = block("blockControlRepeat", {literal("1000000")});
    repeat->setContainerAt(0, block("blockVarChangeBy", {literal("counter"), literal("1")}));
    Block* blocking = block("blockControlRequestBlocking");
    blocking->setContainerAt(0, repeat);
    Block* top = block("registerFlagTrigger");
    top->setNext(blocking);
    Sprite* cat = addActor("Cat", top);
    for (auto _ : state) {
        // Starting again from 0 makes the check after the loop independent of the number of
        // iterations; without it, three iterations would end at 3000000.
        cat->getVariables()->setObject(BlockValue::createInteger(0), "counter");
        rt->triggerFlag();
        rt->runner();
        engine::AutoreleasePool::current().clear();
    }
    // This has to come before reset(), while the actor and its variables are still in place. It
    // proves that the last iteration ran all its passes in one runner() call; a loop cut short is
    // reported as an error instead of a fast time.
    if (cat->getVariables()->get<BlockValue>("counter")->getInteger() != 1000000) state.SkipWithError("wrong count");
    rt->reset();
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_MillionChangeCounter)->Unit(benchmark::kMillisecond);

// 200 actors, each: on start forever { breakpoint when true }; one frame.
void BM_TwoHundredActorsFrame(benchmark::State& state) {
    engine::Clock::instance().useVirtualTime();
    Runtime* rt = Runtime::sharedInstance();
    rt->init("/tmp/quibly-bench");
    for (int i = 0; i < 200; ++i) {
        Block* forever = block("blockControlForever");
        forever->setContainerAt(0, block("blockControlDebugBreakOn", {literal("true")}));
        Block* top = block("registerFlagTrigger");
        top->setNext(forever);
        addActor(("Actor" + std::to_string(i)).c_str(), top);
    }
    // The flag is raised once, outside the timed loop, because the forever scripts keep running
    // from frame to frame. Each iteration is then one frame of all 200 actors, and dividing by 200
    // gives the cost per actor.
    rt->triggerFlag();
    rt->setRunMode(RUN_MODE_NORMAL);
    for (auto _ : state) {
        rt->runner();
        // The clock is virtual, so it has to be moved on by hand for the next runner() call to be
        // a new frame.
        engine::Clock::instance().advanceFrame();
        engine::AutoreleasePool::current().clear();
    }
    rt->reset();
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_TwoHundredActorsFrame)->Unit(benchmark::kMicrosecond);

// 200 reporter procedure calls nested in one another: down(down(...down(0))),
// where down(n) returns n. Each call pushes a frame and runs its body at once.
void BM_NestedReporterCalls(benchmark::State& state) {
    engine::Clock::instance().useVirtualTime();
    Runtime* rt = Runtime::sharedInstance();
    rt->init("/tmp/quibly-bench");
    Block* definition = Block::create("registerFunction");
    definition->setName("down");
    Label* parameters = Label::create();
    parameters->setNumSockets(1);
    Label* p = Label::create(BlockValue::createString(""));
    // The parameter is matched by name: this "n" and the one on the valueParam label below have to
    // stay the same for the body to return its argument.
    p->setName("n");
    parameters->setSocketAt(0, p);
    definition->setLabel(parameters);
    Label* param = Label::create("valueParam");
    param->setName("n");
    Block* ret = block("blockControlReturn", {param});
    definition->setNext(ret);
    // The nest is built from the inside out. It starts as the literal 0, and each pass makes the
    // expression so far the argument of a new call: down(0), then down(down(0)), up to 200 calls
    // with the last one made on the outside.
    Label* call = literal("0");
    for (int i = 0; i < 200; ++i) {
        Label* outer = Label::create("valueControlCall");
        outer->setName("down");
        outer->setNumSockets(1);
        outer->setSocketAt(0, call);
        call = outer;
    }
    Block* top = block("registerFlagTrigger");
    // The step is only there to have its socket evaluated: reading it once runs all 200 calls, so
    // the time per call is the result divided by 200.
    top->setNext(block("blockControlDebugBreakOn", {call}));
    Sprite* actor = addActor("Cat", top);
    actor->getScripts()->addObject(definition);
    for (auto _ : state) {
        rt->triggerFlag();
        rt->runner();
        engine::AutoreleasePool::current().clear();
    }
    rt->reset();
    engine::AutoreleasePool::current().clear();
}
BENCHMARK(BM_NestedReporterCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
