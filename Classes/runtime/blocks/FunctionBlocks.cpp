// Block functions of the category "functions": user-defined procedures,
// called as commands or reporters, on the script's actor, on another actor
// or from a library. A call never makes a new Script: it pushes a procedure
// frame on the calling script, which restores the caller when it is popped.
#include "runtime/blocks/FunctionBlocks.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "runtime/BlockValue.h"
#include "runtime/RunLimits.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Utils.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

namespace {

// Reporter calls nest on the machine stack (each runs inside the evaluation
// of a socket); a procedure that calls itself without end must not overflow it.
constexpr int MAX_REPORTER_CALL_DEPTH = 1000;
// Steps of reporter bodies between two reads of the clock.
constexpr int STEPS_PER_CLOCK_READ = 100;

// The reporter calls running now, nested in one another whatever script
// they run on. The outermost sets the deadline for all of them: were each
// to get its own, a procedure that calls itself twice would run for as
// many deadlines as it makes calls. Once it has passed, every call of the
// chain ends after its current step and a new one gives nil at once.
struct ReporterChain {
    int depth = 0;
    double deadline = 0;
    bool expired = false;
    int stepsToClockRead = STEPS_PER_CLOCK_READ;
};
ReporterChain s_chain;

using Values = const engine::RefPtr<BlockValue>*;

// Parameter names mostly differ in their first letter or their length.
bool sameName(const std::string& a, const std::string& b) {
    std::size_t n = a.size();
    return n == b.size() && (n == 0 || (a[0] == b[0] && (n == 1 || std::memcmp(a.data() + 1, b.data() + 1, n - 1) == 0)));
}

BlockValue* valueAt(Values values, std::size_t count, int i) {
    BlockValue* value = static_cast<std::size_t>(i) < count ? values[i].get() : nullptr;
    return value ? value : BlockValue::createString("");
}

// Fills the argument table of a call: parameter i of the definition (socket
// i of its label, by name) gets value i, or the empty string when missing.
void fillArguments(engine::Dictionary* table, Block* definition, Values values, std::size_t count) {
    Label* parameters = definition->getLabel();
    int sockets = parameters ? parameters->getNumSockets() : 0;
    for (int i = 0; i < sockets; ++i) {
        if (Label* parameter = parameters->getSocketAt(i)) table->setObject(valueAt(values, count, i), parameter->getName());
    }
}

// An engine array's values, held.
std::vector<engine::RefPtr<BlockValue>> heldValues(engine::Array* args) {
    std::size_t count = args ? args->count() : 0;
    std::vector<engine::RefPtr<BlockValue>> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = args->at<BlockValue>(i);
    return values;
}

// The actor a member call names: "self", an actor's label, else the stage.
Sprite* memberTarget(Script* script, const std::string& name) {
    if (name == "self") return script->getSprite();
    if (Sprite* actor = Sprite::getSpriteByName(name.c_str())) return actor;
    return Runtime::sharedInstance()->getBackground();
}

// The definition a library call names ("library::procedure"), or none.
Block* libraryFunction(const std::string& name) {
    std::vector<std::string> parts;
    Utils::split(name, parts, "::");
    if (parts.size() != 2) return nullptr;
    Sprite* library = Runtime::sharedInstance()->getLibraryByName(parts[0].c_str());
    return library ? library->findFunction(parts[1]) : nullptr;
}

// A missing procedure makes the call do nothing; say so in the log.
Block* found(Block* definition, const std::string& name) {
    if (!definition) engine::log("not found: %s", name.c_str());
    return definition;
}

const StepInfo* returnMarkerRow() {
    static const StepInfo* row = findStepByFunc("_valueControlReturn");
    return row;
}

// The values of a call's argument sockets, held while the call runs. Most
// calls have few arguments; those need no allocation.
class ArgumentValues {
public:
    ArgumentValues(Script* script, const StepArgs& args, std::size_t first)
        : m_count(args.size() > first ? args.size() - first : 0) {
        if (m_count > INLINE) m_more.resize(m_count);
        engine::RefPtr<BlockValue>* values = m_count > INLINE ? m_more.data() : m_inline;
        bool peeked;  // a peeked value is held here like any other
        for (std::size_t i = 0; i < m_count; ++i) values[i] = _readOperand(script, args[first + i], peeked);
    }
    const engine::RefPtr<BlockValue>* data() const { return m_count > INLINE ? m_more.data() : m_inline; }
    std::size_t size() const { return m_count; }

private:
    static constexpr std::size_t INLINE = 4;
    std::size_t m_count;
    engine::RefPtr<BlockValue> m_inline[INLINE];
    std::vector<engine::RefPtr<BlockValue>> m_more;
};

// Whether the frame's argument table holds exactly the definition's
// parameters in their order, in the members it was last filled with.
bool holdsParameters(const ReporterFrame& frame, Label* parameters, int count) {
    engine::Dictionary* table = frame.arguments;
    if (table->getStamp() != frame.argumentStamp) return false;
    auto entry = table->begin();
    std::size_t place = 0;
    for (int i = 0; i < count; ++i) {
        Label* parameter = parameters->getSocketAt(i);
        if (!parameter) continue;
        if (entry == table->end() || place == frame.argumentPlaces.size() || &*entry != &*frame.argumentPlaces[place] ||
            !sameName(entry->first, parameter->getName())) {
            return false;
        }
        ++entry;
        ++place;
    }
    return entry == table->end();
}

// Fills a reused argument table so that it holds what fillArguments puts in
// a new one: the same keys in the same order with the call's values. A table
// last filled for the same parameters keeps its members and only has their
// values replaced (no allocation, no look-up); any other table is emptied
// and filled afresh.
void refillArguments(ReporterFrame& frame, Block* definition, Values values, std::size_t valueCount) {
    engine::Dictionary* table = frame.arguments;
    Label* parameters = definition->getLabel();
    int count = parameters ? parameters->getNumSockets() : 0;
    if (!holdsParameters(frame, parameters, count)) {
        table->removeAllObjects();
        fillArguments(table, definition, values, valueCount);
        frame.argumentPlaces.clear();
        for (auto entry = table->begin(); entry != table->end(); ++entry) {
            engine::Dictionary::Handle place;
            table->find(entry->first, place);
            frame.argumentPlaces.push_back(place);
        }
        frame.argumentStamp = table->getStamp();
        return;
    }
    // Replacing a member moves it to the end. Members before the first
    // replaced one keep their places; every one after it must move too
    // (even when its value stays), so that the order stays the parameters'.
    bool moved = false;
    std::size_t place = 0;
    for (int i = 0; i < count; ++i) {
        if (!parameters->getSocketAt(i)) continue;
        engine::Dictionary::Handle member = frame.argumentPlaces[place++];
        BlockValue* value = valueAt(values, valueCount, i);
        if (member->second == value) {
            if (!moved) continue;
            table->setObjectAt(member, BlockValue::getNil());
        }
        table->setObjectAt(member, value);
        moved = true;
    }
}

// Where a call's body starts. The definition's hat does nothing as a step
// but clear the continuation data, so the body starts after it, unless the
// actor is shown executing (the hat has its pause too) or the body is empty
// (the step past the hat is what pops the call's frame).
Block* firstStep(Script* script, Sprite* actor, Block* definition) {
    Block* first = definition->getNext();
    if (!first || definition->getScriptFunc() != registerFunction || (actor && actor == Script::getEditingSprite())) {
        return definition;
    }
    script->setSkipArgCompute(false);
    script->setData(nullptr);
    return first;
}

// Starts a procedure inside the calling script (its body runs as part of it)
// and answers the shared true.
BlockValue* startProcedure(Script* script, Sprite* actor, Block* definition, Values values, std::size_t count) {
    // Each call keeps a frame on the script until it returns: a procedure
    // that calls itself without end would take all memory.
    if (script->getStackSize() >= runLimits().maxStackDepth) {
        engine::logRepeated("call depth limit", "call depth limit of %zu reached: %s stopped",
                            runLimits().maxStackDepth, definition->getName().c_str());
        script->endRun();
        return BlockValue::getTrue();
    }
    script->setYield(true);
    Block* call = script->getCurrentBlock();
    engine::Dictionary* frame = engine::Dictionary::create();
    if (script->getSprite()) frame->setObject(script->getSprite(), "sprite");
    frame->setObject(definition, "script");
    if (call) frame->setObject(call, "block");
    script->pushState(call ? call->getNext() : nullptr, frame, CONTAINER_FUNCTION, false);
    script->setSprite(actor);
    script->setScriptVars(engine::Dictionary::create());
    engine::Dictionary* arguments = engine::Dictionary::create();
    fillArguments(arguments, definition, values, count);
    script->setFnArgs(arguments);
    script->setCurrentBlock(definition);
    return BlockValue::getTrue();
}

// Runs a reporter procedure to its end (within the chain's deadline, see
// ReporterChain) on the calling script and answers its value; the script's
// current block is the calling one again afterwards.
//
// The frame (end marker, argument and script-variable tables) of the call at
// each nesting depth of the script is kept and reused by the next call at
// that depth, but only after a call that ended by reaching its own marker:
// its frame was then the last one popped, which put the caller's tables back
// in force, so nothing but free States still refers to the frame's parts.
// Any other end (stopped, cut off by the deadline, reset) may leave them in
// force or on the stack; that frame is dropped and the next call makes a new one.
BlockValue* runReporter(Script* script, Sprite* actor, Block* definition, Values values, std::size_t valueCount) {
    if (s_chain.depth >= MAX_REPORTER_CALL_DEPTH) {
        engine::logRepeated("reporter calls too deep", "too deep: %s", definition->getName().c_str());
        return BlockValue::getNil();
    }
    // A run cut short earlier in the caller's step (a reporter before this
    // one stopped everything) runs no more procedures.
    if (script->isCutShort()) return BlockValue::getNil();
    if (s_chain.depth == 0) {
        s_chain.deadline = Utils::now() + runLimits().reporterCallMs;
        s_chain.expired = false;
        s_chain.stepsToClockRead = STEPS_PER_CLOCK_READ;
    } else if (s_chain.expired) {
        return BlockValue::getNil();
    }
    const std::size_t level = script->getReporterDepth();
    struct Depth {
        Script* script;
        std::size_t level;
        Depth(Script* s, std::size_t l) : script(s), level(l) {
            ++s_chain.depth;
            script->setReporterDepth(level + 1);
            script->enterActivation();
        }
        ~Depth() {
            script->leaveActivation();
            --s_chain.depth;
            script->setReporterDepth(level);
        }
    } depth(script, level);
    Block* call = script->getCurrentBlock();  // held by its block tree
    const std::size_t stackBase = script->getStackSize();
    script->setReturnValue(BlockValue::getNil());
    bool wasYield = script->isYield();
    // A condition hat evaluates its condition on a script that is not running;
    // the call must leave it so.
    bool wasRunning = script->isRunning();

    ReporterFrame* frame = &script->reporterFrameAt(level);
    if (!frame->marker) {
        frame->marker = Block::createForStep(returnMarkerRow());
        frame->arguments = engine::Dictionary::create();
        frame->scriptVars = engine::Dictionary::create();
    } else if (!frame->scriptVars->empty()) {
        frame->scriptVars->removeAllObjects();
    }
    // Only the end of this call can drop this frame (no other call runs at
    // this depth of the script meanwhile), so plain pointers do.
    Block* marker = frame->marker;
    engine::Dictionary* arguments = frame->arguments;
    engine::Dictionary* scriptVars = frame->scriptVars;
    refillArguments(*frame, definition, values, valueCount);

    script->pushCallFrame(marker, actor, arguments, scriptVars);
    script->setCurrentBlock(firstStep(script, actor, definition));
    script->setYield(false);
    script->setRunning(true);
    // Each step of the body lets go of what it made and nobody kept, as a
    // script's own steps do; a whole computation runs inside one step of
    // the caller, which would otherwise hold every value of it to its end.
    // What the caller made before the call is older than the mark.
    engine::AutoreleasePool& pool = engine::AutoreleasePool::current();
    const std::size_t mark = pool.mark();
    bool ownEnd = false;
    bool interrupted = false;
    for (;;) {
        Block* current = script->getCurrentBlock();
        if (!current || current == marker) {
            // The body returned or ran out (to its marker), or the script
            // was ended, or its run was cut short inside the body.
            ownEnd = current != nullptr;
            interrupted = script->isCutShort();
            if (!interrupted && !script->getReceivedValue().empty()) script->setReceivedValue(nullptr);
            break;
        }
        script->invokeStep();
        pool.releaseSince(mark);
        if (--s_chain.stepsToClockRead == 0) {
            if (!s_chain.expired && Utils::now() >= s_chain.deadline) s_chain.expired = true;
            // Past the deadline every step of every call of the chain comes
            // here, and ends its call.
            s_chain.stepsToClockRead = s_chain.expired ? 1 : STEPS_PER_CLOCK_READ;
            if (s_chain.expired || !script->isRunning()) break;
        }
    }
    engine::RefPtr<BlockValue> result = script->takeReturnValue();
    if (!ownEnd) {
        // The frame may have moved (the script's frames grew in a nested call).
        ReporterFrame& kept = script->reporterFrameAt(level);
        if (kept.marker.get() == marker) kept = ReporterFrame();
    }
    // Restarted, stopped or ended from inside the body (a message to its own
    // script, a full stop, its clone deleted): the script stays as that left
    // it; the step that made the call finishes with nil and its script goes
    // no further (see Script::isCutShort).
    if (interrupted) return BlockValue::getNil();
    if (!ownEnd) {
        // Cut off by the deadline, or stopped where it stood: the caller's
        // actor, arguments and script variables come back, as after a return.
        while (script->getStackSize() > stackBase) script->popState();
        script->setData(nullptr);
    }
    script->setCurrentBlock(call);
    script->setRunning(wasRunning);
    script->setYield(wasYield);

    // The value must last to the end of the caller's step: only the return
    // value held it since the step that made it ended, and the next call at
    // this depth may replace the tables' values that hold it.
    if (result) result->keepForFrame();
    return result ? result.get() : BlockValue::createString("");
}

}  // namespace

