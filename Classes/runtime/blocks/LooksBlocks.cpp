// Block functions of the category "looks": costumes and scenes, speech,
// effects, size, visibility, layers, dialogs, the camera, levels and tiles.
// They act through the script's actor, its display object, the background
// actor (whose costumes are the scenes), the stage and its tile layer.
#include "runtime/blocks/LooksBlocks.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Boxed.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "runtime/AskPrompt.h"
#include "runtime/BlockValue.h"
#include "runtime/Costume.h"
#include "runtime/DialogPresenter.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/TileLayer.h"
#include "runtime/Utils.h"
#include "runtime/blocks/AnimationBlocks.h"
#include "runtime/blocks/EventBlocks.h"
#include "runtime/blocks/SocketReader.h"

namespace runtime {

// ------------------------------------------------------------ presenter

engine::Node* LooksPresenter::getDialogParent() {
    // Gives null while no scene is running, which dialogParent turns into going on without a
    // dialog.
    return engine::Director::instance().getRunningScene();
}

namespace {

LooksPresenter s_defaultPresenter;
// Never null: setLooksPresenter puts the default back when it is given null, so the blocks use the
// pointer without a test.
LooksPresenter* s_presenter = &s_defaultPresenter;

Runtime* rt() { return Runtime::sharedInstance(); }

bool isBackground(Sprite* actor) { return actor && actor == rt()->getBackground(); }

// The background without scenes is left alone by the costume blocks.
bool bareBackground(Sprite* actor) { return isBackground(actor) && actor->getNumCostumes() == 0; }

// Null both for a script without an actor and for an actor without a display object, so the blocks
// below need only one test.
SpriteObj* displayOf(Script* script) {
    Sprite* actor = script->getSprite();
    return actor ? actor->getSpriteObj() : nullptr;
}

std::string text(Script* script, Label* socket) { return script->evaluateExpression(socket)->getStdString(); }

// The texts of sockets [from, to) joined with nothing between them.
std::string joinTexts(Script* script, const StepArgs& args, std::size_t from, std::size_t to) {
    // The upper bound is also held to the number of sockets, so a block with fewer arguments joins
    // what it has.
    std::string joined;
    for (std::size_t i = from; i < to && i < args.size(); ++i) joined += text(script, args[i]);
    return joined;
}

// An empty prefix matches every name, and a name shorter than the prefix does not match.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

int currentIndex(Sprite* actor) {
    int n = actor->getNumCostumes();
    if (n == 0) return 0;
    // Brings a stored number into range: with 3 costumes, 4 becomes 1. In C++ the remainder of a
    // negative number is not positive, so -1 stays -1 and needs the addition below to become 2.
    int c = actor->getCurrentCostume() % n;
    return c < 0 ? c + n : c;
}

std::string currentName(Sprite* actor) {
    Costume* costume = actor->getNumCostumes() > 0 ? actor->getCostume(currentIndex(actor)) : nullptr;
    return costume ? costume->getName() : std::string();
}

// The first costume whose name begins with the prefix, or `otherwise`.
int firstInGroup(Sprite* actor, const std::string& prefix, int otherwise) {
    for (int i = 0; i < actor->getNumCostumes(); ++i)
        if (startsWith(actor->getCostume(i)->getName(), prefix)) return i;
    return otherwise;
}

bool isSkeletonShowingFirst(Sprite* actor) {
    // Costume 0 of a character with skeleton parts stands for its animated pose, which is why
    // switching to an animation elsewhere also sets costume 0.
    return actor->getSkeletonParts() && actor->getCurrentCostume() == 0;
}

std::string costumeNameOf(Sprite* actor) {
    // The background without scenes has no name to give. A posing skeleton answers its animation's
    // name instead of a costume's, the same name that _doBlockLooksSwitchCostume accepts.
    if (bareBackground(actor)) return "";
    if (isSkeletonShowingFirst(actor)) return actor->getCurrentAnimation();
    return currentName(actor);
}

void refreshCostumeWatchers(Sprite* actor) {
    // The watchers are found by their reporter function, so the values sent here must be those the
    // two reporters would answer, counted from 1.
    rt()->updateWatcher(actor, valueLooksCostumeNum, nullptr, BlockValue::createInteger(actor->getCurrentCostume() + 1));
    rt()->updateWatcher(actor, valueLooksCostumeName, nullptr, BlockValue::createString(costumeNameOf(actor)));
}

// ------------------------------------------------------------ scenes

// Whether a scene-change hat listens for the scene: its literal text names it
// or is "any".
bool hatListensFor(Script* script, const std::string& scene) {
    Block* hat = script ? script->getScriptBlock() : nullptr;
    // The registration function identifies the kind of hat, so scripts started by other events are
    // turned away before their sockets are looked at.
    if (!hat || hat->getScriptFunc() != registerBackgroundChange || !hat->getLabel()) return false;
    Label* socket = hat->getLabel()->getSocketAt(0);
    BlockValue* literal = socket ? socket->getValue() : nullptr;
    // Only a value written directly in the socket counts; without one the hat listens for nothing.
    if (!literal) return false;
    const std::string& name = literal->getStdString();
    return name == scene || name == "any";
}

// Every switch ends so: the scene watchers, then the scene-change scripts.
void sceneSwitched(Sprite* background) {
    std::string scene = currentName(background);
    // Users count scenes from 1, so index 0 shows as 1, and 0 means that there are no scenes.
    int number = background->getNumCostumes() == 0 ? 0 : background->getCurrentCostume() + 1;
    rt()->updateWatcher(nullptr, valueLooksBackground, nullptr, BlockValue::createInteger(number));
    rt()->updateWatcher(nullptr, valueLooksBackgroundName, nullptr, BlockValue::createString(scene));
    for (int i = 0; i < rt()->getNumSceneChanges(); ++i) {
        Script* script = rt()->getSceneChange(i);
        // Runs even when the new scene is the one shown before: switching to the current scene
        // starts its scripts again.
        if (hatListensFor(script, scene)) rt()->scheduleToRun(script);
    }
}

void switchScene(Sprite* background, int index) {
    background->setCostume(index);
    sceneSwitched(background);
}

// The background when it has scenes.
Sprite* sceneHolder() {
    // A result that is not null promises at least one scene, which the blocks rely on when they
    // take a remainder by the number of scenes.
    Sprite* background = rt()->getBackground();
    return background && background->getNumCostumes() > 0 ? background : nullptr;
}

// ------------------------------------------------------------ dialogs

const int DIALOG_TAG = static_cast<int>(0xABCDEF12u);
constexpr int DIALOG_Z = 10;

// Replaces any dialog of these blocks on the parent by a new one showing the
// markup; its dismissal answers the prompt's question when there is one.
void openInfoDialog(engine::Node* parent, const std::string& markup, AskPrompt* prompt) {
    bool replaced = false;
    // Removing the node detaches it from the parent, so the next search finds another dialog with
    // the tag or ends the loop.
    while (engine::Node* old = parent->getChildByTag(DIALOG_TAG)) {
        old->removeFromParent();
        replaced = true;
    }
    // A replaced dialog can no longer be dismissed: the question it held open
    // is answered, as the back key does, so a dialog block waiting on it goes on.
    if (replaced) AskPrompt::removeAskPrompt();
    DialogPresenter::Handler dismissed;
    // Without a prompt the handler stays empty, and dismissing the dialog answers nothing.
    if (prompt) dismissed = prompt->questionHandler();
    bool shown =
        DialogPresenter::get().openInfoDialog(parent, DIALOG_Z, DIALOG_TAG, markup, prompt, std::move(dismissed));
    // Without a dialog nothing could answer the question: it is answered now.
    if (!shown && prompt) AskPrompt::removeAskPrompt();
}

// Where the dialogs go. Without a screen (a headless run with no scene) a
// dialog could never be dismissed, so the blocks go on without one.
engine::Node* dialogParent() {
    engine::Node* parent = s_presenter->getDialogParent();
    if (!parent) engine::log("no screen for the dialog; going on without it");
    return parent;
}

// ------------------------------------------------------------ tiles

TileLayer* tileLayer() {
    // A layer that is not null implies a stage, so code that holds the layer may use the stage
    // without another test.
    Stage* stage = rt()->getStage();
    return stage ? stage->getTileLayer() : nullptr;
}

// The cell under a block point; the map's scroll is not counted.
void cellAt(Script* script, const StepArgs& args, TileLayer* tiles, int& col, int& row) {
    Stage* stage = rt()->getStage();
    SocketReader read(script, args);
    int x = read.integer(0);
    int y = read.integer(1);
    double size = tiles->getTileSize();
    // Block points count from the middle of the stage with y upwards, cells from the top left
    // corner. On a stage of 480 by 360 with tiles of 40, point (0, 0) gives column 6 and row 4.
    // Rounding down matters beyond the edge: x = -250 gives -0.25 and so column -1, where a plain
    // cast would give column 0.
    col = static_cast<int>(std::floor((x + stage->getWidth() / 2) / size));
    row = static_cast<int>(std::floor((stage->getHeight() / 2 - y) / size));
}

}  // namespace

// Only the pointer is stored and nothing here deletes it, so the presenter must outlive its use or
// be replaced first.
void setLooksPresenter(LooksPresenter* presenter) { s_presenter = presenter ? presenter : &s_defaultPresenter; }
LooksPresenter* getLooksPresenter() { return s_presenter; }

// ------------------------------------------------------------ shared helpers

void _doBlockLooksSwitchCostume(Sprite* actor, BlockValue* value) {
    if (!actor || !value || bareBackground(actor)) return;
    int index;
    // The kind of the value decides: the number 2 means index 1, while the text "2" is looked up
    // as a name.
    if (value->getType() != BlockValue::TYPE_STRING) {
        index = value->getInteger() - 1;
    } else {
        const std::string& name = value->getStdString();
        // An animation takes precedence over a costume of the same name and is shown through
        // costume 0.
        if (actor->hasSkeletonAnimation(name)) {
            actor->setSkeletonAnimation(name);
            index = 0;
        } else {
            index = actor->getCostumeIdxByName(name);
        }
    }
    actor->setCostume(index);
    refreshCostumeWatchers(actor);
}

void _doBlockLooksSetSize(Sprite* actor, double percent) {
    SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
    // Percent becomes a factor, 150 giving 1.5, and a negative size is raised to 0 so that the
    // picture is not mirrored.
    if (obj) obj->spriteSetScale(std::max(percent, 0.0) / 100);
}

void _doBlockLooksSay(Sprite* actor, const char* text) {
    if (!actor) return;
    // Actors take the text as it comes, null included, which is how speakFor clears it at the end.
    if (!isBackground(actor)) {
        actor->setText(text);
        return;
    }
    // The stage speaks through the studio's message panel.
    if (text && *text) {
        s_presenter->setMessage(text);
        s_presenter->showMessage(true, true);
    } else {
        s_presenter->showMessage(false, true);
    }
}

void _blockLooksSetEffect(Sprite* actor, const char* name, int value) {
    if (!actor || !actor->getSpriteObj() || !name) return;
    std::string effect(name);
    // Only these two change the picture (as transparency); the others of the
    // choice list are ignored.
    if (effect != "ghost" && effect != "opacity") return;
    engine::Dictionary* record = engine::Dictionary::create();
    record->setObject(engine::String::create(effect), "filter");
    // The whole number is kept so that blockLooksChangeEffect can add to it later; the amount is
    // the same value as a fraction, 50 giving 0.5. No limit is applied here.
    record->setObject(engine::Integer::create(value), "value");
    record->setObject(engine::Double::create(value / 100.0), "amount");
    actor->setFilter(effect, record);
}

// ------------------------------------------------------------ costumes

BlockValue* blockLooksSwitchCostume(Script* script, const StepArgs& args) {
    _doBlockLooksSwitchCostume(script->getSprite(), script->evaluateExpression(args[0]));
    return nullptr;
}

BlockValue* blockLooksNextCostume(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    if (!actor || bareBackground(actor)) return nullptr;
    // A skeleton character showing its pose only moves its pose on.
    if (isSkeletonShowingFirst(actor)) {
        if (SpriteObj* obj = actor->getSpriteObj()) obj->updateSkeleton();
        return nullptr;
    }
    // The next index is handed over without wrapping, so what follows the last costume is up to
    // setCostume.
    actor->setCostume(actor->getCurrentCostume() + 1);
    refreshCostumeWatchers(actor);
    return nullptr;
}

namespace {

// The actor a costume-group block switches, none when it is done already: no
// actor, a background without scenes, or a skeleton animation of the
// prefix's name started (showing costume 0).
Sprite* groupSwitcher(Script* script, const StepArgs& args, std::string& prefix) {
    Sprite* actor = script->getSprite();
    if (!actor || bareBackground(actor)) return nullptr;
    // Read only once an actor is certain, and stored in the caller's string because the caller
    // still needs it to search the costumes.
    prefix = text(script, args[0]);
    if (!actor->setSkeletonAnimation(prefix)) return actor;
    actor->setCostume(0);
    return nullptr;
}

}  // namespace

BlockValue* blockLooksFirstCostumeInGroup(Script* script, const StepArgs& args) {
    std::string prefix;
    Sprite* actor = groupSwitcher(script, args, prefix);
    if (!actor) return nullptr;
    // When no name begins with the prefix, the first costume is shown.
    actor->setCostume(firstInGroup(actor, prefix, 0));
    refreshCostumeWatchers(actor);
    return nullptr;
}

BlockValue* blockLooksNextCostumeInGroup(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    std::string prefix;
    Sprite* actor = groupSwitcher(script, args, prefix);
    if (!actor || actor->getNumCostumes() == 0) return nullptr;
    // The number of costumes to move on is an optional second socket; a block without it moves by
    // one.
    int count = args.size() > 1 ? read.integer(1) : 1;
    actor->nextCostumeInGroup(prefix, count);
    return nullptr;
}

BlockValue* valueLooksCostumeNum(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    // Costumes are counted from 1, so 0 can stand for a missing actor.
    return BlockValue::createInteger(actor ? actor->getCurrentCostume() + 1 : 0);
}

BlockValue* valueLooksCostumeName(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    return BlockValue::createString(actor ? costumeNameOf(actor) : std::string());
}

// ------------------------------------------------------------ scenes

BlockValue* blockLooksBackgroundColor(Script* script, const StepArgs& args) {
    std::string color = text(script, args[0]);
    if (Stage* stage = rt()->getStage()) stage->stageSetBackgroundColor(color);
    return nullptr;
}

BlockValue* blockLooksSwitchBackground(Script* script, const StepArgs& args) {
    Sprite* background = sceneHolder();
    // Evaluated before the test for scenes, so a procedure in the socket runs even if there is
    // nothing to switch.
    BlockValue* value = script->evaluateExpression(args[0]);
    if (!background) return nullptr;
    int index;
    // Only a scene that exists: no wrapping, no fallback.
    if (value->getType() != BlockValue::TYPE_STRING) {
        index = value->getInteger() - 1;
        // The number 0 gives index -1, which is refused here like a number beyond the last scene.
        if (!background->hasCostumeIdx(index)) return nullptr;
    } else {
        const std::string& name = value->getStdString();
        if (!background->hasCostumeWithName(name)) return nullptr;
        index = background->getCostumeIdxByName(name);
    }
    switchScene(background, index);
    return nullptr;
}

// Works in two phases told apart by the script's data. The first call finds none, switches, stores
// the scene's name and starts its scripts; the later calls wait while such a script is running.
// Answering true keeps the block going and null finishes it.
BlockValue* blockLooksSwitchBackgroundAndWait(Script* script, const StepArgs& args) {
    script->setYield(true);
    auto* waitingFor = script->dataAs<engine::String>();
    if (!waitingFor) {
        Sprite* background = rt()->getBackground();
        BlockValue* value = script->evaluateExpression(args[0]);
        if (!background) return nullptr;
        // Unlike the block without waiting, this one does not check that the scene exists but
        // leaves an unknown name or number to the background.
        int index = value->getType() != BlockValue::TYPE_STRING ? value->getInteger() - 1
                                                                 : background->getCostumeIdxByName(value->getStdString());
        background->setCostume(index);
        // The name is taken after the switch, so the wait is for the scene really shown, whatever
        // was asked for.
        script->makeData<engine::String>(currentName(background));
        sceneSwitched(background);
        // The next call finds its data and does not need the socket, so its reporters should not
        // run again.
        script->setSkipArgCompute(true);
        return BlockValue::getTrue();
    }
    engine::Array* running = rt()->getRunningScripts();
    for (std::size_t i = 0; i < running->count(); ++i) {
        auto* other = static_cast<Script*>(running->objectAt(i));
        // The waiting script itself never counts: a scene-change script that
        // switches and waits would otherwise wait for itself for ever.
        if (other == script || !other->isRunning()) continue;
        // One running script that listens for this scene is enough to go on waiting, even if it
        // was started before the switch.
        if (hatListensFor(other, waitingFor->getString())) {
            script->setSkipArgCompute(true);
            return BlockValue::getTrue();
        }
    }
    return nullptr;
}

BlockValue* blockLooksNextBackground(Script*, const StepArgs&) {
    Sprite* background = sceneHolder();
    if (!background) return nullptr;
    // After the last scene comes the first: with 3 scenes and index 2, 3 % 3 gives 0. The holder
    // has at least one scene, so there is no division by zero.
    switchScene(background, (background->getCurrentCostume() + 1) % background->getNumCostumes());
    return nullptr;
}

BlockValue* blockLooksFirstBackgroundInGroup(Script* script, const StepArgs& args) {
    std::string prefix = text(script, args[0]);
    Sprite* background = sceneHolder();
    if (!background) return nullptr;
    switchScene(background, firstInGroup(background, prefix, 0));
    return nullptr;
}

BlockValue* blockLooksNextBackgroundInGroup(Script* script, const StepArgs& args) {
    std::string prefix = text(script, args[0]);
    Sprite* background = sceneHolder();
    if (!background) return nullptr;
    int count = background->getNumCostumes();
    int c = currentIndex(background);
    int target = c;
    // From outside the group the block goes to the group's first scene, or stays where it is if no
    // name has the prefix.
    if (!startsWith(background->getCostume(c)->getName(), prefix)) {
        target = firstInGroup(background, prefix, c);
    } else {
        // Searches forward and round the end. With a1, b1, a2, b2, the prefix "a" and a2 showing,
        // it tries b2 and then stops at a1. The last round comes back to the current scene, so a
        // group of one finds itself.
        for (int k = 1; k <= count; ++k) {
            int i = (c + k) % count;
            if (startsWith(background->getCostume(i)->getName(), prefix)) {
                target = i;
                break;
            }
        }
    }
    // Called even when the target is the current scene, so its scene scripts start again.
    switchScene(background, target);
    return nullptr;
}

BlockValue* valueLooksBackground(Script*, const StepArgs&) {
    Sprite* background = sceneHolder();
    return BlockValue::createInteger(background ? background->getCurrentCostume() + 1 : 0);
}

BlockValue* valueLooksBackgroundName(Script*, const StepArgs&) {
    Sprite* background = sceneHolder();
    return BlockValue::createString(background ? currentName(background) : std::string());
}

// ------------------------------------------------------------ label and speech

BlockValue* blockLooksSetLabel(Script* script, const StepArgs& args) {
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    Sprite* actor = script->getSprite();
    // The sockets are read only now, after the display object is known to exist.
    engine::Label* label = obj->spriteSetLabel(joinTexts(script, args, 0, args.size()));
    if (!label) return nullptr;
    // Only the first family of the font list counts.
    std::string family = actor->getLabelFontName();
    std::size_t comma = family.find(',');
    // "Arial, sans-serif" becomes "Arial". A comma in first place is left alone, since cutting
    // there would leave no name at all.
    if (comma != std::string::npos && comma > 0) family.erase(comma);
    label->setFontName(Utils::mapFont(family));
    label->setFontSize(actor->getLabelFontSize());
    uint32_t rgba = actor->getLabelColor();
    // The colour is packed as red, green, blue and alpha from the highest byte down, and each cast
    // keeps the lowest 8 bits after the shift. 0xFF8000CC gives 255, 128 and 0; the alpha is
    // dropped.
    label->setColor(engine::Color3B(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8)));
    return nullptr;
}

