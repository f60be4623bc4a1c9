// Value blocks on the hot path: a million "change counter by 1", and loops of
// arithmetic, text joins and list items, each run in one turn.
#include <benchmark/benchmark.h>

#include "engine/Core.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"

using namespace runtime;

namespace {

Label* literal(const char* text) { return Label::create(BlockValue::createString(text)); }

// Blocks and reporters keep their sockets in different places: a block in its label, a reporter in
// itself. The caller therefore passes the label to fill separately and gets its own object back
// with its type unchanged. An empty list leaves the label alone.
template <class T>
T* withSockets(T* b, Label* label, std::initializer_list<Label*> sockets) {
    if (sockets.size()) {
        label->setNumSockets(static_cast<int>(sockets.size()));
        int i = 0;
        for (Label* s : sockets) label->setSocketAt(i++, s);
    }
    return b;
}

Block* block(const char* step, std::initializer_list<Label*> sockets = {}) {
    Block* b = Block::create(step);
    return withSockets(b, b->getLabel(), sockets);
}

Label* reporter(const char* step, std::initializer_list<Label*> sockets = {}, const char* name = nullptr) {
    Label* l = Label::create(step);
    if (name) l->setName(name);
    return withSockets(l, l, sockets);
}

// on start: do until done { repeat N { body } }, run to the end in one frame.
void runLoop(benchmark::State& state, Block* body, int count) {
    engine::Clock::instance().useVirtualTime();
    Runtime* rt = Runtime::sharedInstance();
    rt->init("/tmp/quibly-bench");
    // The count travels as text like any other literal. The temporary string lives until the end
    // of the full expression, long enough for the label to be made from it.
    Block* repeat = block("blockControlRepeat", {literal(std::to_string(count).c_str())});
    repeat->setContainerAt(0, body);
    Block* blocking = block("blockControlRequestBlocking");
    blocking->setContainerAt(0, repeat);
    Block* top = block("registerFlagTrigger");
    top->setNext(blocking);
    Sprite* actor = Sprite::create();
    actor->setLabel("Cat");
    actor->getScripts()->addObject(top);
    // Both the variable and the list are set up for every body, whether it uses them or not, so
    // the benchmarks start from the same actor.
    actor->getVariables()->setObject(BlockValue::createInteger(0), "counter");
    engine::Array* items = engine::Array::create();
    // The items are strings, "0" to "99", so a join with one of them works on text from the start.
    for (int i = 0; i < 100; ++i) items->addObject(BlockValue::createString(std::to_string(i)));
    actor->getLists()->setObject(BlockValue::createList(items), "items");
    rt->addSprite(actor);
    rt->registerScripts(actor);
    // Nothing here sets counter back between iterations, so a body that adds to it carries on: the
    // second iteration of a million additions goes from 1000000 to 2000000.
    for (auto _ : state) {
        rt->triggerFlag();
        rt->runner();
        engine::AutoreleasePool::current().clear();
    }
    rt->reset();
    engine::AutoreleasePool::current().clear();
}

void BM_MillionChangeBy(benchmark::State& state) {
    runLoop(state, block("blockVarChangeBy", {literal("counter"), literal("1")}), 1000000);
}
BENCHMARK(BM_MillionChangeBy)->Unit(benchmark::kMillisecond);

// set counter to (counter * 2 + 1) - counter
void BM_MillionArithmetic(benchmark::State& state) {
    // The formula comes to counter + 1: from 5 it gives 5 * 2 + 1 = 11, then 11 - 5 = 6.
    // Subtracting keeps the numbers small, where doubling alone would soon outgrow any integer.
    // Each pass reads the variable twice, applies three operators and stores once.
    Label* counter = reporter("valueVar", {}, "counter");
    Label* times = reporter("valueOpMultiply", {counter, literal("2")});
    Label* plus = reporter("valueOpAdd", {times, literal("1")});
    // The second read gets a label of its own, so that no label sits in two sockets of the tree.
    Label* minus = reporter("valueOpSubtract", {plus, reporter("valueVar", {}, "counter")});
    runLoop(state, block("blockVarSet", {literal("counter"), minus}), 1000000);
}
BENCHMARK(BM_MillionArithmetic)->Unit(benchmark::kMillisecond);

// set counter to (join "item " (item 50 of items))
void BM_MillionJoinAndItem(benchmark::State& state) {
    // Each pass replaces the variable with a freshly joined text and never joins onto the old one,
    // so the text keeps its length and every pass costs the same.
    Label* item = reporter("valueListItem", {literal("50"), literal("items")});
    Label* join = reporter("valueOpJoin", {literal("item "), item});
    runLoop(state, block("blockVarSet", {literal("counter"), join}), 1000000);
}
BENCHMARK(BM_MillionJoinAndItem)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