BlockValue* _blockControlCall(Script* script, Sprite* actor, Block* definition, engine::Array* args) {
    std::vector<engine::RefPtr<BlockValue>> values = heldValues(args);
    return startProcedure(script, actor, definition, values.data(), values.size());
}

BlockValue* _valueControlCall(Script* script, Sprite* actor, Block* definition, engine::Array* args) {
    std::vector<engine::RefPtr<BlockValue>> values = heldValues(args);
    return runReporter(script, actor, definition, values.data(), values.size());
}

BlockValue* blockControlCall(Script* script, const StepArgs& args) {
    Block* call = script->getCurrentBlock();
    ArgumentValues values(script, args, 0);
    Sprite* actor = script->getSprite();
    Block* definition = found(actor ? actor->findFunction(call->getName()) : nullptr, call->getName());
    if (!definition) return nullptr;
    return startProcedure(script, actor, definition, values.data(), values.size());
}

BlockValue* valueControlCall(Script* script, const StepArgs& args) {
    Block* call = script->getCurrentBlock();
    ArgumentValues values(script, args, 0);
    Sprite* actor = script->getSprite();
    Block* definition = found(actor ? actor->findFunction(call->getName()) : nullptr, call->getName());
    if (!definition) return BlockValue::getNil();
    return runReporter(script, actor, definition, values.data(), values.size());
}