BlockValue* blockLooksSetBubble(Script* script, const StepArgs& args) {
    std::string shape = text(script, args[0]);
    if (Sprite* actor = script->getSprite()) actor->getBubble().shape = shape;
    return nullptr;
}

BlockValue* blockLooksSetBubbleDock(Script* script, const StepArgs& args) {
    std::string dock = text(script, args[0]);
    if (Sprite* actor = script->getSprite()) actor->getBubble().dock = dock;
    return nullptr;
}

BlockValue* blockLooksSetBubbleWidth(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    int width = read.integer(0);
    // Held to 0 through 100, so 150 is stored as 100 and -5 as 0.
    if (Sprite* actor = script->getSprite()) actor->getBubble().widthPercent = std::min(std::max(width, 0), 100);
    return nullptr;
}

namespace {

// Say or think for a time: the text shows until the first step after the end
// time; the arguments are read on the first call only.
BlockValue* speakFor(Script* script, const StepArgs& args, bool secondsFirst) {
    script->setYield(true);
    Sprite* actor = script->getSprite();
    // Stored data means the text is already showing, so only the clock is checked and the sockets
    // are left alone.
    if (auto* end = script->dataAs<engine::Double>()) {
        if (Utils::now() > end->getValue()) {
            _doBlockLooksSay(actor, nullptr);
            return nullptr;
        }
        script->setSkipArgCompute(true);
        return BlockValue::getTrue();
    }
    SocketReader read(script, args);
    // The test for no arguments keeps the unsigned subtraction from wrapping round to a huge
    // number.
    std::size_t last = args.empty() ? 0 : args.size() - 1;
    double seconds = 0;
    std::string said;
    // The seconds are in the last socket either way; the flag only decides whether that socket is
    // evaluated before or after the texts, which shows when reporters have side effects.
    if (secondsFirst) seconds = read.number(last);
    said = joinTexts(script, args, 0, last);
    if (!secondsFirst) seconds = read.number(last);
    // The clock counts in milliseconds, so 2.5 seconds add 2500. The time starts after the sockets
    // have been evaluated, and a slow reporter does not shorten the speech.
    script->makeData<engine::Double>(Utils::now() + seconds * 1000);
    _doBlockLooksSay(actor, said.c_str());
    script->setSkipArgCompute(true);
    return BlockValue::getTrue();
}

// Takes all sockets as text, as there is no time among them, and finishes at once with the text
// left showing. An empty result hides the panel when the background speaks.
BlockValue* speak(Script* script, const StepArgs& args) {
    std::string said = joinTexts(script, args, 0, args.size());
    _doBlockLooksSay(script->getSprite(), said.c_str());
    return nullptr;
}

}  // namespace

