// Block functions of the category "var": variables of the script, the
// procedure, the actor and the stage, transient variables, and actor
// properties. Values are stored as they are, never copied, so variables may
// share a list.
#include "runtime/blocks/VarBlocks.h"

#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Utils.h"
#include "runtime/VariableSlots.h"
#include "runtime/blocks/FunctionBlocks.h"
#include "runtime/blocks/ListBlocks.h"
#include "runtime/blocks/OperatorBlocks.h"

namespace runtime {

namespace {

// A table "holds" a name when it maps it to a value.
BlockValue* lookup(engine::Dictionary* table, const std::string& name) {
    return table && !table->empty() ? table->get<BlockValue>(name) : nullptr;
}

bool holds(engine::Dictionary* table, const std::string& name) { return lookup(table, name) != nullptr; }

engine::Dictionary* varsOf(Sprite* actor) { return actor ? actor->getVariables() : nullptr; }
engine::Dictionary* listsOf(Sprite* actor) { return actor ? actor->getLists() : nullptr; }
engine::Dictionary* transientOf(Sprite* actor) { return actor ? actor->getVarTransient() : nullptr; }

Sprite* backgroundActor() { return Runtime::sharedInstance()->getBackground(); }

// The watcher of a variable: the actor's, or the stage's for a global.
void refreshVariableWatcher(Sprite* owner, const std::string& name, BlockValue* value) {
    Runtime* runtime = Runtime::sharedInstance();
    if (runtime->getNumWatchers() == 0) return;  // most projects show none
    runtime->updateWatcher(owner == runtime->getBackground() ? nullptr : owner, nullptr, name.c_str(), value);
}

// A variable table, and the actor whose watchers show it (none: no watcher).
struct Place {
    engine::Dictionary* table;
    Sprite* watcherOwner;
    BlockValue* value = nullptr;  // what the table holds under the name, once found
    engine::Dictionary::Handle handle{};
};

// The index of the first of count tables holding the name (tableAt(i) gives
// table i), with the member's place; -1 when none does. The holder block
// remembers where it found it (see VariableSlots.h), so a block in a loop
// looks nothing up by name; without one nothing is remembered.
template <class TableAt>
int findHolding(Block* holder, Script* script, int order, const TableAt& tableAt, int count,
                const std::string& name, engine::Dictionary::Handle& handle) {
    if (!holder || !script) return VariableSlotCache().find({}, tableAt, count, name, handle);
    return holder->variableSlots().find(_variableContext(script, order), tableAt, count, name, handle);
}

// The first of count places holding the name (placeAt(i) gives place i), with
// its value; a place without table when none does. The running block is the
// holder. Places are worked out only when asked for.
template <class PlaceAt>
__attribute__((noinline)) Place firstHoldingLookingUp(Script* script, int order, const PlaceAt& placeAt, int count,
                                                      const std::string& name) {
    engine::Dictionary::Handle handle;
    auto tableAt = [&placeAt](int i) { return placeAt(i).table; };
    int found = findHolding(script ? script->getCurrentBlock() : nullptr, script, order, tableAt, count, name, handle);
    if (found < 0) return Place{nullptr, nullptr};
    Place place = placeAt(found);
    return Place{place.table, place.watcherOwner, static_cast<BlockValue*>(handle->second), handle};
}

// Inline while the running block's remembered place answers.
template <class PlaceAt>
__attribute__((always_inline)) inline Place firstHolding(Script* script, int order, const PlaceAt& placeAt, int count,
                                                       const std::string& name) {
    Block* holder = script ? script->getCurrentBlock() : nullptr;
    if (VariableSlotCache* slots = holder ? holder->rememberedVariableSlots() : nullptr) {
        engine::Dictionary::Handle handle;
        int found = slots->recall<true>(_variableContext(script, order), name, handle);
        if (found >= 0) {
            Place place = placeAt(found);
            return Place{place.table, place.watcherOwner, static_cast<BlockValue*>(handle->second), handle};
        }
    }
    return firstHoldingLookingUp(script, order, placeAt, count, name);
}

// Stores the value in the first of a fixed list of places holding the name;
// false when none does. Nothing is remembered.
template <std::size_t N>
bool storeInFirst(const Place (&places)[N], const std::string& name, BlockValue* value) {
    static_assert(N <= VariableSlotCache::MAX_TABLES, "too many tables");
    Place place = firstHolding(nullptr, ORDER_FIXED, [&places](int i) { return places[i]; }, static_cast<int>(N), name);
    if (!place.table) return false;
    place.table->setObjectAt(place.handle, value);
    if (place.watcherOwner) refreshVariableWatcher(place.watcherOwner, name, value);
    return true;
}

void storeTransient(Sprite* actor, const std::string& name, BlockValue* value) {
    if (engine::Dictionary* transient = transientOf(actor)) transient->setObject(value, name);
}

void showVariable(Script* script, const StepArgs& args, bool visible) {
    std::string scratch;
    const std::string& name = _variableNameRef(script, args[0], false, scratch);
    Sprite* actor = script->getSprite();
    Sprite* background = backgroundActor();
    Runtime* runtime = Runtime::sharedInstance();
    if (actor && actor != background && holds(varsOf(actor), name)) {
        runtime->showWatcher(actor, valueVar, name.c_str(), visible);
    } else if (holds(varsOf(background), name)) {
        runtime->showWatcher(nullptr, valueVar, name.c_str(), visible);
    }
}

}  // namespace

BlockValue* _readStoredValue(BlockValue* stored) {
    // Only texts and booleans have another normal form.
    uint32_t kind = stored->getType();
    if (kind != BlockValue::TYPE_STRING && kind != BlockValue::TYPE_BOOLEAN) return stored->keepForFrame();
    BlockValue* native = Utils::valueToNative(stored);
    return native == stored ? stored->keepForFrame() : native;  // a new value is in the pool already
}

const std::string& _variableNameEvaluated(Script* script, Label* socket, std::string& scratch) {
    if (!socket) {
        scratch.clear();
        return scratch;
    }
    scratch = script->evaluateExpression(socket)->getStdString();
    return scratch;
}

std::string _variableNameOf(Script* script, Label* socket, bool acceptList) {
    std::string scratch;
    return _variableNameRef(script, socket, acceptList, scratch);
}

engine::Dictionary* _findVariableTable(Script* script, Runtime* runtime, const std::string& name, BlockValue** value) {
    Sprite* actor = script ? script->getSprite() : nullptr;
    Sprite* background = runtime ? runtime->getBackground() : nullptr;
    auto placeAt = [script, actor, background](int i) -> Place {
        switch (i) {
            case 0: return {script ? script->getScriptVars() : nullptr, nullptr};
            case 1: return {script ? script->getFnArgs() : nullptr, nullptr};
            case 2: return {listsOf(actor), nullptr};
            case 3: return {varsOf(actor), nullptr};
            case 4: return {listsOf(background), nullptr};
            case 5: return {varsOf(background), nullptr};
            default: return {transientOf(actor), nullptr};
        }
    };
    Place place = firstHolding(script, ORDER_TABLE_OF, placeAt, 7, name);
    if (value) *value = place.value;
    return place.table;
}

bool _blockVarSet(const std::string& name, Sprite* actor, BlockValue* value) {
    Sprite* background = backgroundActor();
    if (!actor || actor == background) {
        const Place places[] = {{varsOf(background), background}};
        if (!storeInFirst(places, name, value)) storeTransient(background, name, value);
    } else {
        const Place places[] = {{varsOf(actor), actor}, {varsOf(background), background}};
        if (!storeInFirst(places, name, value)) storeTransient(actor, name, value);
    }
    return true;
}

namespace {

// Where "set variable to" stores: the first of the script's variables, the
// procedure's arguments, the actor's variables and lists, the stage's lists
// and variables holding the name; a place without table when none does.
Place setPlace(Script* script, const std::string& name) {
    Sprite* actor = script->getSprite();
    auto placeAt = [script, actor](int i) -> Place {
        switch (i) {
            case 0: return {script->getScriptVars(), nullptr};
            case 1: return {script->getFnArgs(), nullptr};
            case 2: return {varsOf(actor), actor};
            case 3: return {listsOf(actor), nullptr};
            case 4: return {listsOf(backgroundActor()), nullptr};
            default: {
                Sprite* background = backgroundActor();
                return {varsOf(background), background};
            }
        }
    };
    return firstHolding(script, ORDER_SET, placeAt, 6, name);
}

// Whether the number can be written into the value held at the place: only
// the table holds it, so no one can tell it from a new one. It then goes to
// the end of the table as a replaced member does.
bool setNumberInPlace(const Place& place, const std::string& name, const PureNumber& number) {
    BlockValue* held = place.value;
    if (!place.table || held->getReferenceCount() != 1 || held->isSharedConstant()) return false;
    if (number.isInteger) held->setInteger(number.integer);
    else held->setDouble(number.number);
    place.table->moveToEnd(place.handle);
    if (place.watcherOwner) refreshVariableWatcher(place.watcherOwner, name, held);
    return true;
}

void storeAt(const Place& place, Script* script, const std::string& name, BlockValue* value) {
    if (!place.table) {
        storeTransient(script->getSprite(), name, value);
        return;
    }
    place.table->setObjectAt(place.handle, value);
    if (place.watcherOwner) refreshVariableWatcher(place.watcherOwner, name, value);
}

}  // namespace

void _doBlockVarSet(Script* script, const std::string& name, BlockValue* value) {
    Place place = setPlace(script, name);
    uint32_t kind = value->getType();
    if (place.value != value && (kind == BlockValue::TYPE_DOUBLE || kind == BlockValue::TYPE_INTEGER) &&
        setNumberInPlace(place, name,
                         kind == BlockValue::TYPE_DOUBLE ? PureNumber::ofDouble(value->getDouble())
                                                         : PureNumber::ofInteger(value->getInteger()))) {
        return;
    }
    storeAt(place, script, name, value);
}

// ---- the blocks ----

namespace {

// The value a variable reporter label names, as its table holds it; none when
// no table holds the name. The label remembers where it found it.
BlockValue* storedVariable(Script* script, Block* label, const std::string& name) {
    Sprite* actor = script->getSprite();
    // The tables in look-up order, each worked out only when asked for: in
    // a loop the remembered place needs the first few only.
    auto tableAt = [script, actor](int i) -> engine::Dictionary* {
        switch (i) {
            case 0: return script->getScriptVars();
            case 1: return script->getFnArgs();
            case 2: return varsOf(actor);
            case 3: return listsOf(actor);
            case 4: return varsOf(backgroundActor());
            case 5: return listsOf(backgroundActor());
            default: return transientOf(actor);
        }
    };
    engine::Dictionary::Handle handle;
    int found = findHolding(label, script, ORDER_READ, tableAt, 7, name, handle);
    return found < 0 ? nullptr : static_cast<BlockValue*>(handle->second);
}

}  // namespace

BlockValue* valueVar(Script* script, const StepArgs&) {
    // The current block is the reporter's label while it runs.
    BlockValue* stored = storedVariable(script, script->getCurrentBlock(), script->getBlockName());
    return stored ? _readStoredValue(stored) : BlockValue::createString("");
}

BlockValue* _peekVariableLookingUp(Script* script, Label* label) {
    BlockValue* stored = storedVariable(script, label, label->getName());
    if (!stored) return BlockValue::createString("");
    uint32_t kind = stored->getType();
    if (kind != BlockValue::TYPE_STRING && kind != BlockValue::TYPE_BOOLEAN) return stored;
    return _readStoredValue(stored);
}

BlockValue* valueScriptVar(Script* script, const StepArgs&) {
    engine::Dictionary* vars = script->getScriptVars();
    if (!vars) return BlockValue::createString("");
    BlockValue* value = vars->get<BlockValue>(script->getBlockName());
    return value ? value->keepForFrame() : BlockValue::getNil();
}

BlockValue* blockVarSet(Script* script, const StepArgs& args) {
    std::string scratch;
    const std::string& name = _variableNameRef(script, args[0], false, scratch);
    Label* socket = args[1];
    PureNumber number;
    if (socket && socket->getBlockType() == Block::BLOCK_TYPE_LABEL && !_readsWithoutRunning(socket) &&
        _pureNumber(script, socket, number)) {
        // Arithmetic over numbers: the result needs a value only when it
        // cannot be written into the one the variable holds.
        Place place = setPlace(script, name);
        if (!setNumberInPlace(place, name, number)) {
            storeAt(place, script, name,
                    number.isInteger ? BlockValue::createInteger(number.integer)
                                     : BlockValue::createDouble(number.number));
        }
        return nullptr;
    }
    _doBlockVarSet(script, name, script->evaluateExpression(socket));
    return nullptr;
}

BlockValue* blockVarChangeBy(Script* script, const StepArgs& args) {
    std::string scratch;
    const std::string& name = _variableNameRef(script, args[0], false, scratch);
    Sprite* actor = script->getSprite();
    auto placeAt = [script, actor](int i) -> Place {
        switch (i) {
            case 0: return {script->getScriptVars(), nullptr};
            case 1: return {script->getFnArgs(), nullptr};
            case 2: return {varsOf(actor), actor};
            case 3: {
                Sprite* background = backgroundActor();
                return {varsOf(background), background};
            }
            default: return {transientOf(actor), nullptr};
        }
    };
    Place place = firstHolding(script, ORDER_CHANGE, placeAt, 5, name);
    if (!place.table) return nullptr;
    double before = place.value->getDouble();
    Label* deltaSocket = args[1];
    bool peeked = false;
    bool literal = deltaSocket && deltaSocket->getBlockType() == Block::BLOCK_TYPE_LITERAL;
    double delta = (literal ? deltaSocket->getNativeValue() : _readOperand(script, deltaSocket, peeked))->getDouble();
    if (!literal && !_readsWithoutRunning(deltaSocket)) {
        // The delta may have run a procedure that changed the tables: find
        // the variable again, and store by name in the same table if it went.
        Place again = firstHolding(script, ORDER_CHANGE, placeAt, 5, name);
        if (again.table != place.table) {
            auto* changed = new BlockValue(before + delta);
            place.table->setObject(changed, name);
            changed->release();
            if (place.watcherOwner) refreshVariableWatcher(place.watcherOwner, name, changed);
            return nullptr;
        }
        place = again;
    }
    BlockValue* held = place.value;
    if (held->getReferenceCount() == 1 && !held->isSharedConstant()) {
        // Only the table holds the old value: it becomes the new one, which
        // goes to the end of the table as a replaced member does.
        held->setDouble(before + delta);
        place.table->moveToEnd(place.handle);
    } else {
        // The old value may be shared with other variables or still be read.
        auto* changed = new BlockValue(before + delta);
        place.table->setObjectAt(place.handle, changed);
        changed->release();
        held = changed;
    }
    if (place.watcherOwner) refreshVariableWatcher(place.watcherOwner, name, held);
    return nullptr;
}

BlockValue* blockVarShow(Script* script, const StepArgs& args) {
    showVariable(script, args, true);
    return nullptr;
}

BlockValue* blockVarHide(Script* script, const StepArgs& args) {
    showVariable(script, args, false);
    return nullptr;
}

// ---- actor properties ----

namespace {

ActorProperties* s_actorProperties = defaultActorProperties();

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (name == n) return true;
    }
    return false;
}

