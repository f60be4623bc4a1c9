#pragma once
// Block functions of the category "var", and the variable helpers the list,
// network and watcher code share.

#include <string>

#include "engine/Dictionary.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Script.h"
#include "runtime/blocks/BlockRows.h"
#include "runtime/VariableSlots.h"
#include "runtime/blocks/FunctionBlocks.h"

// The rows of the category "var", in table order (see BlockRows.h).
#define QUIBLY_VAR_ROWS(ROW) \
    ROW(BUILT, valueScriptVar, "", REPORTER) \
    ROW(BUILT, blockVarPropSet, "set {properties} of {actor:select actor} to {string:0}", COMMAND) \
    ROW(BUILT, valueVarPropGet, "property {properties} of {actor:select actor}", REPORTER) \
    ROW(BUILT, blockVarSet, "set {variables:select variable} to {string:0}", COMMAND) \
    ROW(BUILT, blockVarChangeBy, "change {variables:select variable} by {number:1}", COMMAND) \
    ROW(BUILT, valueVar, "", REPORTER) \
    ROW(BUILT, blockVarShow, "show variable {variables}", COMMAND) \
    ROW(BUILT, blockVarHide, "hide variable {variables}", COMMAND)

namespace runtime {

class Runtime;
class Sprite;

QUIBLY_VAR_ROWS(QUIBLY_DECLARE_ROW)

// The first table holding the name: script variables, procedure arguments,
// actor lists, actor variables, background lists, background variables,
// actor transient variables; none when no table holds it. With `value`,
// receives what that table holds under the name (none with no table).
engine::Dictionary* _findVariableTable(Script* script, Runtime* runtime, const std::string& name,
                                       BlockValue** value = nullptr);
// Stores a value as a variable of the actor, of the stage, or as a transient
// variable of the actor, refreshing the watcher of that name. Always true.
bool _blockVarSet(const std::string& name, Sprite* actor, BlockValue* value);
// Sets an actor property; false when the name is no property.
bool _blockFuncSet(const std::string& property, Sprite* actor, BlockValue* value);
// _blockFuncSet, else _blockVarSet.
bool _blockVarPropSet(const std::string& property, Sprite* actor, BlockValue* value);

// Actor properties that live in an actor's display object, costumes or
// physics body (and the background's costume and the world's gravity). The
// display objects answer them by default (defaultActorProperties); an actor
// without a display object changes nothing and reads as the empty string.
class ActorProperties {
public:
    virtual ~ActorProperties() = default;
    // One of the property names of "set property" (the background actor
    // for "background #", "scene #", "x gravity", "y gravity").
    virtual void setProperty(Sprite* actor, const std::string& property, BlockValue* value) = 0;
    // One of the property names of "property of"; never none.
    virtual BlockValue* getProperty(Sprite* actor, const std::string& property) = 0;
};
void setActorProperties(ActorProperties* provider);  // not owned; none restores the default
ActorProperties* getActorProperties();
ActorProperties* defaultActorProperties();

// The variable a socket names: the block name of a variable, parameter or
// script-variable reporter (and of a list reporter when acceptList), else
// the socket's text.
std::string _variableNameOf(Script* script, Label* socket, bool acceptList);
// The same without a copy: the name as the socket holds it, or as evaluated
// into scratch. Inline: every set and change names its variable.
const std::string& _variableNameEvaluated(Script* script, Label* socket, std::string& scratch);
BlockValue* valueList(Script* script, const StepArgs& args);  // a list reporter (ListBlocks.h)
inline const std::string& _variableNameRef(Script* script, Label* socket, bool acceptList, std::string& scratch) {
    if (socket) {
        int type = socket->getBlockType();
        if (type == Block::BLOCK_TYPE_LITERAL) {
            // The literal's normal form lives as long as the label is unchanged.
            return socket->getNativeValue()->getStdString();
        }
        if (type == Block::BLOCK_TYPE_LABEL) {
            StepFunction f = socket->getScriptFunc();
            if (f == valueVar || f == valueParam || f == valueScriptVar || (acceptList && f == valueList)) {
                return socket->getName();
            }
        }
    }
    return _variableNameEvaluated(script, socket, scratch);
}
// A stored value as a reporter gives it: normalised, and kept until the end
// of the frame (the table may let go of it before its reader is done).
BlockValue* _readStoredValue(BlockValue* stored);

// Each look-up order's number, told apart by a block's remembered place.
enum VariableLookupOrder { ORDER_FIXED = 1, ORDER_TABLE_OF, ORDER_SET, ORDER_CHANGE, ORDER_READ };

// What a running script's tables are worked out from (see VariableSlots.h).
inline VariableSlotCache::Context _variableContext(Script* script, int order) {
    return VariableSlotCache::Context{script, script->getSprite(), script->getScriptVars(), script->getFnArgs(), order};
}

// What a variable reporter label gives, for a reader that uses it at once:
// the value is not kept, so it is good only until something else runs (a
// socket evaluated, a variable set). Same result as evaluating the label.
BlockValue* _peekVariableLookingUp(Script* script, Label* label);
// Inline while the remembered place answers and the value is its own
// normal form: operators read two a step.
inline BlockValue* _peekVariable(Script* script, Label* label) {
    if (VariableSlotCache* slots = label->rememberedVariableSlots()) {
        engine::Dictionary::Handle place;
        if (slots->recall(_variableContext(script, ORDER_READ), label->getName(), place) >= 0) {
            auto* stored = static_cast<BlockValue*>(place->second);
            uint32_t kind = stored->getType();
            if (kind != BlockValue::TYPE_STRING && kind != BlockValue::TYPE_BOOLEAN) return stored;
        }
    }
    return _peekVariableLookingUp(script, label);
}
// Whether reading the socket runs no code (a literal, a variable or a
// parameter): what was peeked before it stays good after it.
inline bool _readsWithoutRunning(Label* socket) {
    if (!socket) return true;
    int type = socket->getBlockType();
    if (type == Block::BLOCK_TYPE_LITERAL) return true;
    StepFunction f = socket->getScriptFunc();
    return type == Block::BLOCK_TYPE_LABEL && (f == valueVar || f == valueParam);
}
// A socket's value as evaluating it gives it, except that a variable or a
// parameter is read where it is held (see _peekVariable), which peeked tells.
// Inline: operators read two a step.
inline BlockValue* _readOperand(Script* script, Label* socket, bool& peeked) {
    peeked = false;
    if (socket && socket->getBlockType() == Block::BLOCK_TYPE_LABEL) {
        StepFunction f = socket->getScriptFunc();
        if (f == valueVar) {
            peeked = true;
            return _peekVariable(script, socket);
        }
        if (f == valueParam) {
            peeked = true;  // the call's table holds it
            return _readParameter(script, socket->getName());
        }
    }
    return script->evaluateExpression(socket);
}
// What "set variable to" does with a name and an evaluated value.
void _doBlockVarSet(Script* script, const std::string& name, BlockValue* value);

}  // namespace runtime