BlockValue* blockLooksSayFor(Script* script, const StepArgs& args) { return speakFor(script, args, false); }
BlockValue* blockLooksSay(Script* script, const StepArgs& args) { return speak(script, args); }
BlockValue* blockLooksThinkFor(Script* script, const StepArgs& args) { return speakFor(script, args, true); }
BlockValue* blockLooksThink(Script* script, const StepArgs& args) { return speak(script, args); }

// ------------------------------------------------------------ effects and size

BlockValue* blockLooksChangeEffect(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    Sprite* actor = script->getSprite();
    std::string name = text(script, args[0]);
    int delta = read.integer(1);
    if (!actor) return nullptr;
    // The change is added to the recorded value: 30 with a change of 25 sets 55. Without a record
    // the effect starts from 0, so the change itself becomes the value.
    if (engine::Dictionary* record = actor->getFilter(name)) {
        auto* value = dynamic_cast<engine::Integer*>(record->objectForKey("value"));
        if (!value) return nullptr;
        delta += static_cast<int>(value->getValue());
    }
    _blockLooksSetEffect(actor, name.c_str(), delta);
    return nullptr;
}

BlockValue* blockLooksSetEffect(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    std::string name = text(script, args[0]);
    int value = read.integer(1);
    _blockLooksSetEffect(script->getSprite(), name.c_str(), value);
    return nullptr;
}

