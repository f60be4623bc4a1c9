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
#include "runtime/blocks/FunctionBlocks.h"
#include "runtime/blocks/ListBlocks.h"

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
    runtime->updateWatcher(owner == runtime->getBackground() ? nullptr : owner, nullptr, name.c_str(), value);
}

// A variable table, and the actor whose watchers show it (none: no watcher).
struct Place {
    engine::Dictionary* table;
    Sprite* watcherOwner;
    BlockValue* value = nullptr;  // what the table holds under the name, once found
};

// The first place holding the name, with its value; a place without table
// when none does.
Place firstHolding(std::initializer_list<Place> places, const std::string& name) {
    for (const Place& place : places) {
        if (BlockValue* value = lookup(place.table, name)) return Place{place.table, place.watcherOwner, value};
    }
    return Place{nullptr, nullptr};
}

// Stores the value in the first place holding the name; false when none does.
bool storeInFirst(std::initializer_list<Place> places, const std::string& name, BlockValue* value) {
    Place place = firstHolding(places, name);
    if (!place.table) return false;
    place.table->setObject(value, name);
    if (place.watcherOwner) refreshVariableWatcher(place.watcherOwner, name, value);
    return true;
}

void storeTransient(Sprite* actor, const std::string& name, BlockValue* value) {
    if (engine::Dictionary* transient = transientOf(actor)) transient->setObject(value, name);
}

void showVariable(Script* script, const StepArgs& args, bool visible) {
    std::string name = _variableNameOf(script, args[0], false);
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
    BlockValue* native = Utils::valueToNative(stored);
    return native == stored ? stored->keepForFrame() : native;  // a new value is in the pool already
}

std::string _variableNameOf(Script* script, Label* socket, bool acceptList) {
    if (!socket) return std::string();
    if (socket->getBlockType() == Block::BLOCK_TYPE_LABEL) {
        StepFunction f = socket->getScriptFunc();
        if (f == valueVar || f == valueParam || f == valueScriptVar || (acceptList && f == valueList)) {
            return socket->getName();
        }
    }
    return script->evaluateExpression(socket)->getStdString();
}

engine::Dictionary* _findVariableTable(Script* script, Runtime* runtime, const std::string& name) {
    Sprite* actor = script ? script->getSprite() : nullptr;
    Sprite* background = runtime ? runtime->getBackground() : nullptr;
    engine::Dictionary* tables[] = {
        script ? script->getScriptVars() : nullptr,
        script ? script->getFnArgs() : nullptr,
        listsOf(actor),
        varsOf(actor),
        listsOf(background),
        varsOf(background),
        transientOf(actor),
    };
    for (engine::Dictionary* table : tables) {
        if (holds(table, name)) return table;
    }
    return nullptr;
}

bool _blockVarSet(const std::string& name, Sprite* actor, BlockValue* value) {
    Sprite* background = backgroundActor();
    if (!actor || actor == background) {
        if (!storeInFirst({{varsOf(background), background}}, name, value)) storeTransient(background, name, value);
    } else if (!storeInFirst({{varsOf(actor), actor}, {varsOf(background), background}}, name, value)) {
        storeTransient(actor, name, value);
    }
    return true;
}

void _doBlockVarSet(Script* script, const std::string& name, BlockValue* value) {
    Sprite* actor = script->getSprite();
    Sprite* background = backgroundActor();
    bool stored = storeInFirst({{script->getScriptVars(), nullptr},
                                {script->getFnArgs(), nullptr},
                                {varsOf(actor), actor},
                                {listsOf(actor), nullptr},
                                {listsOf(background), nullptr},
                                {varsOf(background), background}},
                               name, value);
    if (!stored) storeTransient(actor, name, value);
}

// ---- the blocks ----

BlockValue* valueVar(Script* script, const StepArgs&) {
    const std::string& name = script->getBlockName();
    Sprite* actor = script->getSprite();
    Sprite* background = backgroundActor();
    engine::Dictionary* tables[] = {
        script->getScriptVars(), script->getFnArgs(), varsOf(actor),   listsOf(actor),
        varsOf(background),      listsOf(background), transientOf(actor),
    };
    for (engine::Dictionary* table : tables) {
        if (BlockValue* value = lookup(table, name)) return _readStoredValue(value);
    }
    return BlockValue::createString("");
}

BlockValue* valueScriptVar(Script* script, const StepArgs&) {
    engine::Dictionary* vars = script->getScriptVars();
    if (!vars) return BlockValue::createString("");
    BlockValue* value = vars->get<BlockValue>(script->getBlockName());
    return value ? value->keepForFrame() : BlockValue::getNil();
}

BlockValue* blockVarSet(Script* script, const StepArgs& args) {
    std::string name = _variableNameOf(script, args[0], false);
    _doBlockVarSet(script, name, script->evaluateExpression(args[1]));
    return nullptr;
}

BlockValue* blockVarChangeBy(Script* script, const StepArgs& args) {
    std::string name = _variableNameOf(script, args[0], false);
    Sprite* actor = script->getSprite();
    Sprite* background = backgroundActor();
    Place place = firstHolding({{script->getScriptVars(), nullptr},
                                {script->getFnArgs(), nullptr},
                                {varsOf(actor), actor},
                                {varsOf(background), background},
                                {transientOf(actor), nullptr}},
                               name);
    if (place.table) {
        // A new value: the old one may be shared with other variables. Not
        // autoreleased: the table's reference is the only one, so a value
        // replaced in a tight loop is freed at once instead of at frame end.
        double before = place.value->getDouble();
        double delta = script->evaluateExpression(args[1])->getDouble();
        auto* changed = new BlockValue(before + delta);
        place.table->setObject(changed, name);
        changed->release();
        if (place.watcherOwner) refreshVariableWatcher(place.watcherOwner, name, changed);
    }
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
    return storeInFirst({{varsOf(background), background}}, property, value);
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
