/*
 * Holds the loaded project's state from start to teardown: one shared object is made on first use,
 * emptied for each project and put back to its defaults after a full stop. A stop first takes
 * scripts off the running list, then silences the sound once none is left, and hands the clean-up
 * to the frame. Actors come and go through a pair of methods that keep the actor list, physics
 * bodies and event list in step before listeners are told. The init() without arguments must run
 * first, since it creates the lists the rest works on.
 */
#include "runtime/Runtime.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/Tutorial.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/DeviceSeam.h"
#include "runtime/DisplayPhysics.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Subsystems.h"
#include "runtime/blocks/LooksBlocks.h"

namespace runtime {

const char* const Runtime::RT_STARTED = "started";
const char* const Runtime::RT_STOPPED = "stopped";
const char* const Runtime::RT_ENDOFCYCLE = "endOfCycle";
const char* const Runtime::RT_SPRITEADDED = "spriteadd";
const char* const Runtime::RT_SPRITEREMOVED = "spritedel";
const char* const Runtime::RT_SPRITECLICKED = "spriteclicked";
const char* const Runtime::RT_SPRITEMODIFIED = "spritemodified";
const char* const Runtime::RT_SPRITERELEASED = "spritereleased";
const char* const Runtime::RT_INITIALIZE_HARDWARE = "initializehardware";
const char* const Runtime::RT_SHUTDOWN_HARDWARE = "shutdownhardware";
const char* const Runtime::RT_BROADCAST = "broadcast";

Runtime* Runtime::s_sharedRuntime = nullptr;

namespace {

bool s_mute = false;

}  // namespace

// ---------------------------------------------------------------- life

Runtime* Runtime::makeSharedInstance() {
    if (!s_sharedRuntime) {
        // The pointer is set before init() and the subsystems run, so a call to sharedInstance()
        // from either gets this object instead of making a second one.
        s_sharedRuntime = new Runtime();
        s_sharedRuntime->init();
        startSubsystems(*s_sharedRuntime);
    }
    return s_sharedRuntime;
}

bool Runtime::hasSharedInstance() { return s_sharedRuntime != nullptr; }

Runtime::Runtime() : m_watchers(*this) {}

bool Runtime::init() {
    for (auto* list : {&m_keysUsed, &m_listeners, &m_runningScripts, &m_purgeList, &m_sprites, &m_eventSprites,
                       &m_libraries}) {
        *list = engine::Array::create();
    }
    m_keysPressed = engine::Dictionary::create();
    // Comes before the seeding, which reads m_timer.
    resetTimer();
    // The random blocks draw from lrand48, seeded once per process here.
    srand48(static_cast<long>(m_timer));
    installFramePhases();
    return true;
}

Runtime::~Runtime() {
    // Another Runtime may be destroyed without the shared one being forgotten.
    if (s_sharedRuntime == this) s_sharedRuntime = nullptr;
}

void Runtime::setTutorial(data::Tutorial* tutorial) { m_tutorial = tutorial; }

void Runtime::init(const char* projectDirectory) {
    m_projectPath = projectDirectory ? projectDirectory : "";
    // The path ends in a slash whatever was passed: "games/one" becomes "games/one/", and null or
    // an empty string becomes "/".
    if (m_projectPath.empty() || m_projectPath.back() != '/') m_projectPath += '/';
    reset();
}

void Runtime::addLifecycle(RuntimeLifecycle* lifecycle) {
    // Null and a lifecycle already in the list are ignored, so each hears an event once however
    // often it was added.
    if (lifecycle && std::find(m_lifecycles.begin(), m_lifecycles.end(), lifecycle) == m_lifecycles.end()) {
        m_lifecycles.push_back(lifecycle);
    }
}

void Runtime::removeLifecycle(RuntimeLifecycle* lifecycle) {
    m_lifecycles.erase(std::remove(m_lifecycles.begin(), m_lifecycles.end(), lifecycle), m_lifecycles.end());
}

// Empties the project but leaves the title, description, asset paths, listeners and lifecycles
// alone; the reader sets the first three anew or they stay.
void Runtime::reset() {
    // A reset replaces every actor and script: during the frame a step may
    // still be running on them. Whatever resets during the frame (a level
    // load) goes through the frame's deferral.
    ENGINE_ASSERT(!m_frame.isRunning(), "the runtime was reset during its frame");
    m_runMode = RUN_MODE_NORMAL;
    m_playing = false;
    m_interactionsDisabled = false;
    purgeQueued();
    m_triggers.clear();
    m_keysUsed->removeAllObjects();
    m_watchers.clear();
    m_runningScripts->removeAllObjects();
    m_keysPressed->removeAllObjects();
    m_flagTriggered = false;
    m_turnIndex = 0;
    resetTimer();
    engine::Audio::get().stopMusic();
    engine::Audio::get().stopAllEffects();
    // setStage stops the old stage's updates before it lets go of it.
    setStage(Stage::create());
    setBackground(Sprite::createBackground());
    // The lists are emptied directly, not through removeSprite, so no RT_SPRITEREMOVED goes out
    // for the single actors.
    m_sprites->removeAllObjects();
    m_eventSprites->removeAllObjects();
    m_libraries->removeAllObjects();
    m_levels.resetCurrent();
    m_levels.clearSummaries();
    setTutorial(nullptr);
    // Lifecycles and then listeners are told last, when the lists are empty and the new stage and
    // background are in place.
    forEachLifecycle([](RuntimeLifecycle& l) { l.onReset(); });
    broadcastRuntimeEvent(RT_STOPPED, nullptr, nullptr);
}

void Runtime::cleanup() {
    // Told first, while variables still hold the run's values and the clones are still in the
    // actor list.
    forEachLifecycle([](RuntimeLifecycle& l) { l.onCleanup(); });
    purgeQueued();

    // Variables go back to their defaults. A default is copied in, so a run
    // that changes a list in place does not change what the next run starts with.
    auto restore = [](Sprite* actor) {
        actor->getVarTransient()->removeAllObjects();
        engine::Dictionary* variables = actor->getVariables();
        for (const auto& entry : *actor->getVarDefaults()) {
            auto* value = static_cast<BlockValue*>(entry.second);
            // A null or nil default is skipped and the variable keeps its current value. Nil is
            // recognised by address, as one shared object.
            if (value && value != BlockValue::getNil()) variables->setObject(value->makeCopy(), entry.first);
        }
    };
    if (m_background) restore(m_background);
    for (std::size_t i = 0; i < m_sprites->count(); ++i) {
        Sprite* actor = m_sprites->at<Sprite>(i);
        restore(actor);
        actor->setText(nullptr);
    }
    engine::Array* conditionHats = m_triggers.get(TriggerKind::EXTERNAL);
    for (std::size_t i = 0; i < conditionHats->count(); ++i) conditionHats->at<Script>(i)->setTriggered(false);
    // Walks backwards because a removal shifts only the places behind it, which are done. With an
    // actor and two clones, places 2 and 1 are removed and place 0 stays.
    for (std::size_t i = m_sprites->count(); i-- > 0;) {
        Sprite* actor = m_sprites->at<Sprite>(i);
        if (actor->isInstantiated()) {
            // Holds the clone until both the purge and the removal from the list are over.
            engine::RefPtr<Sprite> keep(actor);
            actor->purgeActor();
            m_sprites->removeObject(actor);
        }
    }
    // The watchers show the defaults just put back.
    m_watchers.updateAll();
}

// A null actor means every actor; except is spared in either case. With A1, B1 and A2 running,
// actor A and except A2, only A1 is stopped and B1 and A2 keep their order. Scripts are first
// moved to a second list and reset afterwards, so nothing reset() does can disturb the walk over
// the running list.
void Runtime::haltRunningScripts(Sprite* actor, Script* except) {
    engine::RefPtr<engine::Array> stopped = engine::Array::create();
    for (std::size_t i = 0; i < m_runningScripts->count();) {
        Script* script = m_runningScripts->at<Script>(i);
        bool keep = (actor && script->getSprite() != actor) || (except && script == except);
        if (keep) {
            ++i;
            continue;
        }
        stopped->addObject(script);
        m_runningScripts->removeObjectAt(i);
    }
    for (std::size_t i = 0; i < stopped->count(); ++i) {
        Script* script = stopped->at<Script>(i);
        script->setRunning(false);
        script->setReceivedValue(nullptr);
        script->reset();
    }
}

// A null actor with no except is the full stop. With either one given, animations, variables and
// clones stay as they are.
void Runtime::stopScripts(Sprite* actor, Script* except) {
    if (!actor) m_flagTriggered = false;
    haltRunningScripts(actor, except);
    // Sound is shared by all actors, so it goes on while any script is left. An empty list counts
    // too: stopping when nothing runs still calls onStop.
    if (m_runningScripts->empty()) {
        engine::Audio::get().stopMusic();
        engine::Audio::get().stopAllEffects();
        forEachLifecycle([](RuntimeLifecycle& l) { l.onStop(); });
    }
    if (m_background) _doBlockLooksSay(m_background, nullptr);
    if (!actor && !except) {
        // The animations go at once, firing no done hat: the frame's
        // animation phase would otherwise start scripts after the stop. The
        // clean-up purges clones and puts variables back, which waits for
        // the frame's end when a step asked.
        removeAnimations();
        m_frame.defer([this] { cleanup(); });
    }
}

// Stops the first running script with this top block and returns. Unlike haltRunningScripts it
// does not call reset() on the script.
void Runtime::stopBlock(Block* top) {
    for (std::size_t i = 0; i < m_runningScripts->count(); ++i) {
        Script* script = m_runningScripts->at<Script>(i);
        if (script->getScriptBlock() != top) continue;
        engine::RefPtr<Script> keep(script);
        script->setRunning(false);
        script->setReceivedValue(nullptr);
        m_runningScripts->removeObjectAt(i);
        return;
    }
}

void Runtime::startScripts() {
    setPlaying(true);
    triggerFlag();
}

// Turns the volume down instead of stopping playback, so sounds run on unheard; unmuting sets full
// volume, not an earlier level. The flag is static and outlasts a reset.
void Runtime::setMute(bool mute) {
    s_mute = mute;
    engine::Audio::get().setMusicVolume(mute ? 0.0f : 1.0f);
    engine::Audio::get().setEffectsVolume(mute ? 0.0f : 1.0f);
}

bool Runtime::isMute() { return s_mute; }

// ---------------------------------------------------------------- actors

void Runtime::setStage(Stage* stage) {
    // Without this check, setting the current stage again would stop its updates while it stays in
    // use.
    if (m_stage == stage) return;
    if (m_stage) m_stage->stopUpdates();
    m_stage = stage;
}

void Runtime::setBackground(Sprite* background) {
    m_background = background;
    engine::Dictionary::markChange();  // variable look-ups that remembered the old stage look again
}

// The actor is in the lists before the event goes out, so a listener can look it up by the label
// it is given. Duplicates are not checked for.
void Runtime::addSprite(Sprite* actor) {
    if (!actor) return;
    m_sprites->addObject(actor);
    if (SpriteObj* obj = actor->getSpriteObj()) DisplayPhysics::get().bodyAdded(obj);
    if (DeviceSeam::get().wantsRuntimeEvents(actor)) m_eventSprites->addObject(actor);
    broadcastRuntimeEvent(RT_SPRITEADDED, actor->getLabel().c_str(), nullptr);
}

void Runtime::removeSprite(Sprite* actor) {
    if (!actor) return;
    // The list may hold the last reference, and the actor is still needed after it leaves: for the
    // watchers and for the label in the event.
    engine::RefPtr<Sprite> keep(actor);
    engine::Array* scripts = actor->getScripts();
    for (std::size_t i = 0; i < scripts->count(); ++i) unregisterBlock(actor, scripts->at<Block>(i));
    if (SpriteObj* obj = actor->getSpriteObj()) DisplayPhysics::get().bodyRemoved(obj);
    m_sprites->removeObject(actor);
    m_eventSprites->removeObject(actor);
    m_watchers.removeWatchersOf(actor);
    broadcastRuntimeEvent(RT_SPRITEREMOVED, actor->getLabel().c_str(), nullptr);
}

Sprite* Runtime::getSpriteByName(const char* name) const {
    if (!name) return nullptr;
    // The length is measured once, not once per actor, and labels of the
    // same length are compared from the end, where names such as Actor1 and
    // Actor2 differ: a project's reader asks this for every actor it adds.
    std::size_t length = std::strlen(name);
    for (engine::Ref* r : *m_sprites) {
        auto* actor = static_cast<Sprite*>(r);
        const std::string& label = actor->getLabel();
        if (label.size() != length) continue;
        const char* text = label.data();
        std::size_t i = length;
        while (i > 0 && text[i - 1] == name[i - 1]) --i;
        // Reached with 0 only when every character matched. "Actor1" against "Actor2" stops at 6
        // after one comparison. When labels repeat, the earliest actor in the list is returned.
        if (i == 0) return actor;
    }
    return nullptr;
}

Sprite* Runtime::getSprite(int index) const {
    // The sign is tested before the cast, which would turn -1 into the largest std::size_t.
    return index < 0 ? nullptr : m_sprites->at<Sprite>(static_cast<std::size_t>(index));
}

// Refuses a name that a listed actor already has, the actor's own current one included, so
// renaming to the same name gives false.
bool Runtime::renameSprite(Sprite* actor, const std::string& name) {
    if (!actor || getSpriteByName(name.c_str())) return false;
    actor->setLabel(name);
    return true;
}

void Runtime::addLibrary(Sprite* library) {
    if (library) m_libraries->addObject(library);
}

Sprite* Runtime::getLibraryByName(const char* name) const {
    if (!name) return nullptr;
    for (std::size_t i = 0; i < m_libraries->count(); ++i) {
        Sprite* library = m_libraries->at<Sprite>(i);
        if (library->getLibraryName() == name) return library;
    }
    return nullptr;
}

Sprite* Runtime::getLibrary(int index) const {
    return index < 0 ? nullptr : m_libraries->at<Sprite>(static_cast<std::size_t>(index));
}

void Runtime::addToPurge(Sprite* actor) {
    // Queued once at most, however many times it is asked for.
    if (actor && !m_purgeList->containsObject(actor)) m_purgeList->addObject(actor);
}

// Actors are searched in list order and the background last; null when no one has the block.
Block* Runtime::findBlock(int id) const {
    for (std::size_t i = 0; i < m_sprites->count(); ++i) {
        if (Block* b = m_sprites->at<Sprite>(i)->findBlock(id)) return b;
    }
    return m_background ? m_background->findBlock(id) : nullptr;
}

// ---------------------------------------------------------------- listeners

void Runtime::addRuntimeListener(RuntimeListener* listener) {
    if (!listener) return;
    for (std::size_t i = 0; i < m_listeners->count(); ++i) {
        if (m_listeners->at<RuntimeListenerWrapper>(i)->getListener() == listener) return;
    }
    // The array holds the wrapper, not the listener, so a listener must be removed before it is
    // destroyed.
    m_listeners->addObject(RuntimeListenerWrapper::create(listener));
}

void Runtime::removeRuntimeListener(RuntimeListener* listener) {
    for (std::size_t i = 0; i < m_listeners->count(); ++i) {
        if (m_listeners->at<RuntimeListenerWrapper>(i)->getListener() == listener) {
            m_listeners->removeObjectAt(i);
            return;
        }
    }
}

void Runtime::broadcastRuntimeEvent(const char* event, const char* subject, const char* detail) {
    // A listener may remove itself while it is called.
    for (std::size_t i = 0; i < m_listeners->count();) {
        engine::RefPtr<RuntimeListenerWrapper> wrapper(m_listeners->at<RuntimeListenerWrapper>(i));
        wrapper->getListener()->runtimeEvent(event, subject, detail);
        // Moves on only if the same wrapper is still at this place. When the first of three
        // removes itself, the second slides to place 0 and is called next instead of being
        // skipped.
        if (i < m_listeners->count() && m_listeners->objectAt(i) == wrapper.get()) ++i;
    }
}

void Runtime::initializeHardwareBeforePlaying() {
    // Reaches just the actors DeviceSeam asked events for at the time they were added.
    for (std::size_t i = 0; i < m_eventSprites->count(); ++i) {
        m_eventSprites->at<Sprite>(i)->runtimeEvent(RT_INITIALIZE_HARDWARE, nullptr, nullptr);
    }
}

void Runtime::shutdownHardwareBeforeStopping() {
    for (std::size_t i = 0; i < m_eventSprites->count(); ++i) {
        m_eventSprites->at<Sprite>(i)->runtimeEvent(RT_SHUTDOWN_HARDWARE, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------- identifiers

void Runtime::visitAllScripts(BlockVisitor* visitor) {
    auto visitActor = [visitor](Sprite* actor) {
        engine::Array* scripts = actor->getScripts();
        for (std::size_t i = 0; i < scripts->count(); ++i) scripts->at<Block>(i)->visitBlock(visitor);
    };
    if (m_background) visitActor(m_background);
    for (std::size_t i = 0; i < m_sprites->count(); ++i) visitActor(m_sprites->at<Sprite>(i));
}

void Runtime::_initializeLargestId() {
    MaxIdBlockVisitor visitor;
    visitAllScripts(&visitor);
    // Never below 0, so the first new id is at least 1: getNextBlockId adds one before it returns,
    // and a largest id of 41 gives 42.
    m_largestBlockId = std::max(0, visitor.getMaxId());
}

void Runtime::_assignIds() {
    // The count must be brought up to date first, so that ids drawn from getNextBlockId afterwards
    // lie above those already in the scripts.
    _initializeLargestId();
    AssignIdBlockVisitor visitor(this);
    visitAllScripts(&visitor);
}

}  // namespace runtime