BlockValue* blockLooksClearEffects(Script* script, const StepArgs&) {
    if (Sprite* actor = script->getSprite()) actor->clearFilters();
    return nullptr;
}

BlockValue* blockLooksChangeSizeBy(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    double d = read.number(0);
    // Scale 1.5 with a change of -20 gives 150 - 20 = 130 percent, so the change is in percentage
    // points, not relative to the current size.
    _doBlockLooksSetSize(script->getSprite(), obj->getScale() * 100 + d);
    return nullptr;
}

BlockValue* blockLooksSetSize(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    if (!displayOf(script)) return nullptr;
    _doBlockLooksSetSize(script->getSprite(), read.number(0));
    return nullptr;
}

BlockValue* valueLooksSize(Script* script, const StepArgs&) {
    SpriteObj* obj = displayOf(script);
    if (!obj) return BlockValue::createDouble(0.0);
    // The cast cuts off the fraction, so a scale of 1.257 reads as 125.
    return BlockValue::createInteger(static_cast<int>(obj->spriteGetScale() * 100));
}

// ------------------------------------------------------------ visibility and layers

BlockValue* blockLooksShow(Script* script, const StepArgs&) {
    if (SpriteObj* obj = displayOf(script)) obj->spriteShow();
    return nullptr;
}