// Set on an actor other than the background; handled by the model.
bool isActorSetProperty(const std::string& name) {
    return isOneOf(name, {"x position", "y position", "direction", "costume #", "visible", "size", "density",
                          "friction", "restitution", "angular velocity", "angular damping", "linear damping",
                          "x linear velocity", "y linear velocity"});
}

// Read from an actor other than the stage; handled by the model.
bool isActorGetProperty(const std::string& name) {
    return isOneOf(name, {"x position", "y position", "direction", "costume #", "costume name", "visible", "size",
                          "width", "height", "density", "friction", "restitution", "angular velocity",
                          "angular damping", "linear damping", "inertia", "x linear velocity",
                          "y linear velocity", "awake"});
}

bool isStageProperty(const std::string& name) {
    return isOneOf(name, {"background #", "scene #", "x gravity", "y gravity"});
}

void setModelProperty(Sprite* actor, const std::string& property, BlockValue* value) {
    if (s_actorProperties) s_actorProperties->setProperty(actor, property, value);
}

BlockValue* getModelProperty(Sprite* actor, const std::string& property) {
    return s_actorProperties ? s_actorProperties->getProperty(actor, property) : BlockValue::createString("");
}

// An actor's variable (normalised), its list, its transient variable
// (normalised), or the empty string.
BlockValue* actorVariable(Sprite* actor, const std::string& name) {
    if (BlockValue* value = lookup(varsOf(actor), name)) return _readStoredValue(value);
    if (BlockValue* value = lookup(listsOf(actor), name)) return value->keepForFrame();
    if (BlockValue* value = lookup(transientOf(actor), name)) return _readStoredValue(value);
    return BlockValue::createString("");
}

}  // namespace

