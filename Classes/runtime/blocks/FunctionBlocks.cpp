// Block functions of the category "functions": user-defined procedures,
// called as commands or reporters, on the script's actor, on another actor
// or from a library. A call never makes a new Script: it pushes a procedure
// frame on the calling script, which restores the caller when it is popped.
#include "runtime/blocks/FunctionBlocks.h"

#include <string>
#include <vector>

#include "engine/Log.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Utils.h"

namespace runtime {

namespace {

constexpr double REPORTER_CALL_LIMIT_MS = 1000;
// Reporter calls nest on the machine stack (each runs inside the evaluation
// of a socket); a procedure that calls itself without end must not overflow it.
constexpr int MAX_REPORTER_CALL_DEPTH = 1000;
int s_reporterCallDepth = 0;

// The argument dictionary of a call: parameter i of the definition (socket i
// of its label, by name) gets value i, or the empty string when missing.
engine::Dictionary* makeArguments(Block* definition, engine::Array* values) {
    engine::Dictionary* arguments = engine::Dictionary::create();
    Label* parameters = definition->getLabel();
    int count = parameters ? parameters->getNumSockets() : 0;
    for (int i = 0; i < count; ++i) {
        Label* parameter = parameters->getSocketAt(i);
        if (!parameter) continue;
        auto* value = values ? values->at<BlockValue>(static_cast<std::size_t>(i)) : nullptr;
        arguments->setObject(value ? value : BlockValue::createString(""), parameter->getName());
    }
    return arguments;
}

engine::Array* evaluateFrom(Script* script, const StepArgs& args, std::size_t first) {
    engine::Array* values = engine::Array::createWithCapacity(args.size() > first ? args.size() - first : 0);
    for (std::size_t i = first; i < args.size(); ++i) values->addObject(script->evaluateExpression(args[i]));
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

}  // namespace

BlockValue* _blockControlCall(Script* script, Sprite* actor, Block* definition, engine::Array* args) {
    script->setYield(true);
    Block* call = script->getCurrentBlock();
    engine::Dictionary* frame = engine::Dictionary::create();
    if (script->getSprite()) frame->setObject(script->getSprite(), "sprite");
    frame->setObject(definition, "script");
    if (call) frame->setObject(call, "block");
    script->pushState(call ? call->getNext() : nullptr, frame, CONTAINER_FUNCTION, false);
    script->setSprite(actor);
    script->setScriptVars(engine::Dictionary::create());
    script->setFnArgs(makeArguments(definition, args));
    script->setCurrentBlock(definition);
    return BlockValue::getTrue();
}

BlockValue* _valueControlCall(Script* script, Sprite* actor, Block* definition, engine::Array* args) {
    if (s_reporterCallDepth >= MAX_REPORTER_CALL_DEPTH) {
        engine::log("too deep: %s", definition->getName().c_str());
        return BlockValue::getNil();
    }
    struct Depth {
        Depth() { ++s_reporterCallDepth; }
        ~Depth() { --s_reporterCallDepth; }
    } depth;
    double deadline = Utils::now() + REPORTER_CALL_LIMIT_MS;
    script->setReturnValue(BlockValue::getNil());
    bool wasYield = script->isYield();
    // A condition hat evaluates its condition on a script that is not running;
    // the call must leave it so.
    bool wasRunning = script->isRunning();
    engine::RefPtr<Block> marker = Block::createForStep(returnMarkerRow());
    script->pushState(marker, nullptr, CONTAINER_FUNCTION, false);
    script->setSprite(actor);
    script->setScriptVars(engine::Dictionary::create());
    script->setFnArgs(makeArguments(definition, args));
    script->setCurrentBlock(definition);
    script->setYield(false);
    script->setRunning(true);
    bool ended = false;
    while (!ended && script->isRunning() && Utils::now() < deadline) {
        for (int i = 0; i < 100; ++i) {
            Block* current = script->getCurrentBlock();
            if (!current || current == marker.get()) {
                script->setCurrentBlock(nullptr);
                script->setRunning(false);
                script->setReceivedValue(nullptr);
                ended = true;
                break;
            }
            script->invokeStep();
        }
    }
    script->setRunning(wasRunning);
    script->setYield(wasYield);
    engine::RefPtr<BlockValue> result = script->getReturnValue();
    script->setReturnValue(nullptr);
    return result ? result.get() : BlockValue::createString("");
}

BlockValue* blockControlCall(Script* script, const StepArgs& args) {
    Block* call = script->getCurrentBlock();
    engine::Array* values = evaluateFrom(script, args, 0);
    Sprite* actor = script->getSprite();
    Block* definition = found(actor ? actor->findFunction(call->getName()) : nullptr, call->getName());
    if (!definition) return nullptr;
    return _blockControlCall(script, actor, definition, values);
}

BlockValue* valueControlCall(Script* script, const StepArgs& args) {
    Block* call = script->getCurrentBlock();
    engine::Array* values = evaluateFrom(script, args, 0);
    Sprite* actor = script->getSprite();
    Block* definition = found(actor ? actor->findFunction(call->getName()) : nullptr, call->getName());
    if (!definition) return BlockValue::getNil();
    BlockValue* result = _valueControlCall(script, actor, definition, values);
    script->setCurrentBlock(call);
    return result;
}

BlockValue* blockControlCallMember(Script* script, const StepArgs& args) {
    Sprite* actor = memberTarget(script, script->evaluateExpression(args[0])->getStdString());
    std::string name = script->evaluateExpression(args[1])->getStdString();
    engine::Array* values = evaluateFrom(script, args, 2);
    Block* definition = found(actor ? actor->findFunction(name) : nullptr, name);
    if (!definition) return nullptr;
    return _blockControlCall(script, actor, definition, values);
}

BlockValue* valueControlCallMember(Script* script, const StepArgs& args) {
    Block* call = script->getCurrentBlock();
    Sprite* actor = memberTarget(script, script->evaluateExpression(args[0])->getStdString());
    std::string name = script->evaluateExpression(args[1])->getStdString();
    engine::Array* values = evaluateFrom(script, args, 2);
    Block* definition = found(actor ? actor->findFunction(name) : nullptr, name);
    if (!definition) return BlockValue::getNil();
    BlockValue* result = _valueControlCall(script, actor, definition, values);
    script->setCurrentBlock(call);
    return result;
}

BlockValue* blockControlCallLibrary(Script* script, const StepArgs& args) {
    const std::string& name = script->getCurrentBlock()->getName();
    Block* definition = found(libraryFunction(name), name);
    if (!definition) return nullptr;
    return _blockControlCall(script, script->getSprite(), definition, evaluateFrom(script, args, 0));
}

BlockValue* valueControlCallLibrary(Script* script, const StepArgs& args) {
    Block* call = script->getCurrentBlock();
    Block* definition = found(libraryFunction(call->getName()), call->getName());
    if (!definition) return BlockValue::getNil();
    BlockValue* result = _valueControlCall(script, script->getSprite(), definition, evaluateFrom(script, args, 0));
    script->setCurrentBlock(call);
    return result;
}

BlockValue* blockControlReturn(Script* script, const StepArgs& args) {
    engine::RefPtr<BlockValue> value = script->evaluateExpression(args[0]);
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
    script->setReturnValue(value);
    script->setYield(true);
    return BlockValue::getTrue();
}

// The end marker of a reporter call; only its presence matters.
BlockValue* _valueControlReturn(Script*, const StepArgs&) { return nullptr; }

// Procedures are found by name on their actor, not registered.
BlockValue* registerFunction(Script*, const StepArgs&) { return nullptr; }

BlockValue* valueParam(Script* script, const StepArgs&) {
    Block* self = script->getCurrentBlock();
    engine::Dictionary* arguments = script->getFnArgs();
    auto* value = arguments && self ? arguments->get<BlockValue>(self->getName()) : nullptr;
    return value ? value : BlockValue::createString("");
}

}  // namespace runtime