BlockValue* blockLooksHide(Script* script, const StepArgs&) {
    if (SpriteObj* obj = displayOf(script)) obj->spriteHide();
    return nullptr;
}

BlockValue* valueLooksIsHidden(Script* script, const StepArgs&) {
    SpriteObj* obj = displayOf(script);
    // An actor without a display object counts as not hidden.
    return BlockValue::createBoolean(obj && !obj->spriteIsVisible());
}

BlockValue* blockLooksLayer(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    obj->spriteSetZIndex(read.integer(0));
    return nullptr;
}

BlockValue* valueLooksLayer(Script* script, const StepArgs&) {
    SpriteObj* obj = displayOf(script);
    // Answers false instead of a number when there is nothing displayed.
    return obj ? BlockValue::createInteger(obj->spriteGetZIndex()) : BlockValue::getFalse();
}

BlockValue* blockLooksGoFront(Script* script, const StepArgs&) {
    if (SpriteObj* obj = displayOf(script)) obj->spriteMoveToTop();
    return nullptr;
}

BlockValue* blockLooksGoBack(Script* script, const StepArgs&) {
    if (SpriteObj* obj = displayOf(script)) obj->spriteMoveToBottom();
    return nullptr;
}

BlockValue* blockLooksMoveBack(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    obj->spriteMoveBack(read.integer(0));
    return nullptr;
}