BlockValue* blockControlCallMember(Script* script, const StepArgs& args) {
    Sprite* actor = memberTarget(script, script->evaluateExpression(args[0])->getStdString());
    std::string name = script->evaluateExpression(args[1])->getStdString();
    ArgumentValues values(script, args, 2);
    Block* definition = found(actor ? actor->findFunction(name) : nullptr, name);
    if (!definition) return nullptr;
    return startProcedure(script, actor, definition, values.data(), values.size());
}

BlockValue* valueControlCallMember(Script* script, const StepArgs& args) {
    Sprite* actor = memberTarget(script, script->evaluateExpression(args[0])->getStdString());
    std::string name = script->evaluateExpression(args[1])->getStdString();
    ArgumentValues values(script, args, 2);
    Block* definition = found(actor ? actor->findFunction(name) : nullptr, name);
    if (!definition) return BlockValue::getNil();
    return runReporter(script, actor, definition, values.data(), values.size());
}

BlockValue* blockControlCallLibrary(Script* script, const StepArgs& args) {
    const std::string& name = script->getCurrentBlock()->getName();
    Block* definition = found(libraryFunction(name), name);
    if (!definition) return nullptr;
    ArgumentValues values(script, args, 0);
    return startProcedure(script, script->getSprite(), definition, values.data(), values.size());
}