void setActorProperties(ActorProperties* provider) {
    s_actorProperties = provider ? provider : defaultActorProperties();
}
ActorProperties* getActorProperties() { return s_actorProperties; }

bool _blockFuncSet(const std::string& property, Sprite* actor, BlockValue* value) {
    Sprite* background = backgroundActor();
    if (actor && actor != background) {
        if (isActorSetProperty(property)) {
            setModelProperty(actor, property, value);
            return true;
        }
        // Shown elsewhere or not settable: accepted, nothing changes.
        return property == "say" || property == "volume" || property.compare(0, 7, "effect/") == 0;
    }
    if (isStageProperty(property)) {
        setModelProperty(background, property, value);
        return true;
    }
    const Place places[] = {{varsOf(background), background}};
    return storeInFirst(places, property, value);
}

bool _blockVarPropSet(const std::string& property, Sprite* actor, BlockValue* value) {
    if (_blockFuncSet(property, actor, value)) return true;
    return _blockVarSet(property, actor, value);
}

BlockValue* blockVarPropSet(Script* script, const StepArgs& args) {
    std::string property = script->evaluateExpression(args[0])->getStdString();
    if (property.empty()) return nullptr;
    std::string who = script->evaluateExpression(args[1])->getStdString();
    Sprite* actor;
    if (who == "stage") {
        actor = backgroundActor();
    } else if (who == "self") {
        actor = script->getSprite();
    } else {
        actor = Runtime::sharedInstance()->getSpriteByName(who.c_str());
        if (!actor) actor = script->getSprite();
    }
    _blockVarPropSet(property, actor, script->evaluateExpression(args[2]));
    return nullptr;
}

BlockValue* valueVarPropGet(Script* script, const StepArgs& args) {
    std::string property = script->evaluateExpression(args[0])->getStdString();
    std::string who = script->evaluateExpression(args[1])->getStdString();
    if (who == "stage" || who == "any") {
        Sprite* background = backgroundActor();
        if (isStageProperty(property) || property == "scene name") return getModelProperty(background, property);
        return actorVariable(background, property);
    }
    Sprite* actor = who == "self" ? script->getSprite() : Runtime::sharedInstance()->getSpriteByName(who.c_str());
    if (!actor) return BlockValue::createString("");
    if (property == "say") return BlockValue::createString("");
    if (property == "volume") return BlockValue::createInteger(0);
    if (isActorGetProperty(property)) return getModelProperty(actor, property);
    return actorVariable(actor, property);
}

}  // namespace runtime