BlockValue* blockLooksMoveFront(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    SpriteObj* obj = displayOf(script);
    if (!obj) return nullptr;
    obj->spriteMoveFront(read.integer(0));
    return nullptr;
}

// ------------------------------------------------------------ dialogs

// Shows the text and waits until the dialog is dismissed: the dialog holds
// the one open question, which its dismissal answers.
BlockValue* blockLooksDialog(Script* script, const StepArgs& args) {
    script->setYield(true);
    switch (AskPrompt::getAskPromptState()) {
        case AskPrompt::STATE_NONE: {
            std::string markup = text(script, args[0]);
            // An empty text opens nothing, and the script goes on without waiting.
            if (markup.empty()) return nullptr;
            engine::Node* parent = dialogParent();
            if (!parent) return nullptr;
            AskPrompt* prompt = AskPrompt::fullScreenPrompt(nullptr, {});
            // The asker is set before the dialog opens, because opening can fail and answer the
            // question at once. The next call then has to recognise the answer as its own.
            AskPrompt::setAsker(script, nullptr);
            openInfoDialog(parent, markup, prompt);
            return BlockValue::getTrue();
        }
        case AskPrompt::STATE_WAITING:
            // One question can be open at a time, so a second script that reaches a dialog block
            // also waits here until the first is settled.
            return BlockValue::getTrue();
        default:
            if (!AskPrompt::isAsker(script)) return BlockValue::getTrue();  // another script's answer
            script->setDialogResponse(AskPrompt::getAskPromptResponse());
            rt()->broadcastRuntimeEvent(Runtime::RT_BROADCAST, "quibly.showchrome", "show");
            return nullptr;
    }
}

BlockValue* blockLooksPromptChoices(Script* script, const StepArgs& args) {
    // The choices are not offered: the dialog shows the text alone.
    std::string markup = text(script, args[0]);
    // Passing no prompt means that nothing waits for the dismissal, so the block is done as soon
    // as the dialog is opened.
    if (engine::Node* parent = dialogParent()) openInfoDialog(parent, markup, nullptr);
    return nullptr;
}