BlockValue* valueControlCallLibrary(Script* script, const StepArgs& args) {
    Block* call = script->getCurrentBlock();
    Block* definition = found(libraryFunction(call->getName()), call->getName());
    if (!definition) return BlockValue::getNil();
    ArgumentValues values(script, args, 0);
    return runReporter(script, script->getSprite(), definition, values.data(), values.size());
}

BlockValue* blockControlReturn(Script* script, const StepArgs& args) {
    bool peeked;  // a peeked value is held from here on
    engine::RefPtr<BlockValue> value = _readOperand(script, args[0], peeked);
    script->setCurrentBlock(nullptr);
    State* top = script->peekState();
    if (top && top->getContainerType() == CONTAINER_FUNCTION) {
        // The step machinery pops the frame and restores the caller.
    } else {
        while (script->peekState()) {
            if (script->popState() == CONTAINER_FUNCTION) {
                script->setData(nullptr);
                break;
            }
        }
    }
    script->setReturnValue(std::move(value));
    script->setYield(true);
    return BlockValue::getTrue();
}

// The end marker of a reporter call; only its presence matters.
BlockValue* _valueControlReturn(Script*, const StepArgs&) { return nullptr; }

// Procedures are found by name on their actor, not registered.
BlockValue* registerFunction(Script*, const StepArgs&) { return nullptr; }

BlockValue* valueParam(Script* script, const StepArgs&) {
    Block* self = script->getCurrentBlock();
    return self ? _readParameter(script, self->getName()) : BlockValue::createString("");
}

BlockValue* _readParameter(Script* script, const std::string& name) {
    engine::Dictionary* arguments = script->getFnArgs();
    BlockValue* value = nullptr;
    if (arguments) {
        if (arguments->count() <= 4) {
            // A few parameters are found sooner by their names than by a hash.
            for (const auto& entry : *arguments) {
                if (sameName(entry.first, name)) {
                    value = static_cast<BlockValue*>(entry.second);
                    break;
                }
            }
        } else {
            value = arguments->get<BlockValue>(name);
        }
    }
    return value ? value : BlockValue::createString("");
}

}  // namespace runtime
