// Block functions of the category "flow": waits, loops, branches, stops,
// clones and utility blocks. Loops and branches push States on the running
// script (see Script); a loop block is entered again after each pass of its
// body with its counters as the script's data.
#include "runtime/blocks/ControlBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Boxed.h"
#include "engine/Log.h"
#include "runtime/BlockValue.h"
#include "runtime/PrintOutput.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Utils.h"
#include "runtime/blocks/EventBlocks.h"
#include "runtime/blocks/FunctionBlocks.h"
#include "runtime/blocks/VarBlocks.h"
#include "runtime/blocks/SocketReader.h"

namespace runtime {

namespace {

// The loops' counters, kept as the script's data between passes.
struct RepeatData : StepData<RepeatData> {
    // Passes still to run, the one about to start included; at 0 the loop is over.
    int current = 0;
    // The count as first read, kept only for the "pass n of max" annotation.
    int max = 0;
};

// Only the name, end and step matter after the first entry: the running value lives in the script
// variable itself, where the body can read and change it.
struct ForData : StepData<ForData> {
    std::string name;
    int start = 0;
    int end = 0;
    int incr = 0;
};

// Holds a reference to the evaluated value, so the list stays alive between passes even when
// nothing else keeps it. The index is that of the next item to hand out.
struct ForEachData : StepData<ForEachData> {
    engine::RefPtr<BlockValue> values;
    std::size_t index = 0;
    std::string name;
};

// The variable a loop names: a variable, parameter or script-variable
// reporter gives its own name, anything else its text.
std::string loopVariableName(Script* script, Label* socket) {
    // The reporter is recognised by its step function and not evaluated, since evaluating it would
    // give what the variable holds instead of its name.
    if (socket && socket->getBlockType() == Block::BLOCK_TYPE_LABEL) {
        StepFunction f = socket->getScriptFunc();
        if (f == valueVar || f == valueParam || f == valueScriptVar) return socket->getName();
    }
    return script->evaluateExpression(socket)->getStdString();
}

// Makes the script's variable table on first use, so callers can store into the result without a
// null check.
engine::Dictionary* scriptVars(Script* script) {
    if (!script->getScriptVars()) script->setScriptVars(engine::Dictionary::create());
    return script->getScriptVars();
}

// Runs the loop body once more: the running loop block is pushed to be
// re-entered with its data (the script's); an empty body ends at once, which
// still yields the turn.
BlockValue* enterLoopBody(Script* script, Block* loop, bool skipArgCompute) {
    // The body may be null here; callers need not test for it. Their counters must be up to date
    // before this call, because the next entry goes by them.
    script->enterLoop(loop->getContainerAt(0), skipArgCompute);
    return BlockValue::getTrue();
}

// Enters a branch that continues under the block when it runs out.
BlockValue* enterBranch(Script* script, Block* block, Block* body) {
    // The frame holds the block after the branch, not the branch itself, so the condition is not
    // tested again. As CONTAINER_NONE it is no stopping place for break and continue, which unwind
    // through it to the loop around it.
    script->pushState(block->getNext(), nullptr, CONTAINER_NONE, false);
    script->setSkipArgCompute(false);
    script->setCurrentBlock(body);
    return BlockValue::getTrue();
}

}  // namespace

// ---------------------------------------------------------------- waits

BlockValue* blockControlWait(Script* script, const StepArgs& args) {
    // The first entry turns the seconds into a deadline and keeps it as the script's data; later
    // entries find that data and only compare it with the clock. The yield comes before every
    // return, so even a wait of 0 gives up the turn.
    SocketReader read(script, args);
    script->setYield(true);
    if (auto* deadline = script->dataAs<engine::Double>()) {
        if (Utils::now() >= deadline->getValue()) return nullptr;
    } else {
        double seconds = read.number(0);
        // NaN ("abc") or an infinity would be a deadline never reached.
        if (!(seconds > 0) || !std::isfinite(seconds)) return nullptr;
        // The clock counts in milliseconds: a wait of 1.5 started at 10000 ends on the first turn
        // at or after 11500.
        script->makeData<engine::Double>(Utils::now() + seconds * 1000);
    }
    // The duration is settled once the deadline exists, so the socket need not be computed again
    // while waiting.
    script->setSkipArgCompute(true);
    return BlockValue::getTrue();
}

// Keeps no data: the condition is read on each turn, and for that the arguments must be computed
// anew, unlike in blockControlWait.
BlockValue* blockControlWaitUntil(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    script->setYield(true);
    if (read.boolean(0)) return nullptr;
    script->setSkipArgCompute(false);
    return BlockValue::getTrue();
}

// ---------------------------------------------------------------- loops

BlockValue* blockControlForever(Script* script, const StepArgs&) {
    // The block pushes itself as a loop frame under its body, so it is entered again when the body
    // runs out. It has no end of its own; break or a stop gets out of it.
    Block* self = script->getCurrentBlock();
    if (Block* body = self->getContainerAt(0)) {
        script->pushState(self, nullptr, CONTAINER_LOOP, false);
        script->setCurrentBlock(body);
    } else {
        // With no body there is no frame to come back through: the block stays current, and the
        // yield lets other scripts run between its turns.
        script->setYield(true);
    }
    return BlockValue::getTrue();
}

// Counts down in RepeatData. Repeat 3 enters with current at 3, 2 and 1, showing passes 1, 2 and 3
// of 3, and ends on the fourth entry, where current is 0.
BlockValue* blockControlRepeat(Script* script, const StepArgs& args) {
    Block* self = script->getCurrentBlock();
    auto* counter = script->dataAs<RepeatData>();
    if (!counter) {
        // Read on the first entry only, so a body that changes the value behind the socket does
        // not change the number of passes.
        int count = SocketReader(script, args).integer(0);
        counter = script->makeData<RepeatData>();
        counter->current = counter->max = count;
    }
    // A count of zero or less ends here on the first entry, without a pass.
    if (counter->current <= 0) {
        self->setAnnotation("");
        script->setYield(true);
        return nullptr;
    }
    self->setAnnotationProgress(counter->max - counter->current + 1, counter->max);
    --counter->current;
    return enterLoopBody(script, self, true);
}

// Reads its condition on each entry and keeps no counter, so the frame is pushed without data.
// While the condition holds and the body is empty, it stays on this block and yields, which makes
// it a wait until the condition turns false.
BlockValue* blockControlWhile(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    Block* self = script->getCurrentBlock();
    if (!read.boolean(0)) {
        self->setAnnotationTruth(false);
        script->setYield(true);
        return nullptr;
    }
    self->setAnnotationTruth(true);
    if (Block* body = self->getContainerAt(0)) {
        script->pushState(self, nullptr, CONTAINER_LOOP, false);
        script->setCurrentBlock(body);
    } else {
        script->setYield(true);
    }
    return BlockValue::getTrue();
}

// The condition is tested before the body, so one that is true from the start gives no pass. An
// empty body ends the block at once, whatever the condition.
BlockValue* blockControlRepeatUntil(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    Block* self = script->getCurrentBlock();
    Block* body = self->getContainerAt(0);
    if (!read.boolean(0) && body) {
        self->setAnnotationTruth(false);
        script->pushState(self, nullptr, CONTAINER_LOOP, false);
        script->setCurrentBlock(body);
        return BlockValue::getTrue();
    }
    self->setAnnotationTruth(true);
    script->setYield(true);
    return nullptr;
}

// Never returns nullptr, so no block after it is reached. A false condition does not end it: it
// yields and tests again on its next turn.
BlockValue* blockControlForeverIf(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    Block* self = script->getCurrentBlock();
    Block* body = self->getContainerAt(0);
    if (read.boolean(0) && body) {
        // CONTAINER_NONE and not CONTAINER_LOOP: break and continue inside this body act on a loop
        // further out, not on this block.
        script->pushState(self, nullptr, CONTAINER_NONE, false);
        script->setCurrentBlock(body);
    }
    script->setYield(true);
    return BlockValue::getTrue();
}

// The first entry reads and checks the sockets; each later one takes the variable's present value,
// adds the step and tests the result. From 0 to 10 step by 5 runs with 0, 5 and 10, then stores 15
// and ends.
BlockValue* blockControlFor(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    Block* self = script->getCurrentBlock();
    auto* loop = script->dataAs<ForData>();
    bool first = false;
    if (!loop) {
        std::string name = loopVariableName(script, args[0]);
        if (name.empty()) return nullptr;
        int from = read.integer(1);
        int to = read.integer(2);
        int step = read.integer(3);
        // A step of 0 or one that leads away from the end, such as from 5 to 1 step by 1, ends the
        // loop before the variable is touched. Equal bounds pass this check and give one pass.
        if ((step > 0 && to < from) || (step < 0 && from < to) || step == 0) {
            script->setYield(true);
            return nullptr;
        }
        loop = script->makeData<ForData>();
        loop->name = std::move(name);
        loop->start = from;
        loop->end = to;
        loop->incr = step;
        first = true;
    }
    engine::Dictionary* vars = scriptVars(script);
    // In 64 bits: at the ends of the integer range the next value would wrap
    // round and the loop would never end. The first entry starts at "from"
    // itself, which is what from - step + step gives without the overflow.
    int64_t value = loop->start;
    // The value is read back from the variable, so a body that assigns to it moves the loop: set
    // to 8 in a loop with step 1, it goes on at 9. A variable that is gone counts as 0.
    if (!first) {
        auto* current = vars->get<BlockValue>(loop->name);
        value = static_cast<int64_t>(current ? current->getInteger() : 0) + loop->incr;
    }
    // With an end of 2147483647 and step 1, the value after the last pass is 2147483648: it is
    // stored clamped to 2147483647, and inRange ends the loop although the stored number still
    // lies within the bounds.
    bool inRange = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    int stored = static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    // Stored before the test, so after a normal end the variable holds the first value past the
    // end, not that of the last pass.
    vars->setObject(BlockValue::createInteger(stored), loop->name);
    bool more = inRange && (loop->incr > 0 ? value <= loop->end : value >= loop->end);
    if (!more) {
        script->setYield(true);
        return nullptr;
    }
    return enterLoopBody(script, self, true);
}

// The list is evaluated on the first entry only and walked by index from then on. After the last
// item the variable keeps that item.
BlockValue* blockControlForEach(Script* script, const StepArgs& args) {
    Block* self = script->getCurrentBlock();
    auto* loop = script->dataAs<ForEachData>();
    if (!loop) {
        std::string name = loopVariableName(script, args[1]);
        if (name.empty()) return nullptr;
        BlockValue* values = script->evaluateExpression(args[0]);
        loop = script->makeData<ForEachData>();
        loop->values = values;
        loop->name = name;
        // Gives the variable a defined value even when the list turns out empty and no pass sets
        // it.
        scriptVars(script)->setObject(BlockValue::getNil(), name);
    }
    // A value that is no list ends the loop without a pass. The index is checked against the count
    // on each entry, so a list that became shorter in the meantime is not read past its end.
    engine::Array* list = loop->values->getList();
    if (!list || loop->index >= list->count()) return nullptr;
    scriptVars(script)->setObject(list->objectAt(loop->index), loop->name);
    ++loop->index;
    return enterLoopBody(script, self, true);
}

// Runs in two entries told apart by the script's data: the first switches request blocking on and
// enters the body, the second, after the body, switches it off. An empty body leaves the setting
// untouched.
BlockValue* blockControlRequestBlocking(Script* script, const StepArgs&) {
    if (script->hasData()) {  // back from the body
        script->setRequestBlocking(false);
        return nullptr;
    }
    Block* self = script->getCurrentBlock();
    Block* body = self->getContainerAt(0);
    if (!body) return nullptr;
    script->setRequestBlocking(true);
    // The value pushed here is only a marker: when the frame is popped it becomes the script's
    // data again, and hasData() above then knows that the body has run.
    script->pushState(self, BlockValue::getTrue(), CONTAINER_NONE, false);
    script->setData(nullptr);
    script->setSkipArgCompute(false);
    script->setCurrentBlock(body);
    return BlockValue::getTrue();
}

// ---------------------------------------------------------------- branches

BlockValue* blockControlIf(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    Block* self = script->getCurrentBlock();
    Block* body = self->getContainerAt(0);
    if (read.boolean(0) && body) {
        self->setAnnotationTruth(true);
        return enterBranch(script, self, body);
    }
    self->setAnnotationTruth(false);
    return nullptr;
}

// Container 0 is the "if" body, the last one the "else" body, and those between are "else if"
// bodies. The first true condition wins, and the later ones are not evaluated.
BlockValue* blockControlIfElse(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    Block* self = script->getCurrentBlock();
    int containers = self->getNumContainers();
    int chosen = -1;
    if (read.boolean(0)) {
        chosen = 0;
    } else {
        // The condition of container i sits in the label before it, i - 1. With 4 containers this
        // tests containers 1 and 2 through labels 0 and 1 and leaves 3 for the else; with 2
        // containers it does not run.
        for (int i = 1; i <= containers - 2 && chosen < 0; ++i) {
            Label* condition = self->getContainerLabelAt(i - 1);
            if (self->getContainerAt(i) && condition &&
                script->evaluateExpression(condition->getSocketAt(0))->getBoolean()) {
                chosen = i;
            }
        }
    }
    if (chosen >= 0) {
        self->setAnnotationTruth(true);
    } else {
        self->setAnnotationTruth(false);
        chosen = containers - 1;
    }
    Block* body = self->getContainerAt(chosen);
    if (!body) return nullptr;
    return enterBranch(script, self, body);
}

// Asks only for the chosen value, so the socket of the other one is not read here.
BlockValue* valueControlIfElse(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    bool condition = read.boolean(0);
    return read.value(condition ? 1 : 2);
}

// ---------------------------------------------------------------- stops and jumps

namespace {

// Unwinds to the innermost (or, for the whole chain, the outermost)
// procedure frame and returns from it; false when no procedure is running.
bool returnFromProcedure(Script* script, bool outermost) {
    // Searches from the top of the stack down. With function frames at 1 and 3 in a stack of 5,
    // the innermost target is 3 and the outermost 1; a target still equal to the depth means none
    // was found.
    const std::size_t depth = script->getStackSize();
    std::size_t target = depth;
    for (std::size_t i = depth; i-- > 0;) {
        if (script->getStateAt(i)->getContainerType() != CONTAINER_FUNCTION) continue;
        target = i;
        if (!outermost) break;
    }
    if (target == depth) return false;
    // Runs until the target frame itself is popped, because popping it is what makes the caller's
    // block current again.
    while (script->getStackSize() > target) {
        ContainerType type = script->popState();
        if (type == CONTAINER_FUNCTION && script->getStackSize() == target) {
            // A command frame continues after its call; a reporter frame
            // leaves its end marker current, which ends the reporter's run.
            script->setData(nullptr);
        }
    }
    script->setYield(true);
    return true;
}

// Leaves neither a current block nor a frame to return to, so the script has nothing left to run.
// Other scripts are not touched.
void endScript(Script* script) {
    script->setCurrentBlock(nullptr);
    script->emptyStack();
}

}  // namespace

BlockValue* blockControlStopScript(Script* script, const StepArgs&) {
    endScript(script);
    return BlockValue::getTrue();
}

BlockValue* blockControlStopAll(Script* script, const StepArgs&) {
    script->setCurrentBlock(nullptr);
    Runtime::sharedInstance()->stopScripts(nullptr, nullptr);
    return BlockValue::getTrue();
}

// Options are compared by their exact text; an unknown one does nothing and the script goes on.
BlockValue* blockControlStop(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    std::string option = read.text(0);
    if (option == "all") {
        Runtime::sharedInstance()->stopScripts(nullptr, nullptr);
        return nullptr;
    }
    if (option == "other scripts in actor") {
        // The running script is passed as the one to spare, and nullptr then lets it go on with
        // its next block.
        Runtime::sharedInstance()->stopScripts(script->getSprite(), script);
        return nullptr;
    }
    if (option == "this script" || option == "function call chain") {
        // Inside a procedure: return from it (from all of them for the whole
        // chain); outside any procedure: the script ends.
        if (!returnFromProcedure(script, option == "function call chain")) endScript(script);
        // The current block is already the place to go on from, or none, so the step must not
        // return nullptr, which would move on from it.
        return BlockValue::getTrue();
    }
    return nullptr;
}

BlockValue* blockControlBreak(Script* script, const StepArgs&) {
    // Matters when the stack is empty: no frame then sets a current block, and the script ends.
    script->setCurrentBlock(nullptr);
    // Pops branch and procedure frames until a loop frame comes off, then goes on after that loop.
    // In an "if" inside a repeat, the branch frame goes first and the repeat's second.
    while (State* top = script->peekState()) {
        ContainerType type = script->popState();
        if (type == CONTAINER_LOOP) {
            Block* loop = script->getCurrentBlock();
            script->setCurrentBlock(loop ? loop->getNext() : nullptr);
            // The popped frame brought the loop's counter back as the script's data. Left there, a
            // repeat right after this loop would take the old RepeatData for its own and run the
            // wrong number of passes.
            script->setData(nullptr);
            script->setSkipArgCompute(false);
            break;
        }
        (void)top;
        if (type == CONTAINER_FUNCTION && script->hasData()) script->setData(nullptr);
    }
    script->setYield(true);
    return BlockValue::getTrue();
}

// Unlike break, leaves the loop frame on the stack with its counter, so the loop is entered again
// for its next pass. Without a loop the stack is emptied and the script ends.
BlockValue* blockControlContinue(Script* script, const StepArgs&) {
    while (State* top = script->peekState()) {
        if (top->getContainerType() == CONTAINER_LOOP) break;
        if (script->popState() == CONTAINER_FUNCTION && script->hasData()) script->setData(nullptr);
    }
    // Must come after the unwinding, since each popState() sets a current block; with none, the
    // body counts as run out and the loop frame takes over.
    script->setCurrentBlock(nullptr);
    script->setYield(true);
    return BlockValue::getTrue();
}

// ---------------------------------------------------------------- clones

namespace {

// Counts anew over the sprite list on each call, so no separate total has to be kept in step with
// deletions.
int liveClones(Runtime* runtime) {
    int count = 0;
    engine::Array* sprites = runtime->getSprites();
    for (std::size_t i = 0; sprites && i < sprites->count(); ++i) {
        if (sprites->at<Sprite>(i)->isInstantiated()) ++count;
    }
    return count;
}

}  // namespace

BlockValue* blockControlCloneActor(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    Runtime* runtime = Runtime::sharedInstance();
    std::string target = read.text(0);
    Sprite* source = nullptr;
    if (target == "self") {
        // The background cannot clone itself: the source stays null and the block passes on
        // without a clone.
        if (script->getSprite() != runtime->getBackground()) source = script->getSprite();
    } else if (target != "any" && target != "stage") {
        source = runtime->getSpriteByName(target.c_str());
        if (!source) engine::log("not found: %s", target.c_str());
    }
    // Counted each time the limit is reached, not per refusal; a project
    // that deletes and makes its clones every frame reaches it every frame,
    // so only the first time is written out, and the count at the run's end.
    static bool s_atLimit = false;
    // With 299 live clones one more is made; with 300 it is refused.
    if (source && liveClones(runtime) >= MAX_CLONES) {
        if (!s_atLimit) {
            engine::logRepeated("clone limit reached", "clone limit of %d reached: %s not cloned", MAX_CLONES,
                                source->getLabel().c_str());
        }
        s_atLimit = true;
        source = nullptr;
    } else if (source) {
        s_atLimit = false;
    }
    Sprite* clone = source ? source->clone(false) : nullptr;
    if (clone) {
        engine::Array* scripts = clone->getScripts();
        for (std::size_t i = 0; i < scripts->count(); ++i) {
            Block* top = scripts->at<Block>(i);
            // Of the clone's scripts, only those headed by registerCloned are started here.
            if (top->getScriptFunc() == registerCloned) runtime->scheduleToRun(Script::create(clone, top));
        }
    }
    // Written on failure too: the empty name keeps the reporter from giving an earlier clone as
    // the result of this block.
    script->setLastClonedActor(clone ? clone->getLabel() : std::string());
    return nullptr;
}

BlockValue* blockControlDeleteActor(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    if (actor && actor->isInstantiated()) {
        // Keeps the actor alive past deleteActor(), as the loop below still compares each script's
        // sprite with it.
        engine::RefPtr<Sprite> keep(actor);
        actor->deleteActor();
        engine::Array* running = Runtime::sharedInstance()->getRunningScripts();
        for (std::size_t i = 0; i < running->count(); ++i) {
            Script* other = running->at<Script>(i);
            if (other->getSprite() != actor) continue;
            other->setRunning(false);
            other->endRun();
        }
    }
    // An end the steps under way see (a reporter procedure that deleted its
    // clone stops its caller too), not only the scheduler.
    script->endRun();
    return BlockValue::getTrue();
}

BlockValue* valueControlLastClonedActor(Script* script, const StepArgs&) {
    return BlockValue::createString(script->getLastClonedActor());
}

// For a clone gives the name of the actor it was made from, for any other actor its own label, and
// for an unknown name empty text.
BlockValue* valueControlCloneName(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    std::string name = read.text(0);
    Sprite* actor = Runtime::sharedInstance()->getSpriteByName(name.c_str());
    if (!actor) return BlockValue::createString("");
    return BlockValue::createString(actor->isInstantiated() ? actor->getInstantiatedFrom() : actor->getLabel());
}

// ---------------------------------------------------------------- utility

BlockValue* blockControlPrint(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    std::string line;
    // The pieces are joined without a separator and printed as one line.
    for (std::size_t i = 0; i < args.size(); ++i) line += read.text(i);
    printLine(line);
    return nullptr;
}

BlockValue* valueControlLanguageWithDefault(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    read.value(0);  // the text identifier does not change the result
    std::string result = read.text(1);
    for (std::size_t i = 2; i < args.size(); ++i) {
        // Markers count from 1 while the values start at socket 2: "{1} of {2}" with 3 and 10
        // becomes "3 of 10". A marker without a value stays in the text.
        std::string marker = "{" + std::to_string(i - 1) + "}";
        std::string value = read.text(i);
        // The search goes on behind the inserted value; otherwise a value that contains its own
        // marker, such as "{1}" for {1}, would be replaced without end.
        for (std::size_t at = result.find(marker); at != std::string::npos; at = result.find(marker, at + value.size())) {
            result.replace(at, marker.size(), value);
        }
    }
    return BlockValue::createString(result);
}

}  // namespace runtime