BlockValue* blockLooksViewportCamera(Script* script, const StepArgs& args) {
    std::string name = text(script, args[0]);
    TileLayer* tiles = tileLayer();
    if (!tiles) return nullptr;
    // "stage" leaves this null, which takes the camera off any actor.
    Sprite* camera = nullptr;
    if (name == "self") camera = script->getSprite();
    else if (name != "stage") camera = Sprite::getSpriteByName(name.c_str());
    tiles->setCamera(camera);
    return nullptr;
}

// ------------------------------------------------------------ levels and tiles

// The level change replaces every running script, this one included, so the
// script ends itself first and nothing after the block runs.
BlockValue* blockLooksSetLevel(Script* script, const StepArgs& args) {
    BlockValue* value = script->evaluateExpression(args[0]);
    int level = -1;
    if (value->getType() == BlockValue::TYPE_STRING) level = rt()->findLevelByName(value->getStdString());
    // A text that names no level is read as a number, so "3" works as long as no level is called
    // "3". Nothing is subtracted: these blocks use the runtime's own level numbers, as
    // valueLooksGetLevelNum does.
    if (level < 0) level = value->getInteger();
    script->setCurrentBlock(nullptr);
    script->emptyStack();
    script->setYield(true);
    rt()->loadLevel(level, false);
    return BlockValue::getTrue();
}

BlockValue* valueLooksGetLevel(Script*, const StepArgs&) {
    return BlockValue::createString(rt()->getCurrentLevelName());
}

BlockValue* valueLooksGetLevelNum(Script*, const StepArgs&) {
    return BlockValue::createInteger(rt()->getCurrentLevel());
}

BlockValue* valueLooksNumLevels(Script*, const StepArgs&) {
    return BlockValue::createInteger(rt()->getNumLevels());
}

BlockValue* valueLooksGetTileAt(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    TileLayer* tiles = tileLayer();
    if (!tiles) return BlockValue::getFalse();
    // Column and row go to the layer as they are, without the shift from 1 that costumes and
    // scenes have.
    int col = read.integer(0);
    int row = read.integer(1);
    return BlockValue::createString(tiles->getTile(col, row));
}

BlockValue* valueLooksGetTileAtPoint(Script* script, const StepArgs& args) {
    TileLayer* tiles = tileLayer();
    if (!tiles) return BlockValue::getFalse();
    int col, row;
    cellAt(script, args, tiles, col, row);
    return BlockValue::createString(tiles->getTile(col, row));
}

BlockValue* blockLooksSetTileAt(Script* script, const StepArgs& args) {
    SocketReader read(script, args);
    TileLayer* tiles = tileLayer();
    if (!tiles) return nullptr;
    int col = read.integer(0);
    int row = read.integer(1);
    tiles->placeTile(col, row, text(script, args[2]));
    return nullptr;
}

BlockValue* blockLooksSetTileAtPoint(Script* script, const StepArgs& args) {
    TileLayer* tiles = tileLayer();
    if (!tiles) return nullptr;
    int col, row;
    cellAt(script, args, tiles, col, row);
    // The tile is read after cellAt has evaluated the first two sockets, so the sockets run from
    // left to right.
    tiles->placeTile(col, row, text(script, args[2]));
    return nullptr;
}

// ------------------------------------------------------------ character parts

namespace {

// Follows type, member and name down the character catalogue and gives null as soon as a step is
// absent or of the wrong kind. The checks are needed because rapidjson may look up members only in
// an object. The result points into the catalogue, so the caller must not free it.
const rapidjson::Value* catalogueMember(const std::string& type, const char* member, const std::string& name) {
    const rapidjson::Value& chars = Sprite::getCharacters();
    if (!chars.IsObject()) return nullptr;
    auto entry = chars.FindMember(type.c_str());
    if (entry == chars.MemberEnd() || !entry->value.IsObject()) return nullptr;
    auto group = entry->value.FindMember(member);
    if (group == entry->value.MemberEnd() || !group->value.IsObject()) return nullptr;
    auto found = group->value.FindMember(name.c_str());
    if (found == group->value.MemberEnd() || !found->value.IsArray()) return nullptr;
    return &found->value;
}

bool arrayHolds(const rapidjson::Value* array, const std::string& text) {
    // Null is accepted so that a failed catalogueMember lookup can be passed in directly.
    if (!array) return false;
    for (const auto& item : array->GetArray())
        if (item.IsString() && text == item.GetString()) return true;
    return false;
}

// A dictionary member as text: skins are engine texts, values from blocks are
// block values.
bool memberText(engine::Dictionary* dictionary, const std::string& key, std::string& out) {
    // On failure the output keeps its former text, so a caller can set a default first.
    engine::Ref* member = dictionary ? dictionary->objectForKey(key) : nullptr;
    if (auto* text = dynamic_cast<engine::String*>(member)) {
        out = text->getString();
        return true;
    }
    if (auto* value = dynamic_cast<BlockValue*>(member)) {
        out = value->getStdString();
        return true;
    }
    return false;
}

}  // namespace

BlockValue* valueLooksGetCharacterPart(Script* script, const StepArgs& args) {
    std::string part = text(script, args[0]);
    Sprite* actor = script->getSprite();
    if (!actor) return BlockValue::createString("blank");
    engine::Dictionary* parts = actor->getSkeletonParts();
    if (part == "All") {
        // A new dictionary is filled, so a script that changes the answered object does not change
        // the actor's own parts. The skins become block values, the kind that blocks can read.
        engine::Dictionary* copy = engine::Dictionary::create();
        if (parts) {
            for (const auto& entry : *parts) {
                std::string skin;
                memberText(parts, entry.first, skin);
                copy->setObject(BlockValue::createString(skin), entry.first);
            }
        }
        engine::Dictionary* all = engine::Dictionary::create();
        // The keys "parts" and "type" are those blockLooksSetCharacterPart expects, so an answer
        // for "All" can be given to another actor.
        all->setObject(BlockValue::createObj(copy), "parts");
        all->setObject(BlockValue::createString(actor->getSkeletonType()), "type");
        return BlockValue::createObj(all);
    }
    // Comes after "All", so an actor without a skeleton still answers that with an object, whose
    // parts are empty.
    if (!parts) return BlockValue::createString("blank");
    if (part == "type") return BlockValue::createString(actor->getSkeletonType());
    // A macro names its first group.
    const rapidjson::Value* macro = catalogueMember(actor->getSkeletonType(), "macros", part);
    if (macro && !macro->Empty() && (*macro)[0].IsString()) part = (*macro)[0].GetString();
    std::string skin;
    SpriteObj* obj = actor->getSpriteObj();
    // The displayed images are asked before the actor's own parts, because setting a single part
    // changes only the display.
    if (obj && memberText(obj->getSkeletonImages(), part, skin)) return BlockValue::createString(skin);
    if (memberText(parts, part, skin)) return BlockValue::createString(skin);
    return BlockValue::createString("blank");
}

BlockValue* blockLooksSetCharacterPart(Script* script, const StepArgs& args) {
    std::string part = text(script, args[0]);
    BlockValue* value = script->evaluateExpression(args[1]);
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    if (part == "All") {
        engine::Dictionary* all = value->getType() == BlockValue::TYPE_OBJECT ? value->getObj() : nullptr;
        std::string type;
        // Both keys are required; without them the character stays as it is. Parts that are no
        // object are treated as an empty set further down.
        if (!all || !all->hasKey("parts") || !memberText(all, "type", type)) return nullptr;
        auto* partsValue = dynamic_cast<BlockValue*>(all->objectForKey("parts"));
        engine::Dictionary* given = partsValue && partsValue->getType() == BlockValue::TYPE_OBJECT ? partsValue->getObj() : nullptr;
        engine::Dictionary* parts = engine::Dictionary::create();
        if (given) {
            for (const auto& entry : *given) {
                std::string skin;
                memberText(given, entry.first, skin);
                // Skins from blocks are turned back into engine texts, the form that the
                // skeleton's parts use.
                parts->setObject(engine::String::create(skin), entry.first);
            }
        }
        actor->loadSkeleton(type, parts);
        return nullptr;
    }
    SpriteObj* obj = actor->getSpriteObj();
    engine::Dictionary* own = actor->getSkeletonParts();
    if (!own || !obj) return nullptr;
    const std::string& type = actor->getSkeletonType();
    std::vector<std::string> groups;
    // A macro stands for several groups and changes them together; any other name is taken as a
    // single group.
    if (const rapidjson::Value* macro = catalogueMember(type, "macros", part)) {
        for (const auto& g : macro->GetArray())
            if (g.IsString()) groups.emplace_back(g.GetString());
    } else {
        groups.push_back(part);
    }
    // Starts from a copy of what is shown, so groups not named by the block keep their look when
    // the skeleton is loaded again.
    engine::Dictionary* images = engine::Dictionary::create();
    if (engine::Dictionary* current = obj->getSkeletonImages())
        for (const auto& entry : *current) images->setObject(entry.second, entry.first);
    std::string skin = value->getStdString();
    for (const std::string& group : groups) {
        // A skin that the catalogue does not offer for the group ends as "blank", so an unknown
        // name empties the group instead of leaving the old skin.
        std::string chosen = "blank";
        // "reset" puts back the skin the actor was made with.
        if (arrayHolds(catalogueMember(type, "options", group), skin)) chosen = skin;
        else if (skin == "reset" && !memberText(own, group, chosen)) chosen = "blank";
        // One group may cover several images, and each gets the same skin. A group without an
        // entry here changes none.
        if (const rapidjson::Value* subParts = catalogueMember(type, "parts", group)) {
            for (const auto& sub : subParts->GetArray())
                if (sub.IsString()) images->setObject(engine::String::create(chosen), sub.GetString());
        }
    }
    // Loaded into the display object and not the actor, whose own parts stay as they were; "reset"
    // reads them again later.
    obj->loadSkeleton(type, images);
    return nullptr;
}

}  // namespace runtime
