#include "runtime/Runtime.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "data/Tutorial.h"
#include "engine/Audio.h"
#include "engine/Boxed.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"
#include "runtime/Watcher.h"
#include "runtime/blocks/LooksBlocks.h"
#include "runtime/blocks/SensingBlocks.h"
#include "runtime/blocks/VarBlocks.h"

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

// Milliseconds of the clock modulo 2^31, as the timer keeps them.
unsigned now31() { return static_cast<unsigned>(static_cast<int64_t>(Utils::now()) & 0x7fffffff); }

// The literal text of socket i of a hat, or none when it is not a literal.
const std::string* hatLiteralText(Script* script, int i) {
    Block* top = script->getScriptBlock();
    Label* label = top ? top->getLabel() : nullptr;
    Label* socket = label ? label->getSocketAt(i) : nullptr;
    if (!socket || socket->getBlockType() != Block::BLOCK_TYPE_LITERAL) return nullptr;
    return &socket->getValue()->getStdString();
}

template <class T>
void assignOwned(T*& field, T* value) {
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

}  // namespace

void WorldState::setSpriteState(Sprite* sprite) { assignOwned(m_spriteState, sprite); }
WorldState::~WorldState() {
    if (m_spriteState) m_spriteState->release();
}

// ---------------------------------------------------------------- life

Runtime* Runtime::makeSharedInstance() {
    if (!s_sharedRuntime) {
        s_sharedRuntime = new Runtime();
        s_sharedRuntime->init();
    }
    return s_sharedRuntime;
}

bool Runtime::hasSharedInstance() { return s_sharedRuntime != nullptr; }

bool Runtime::init() {
    for (auto* list : {&m_flagTriggers, &m_keyTriggers, &m_broadcastTriggers, &m_collisionTriggers,
                       &m_externalTriggers, &m_drawTriggers, &m_animationTriggers, &m_hardwareTriggers,
                       &m_keysUsed, &m_listeners, &m_watchers, &m_runningScripts, &m_purgeList,
                       &m_spriteTriggers, &m_sceneChangeTriggers, &m_sprites, &m_eventSprites, &m_libraries}) {
        *list = engine::Array::create();
    }
    m_keysPressed = engine::Dictionary::create();
    m_timer = now31();
    // The random blocks draw from lrand48, seeded once per process here.
    srand48(static_cast<long>(m_timer));
    return true;
}

Runtime::~Runtime() {
    if (m_stage) m_stage->release();
    if (m_background) m_background->release();
    if (m_worldState) m_worldState->release();
    if (m_tutorial) m_tutorial->release();
    if (s_sharedRuntime == this) s_sharedRuntime = nullptr;
}

void Runtime::setTutorial(data::Tutorial* tutorial) {
    if (tutorial) tutorial->retain();
    if (m_tutorial) m_tutorial->release();
    m_tutorial = tutorial;
}

void Runtime::init(const char* projectDirectory) {
    m_projectPath = projectDirectory ? projectDirectory : "";
    if (m_projectPath.empty() || m_projectPath.back() != '/') m_projectPath += '/';
    reset();
}

void Runtime::addHooks(RuntimeHooks* hooks) {
    if (hooks && std::find(m_hooks.begin(), m_hooks.end(), hooks) == m_hooks.end()) m_hooks.push_back(hooks);
}

void Runtime::removeHooks(RuntimeHooks* hooks) {
    m_hooks.erase(std::remove(m_hooks.begin(), m_hooks.end(), hooks), m_hooks.end());
}

void Runtime::reset() {
    m_runMode = RUN_MODE_NORMAL;
    m_playing = false;
    m_interactionsDisabled = false;
    purgeQueued();
    for (engine::Array* list : {m_flagTriggers.get(), m_keyTriggers.get(), m_broadcastTriggers.get(),
                                m_collisionTriggers.get(), m_externalTriggers.get(), m_drawTriggers.get(),
                                m_animationTriggers.get(), m_hardwareTriggers.get(), m_spriteTriggers.get(),
                                m_sceneChangeTriggers.get(), m_keysUsed.get(), m_watchers.get(),
                                m_runningScripts.get()}) {
        list->removeAllObjects();
    }
    m_triggerScripts.clear();
    m_keysPressed->removeAllObjects();
    m_flagTriggered = false;
    m_turnIndex = 0;
    m_timer = now31();
    engine::Audio::get().stopMusic();
    engine::Audio::get().stopAllEffects();
    setStage(Stage::create());
    setBackground(Sprite::createBackground());
    m_sprites->removeAllObjects();
    m_eventSprites->removeAllObjects();
    m_libraries->removeAllObjects();
    m_currentLevel = 0;
    m_levelSummaries.clear();
    setTutorial(nullptr);
    for (RuntimeHooks* h : m_hooks) h->resetAskPrompt();
    for (RuntimeHooks* h : m_hooks) h->clearTextureCaches();
    for (RuntimeHooks* h : m_hooks) h->physicsReset();
    broadcastRuntimeEvent(RT_STOPPED, nullptr, nullptr);
}

void Runtime::cleanup() {
    for (RuntimeHooks* h : m_hooks) h->stopHardwareOnRuntimeCleanup();
    for (RuntimeHooks* h : m_hooks) h->resetAskPrompt();
    for (RuntimeHooks* h : m_hooks) h->physicsStop();
    purgeQueued();

    // Variables go back to their defaults. A default is copied in, so a run
    // that changes a list in place does not change what the next run starts with.
    auto restore = [](Sprite* actor) {
        actor->getVarTransient()->removeAllObjects();
        engine::Dictionary* variables = actor->getVariables();
        for (const auto& entry : *actor->getVarDefaults()) {
            auto* value = static_cast<BlockValue*>(entry.second);
            if (value && value != BlockValue::getNil()) variables->setObject(value->makeCopy(), entry.first);
        }
    };
    if (m_background) restore(m_background);
    for (std::size_t i = 0; i < m_sprites->count(); ++i) {
        Sprite* actor = m_sprites->at<Sprite>(i);
        restore(actor);
        actor->setText(nullptr);
    }
    for (std::size_t i = 0; i < m_externalTriggers->count(); ++i) {
        m_externalTriggers->at<Script>(i)->setTriggered(false);
    }
    for (std::size_t i = m_sprites->count(); i-- > 0;) {
        Sprite* actor = m_sprites->at<Sprite>(i);
        if (actor->isInstantiated()) {
            engine::RefPtr<Sprite> keep(actor);
            actor->purgeActor();
            m_sprites->removeObject(actor);
        }
    }
}

void Runtime::stopScripts(Sprite* actor, Script* except) {
    if (!actor) m_flagTriggered = false;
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
    if (m_runningScripts->empty()) {
        engine::Audio::get().stopMusic();
        engine::Audio::get().stopAllEffects();
        for (RuntimeHooks* h : m_hooks) h->physicsStop();
    }
    if (m_background) _doBlockLooksSay(m_background, nullptr);
    if (!actor && !except) {
        removeAnimations();
        cleanup();
    }
}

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

void Runtime::setMute(bool mute) {
    s_mute = mute;
    engine::Audio::get().setMusicVolume(mute ? 0.0f : 1.0f);
    engine::Audio::get().setEffectsVolume(mute ? 0.0f : 1.0f);
}

bool Runtime::isMute() { return s_mute; }

// ---------------------------------------------------------------- actors

void Runtime::setStage(Stage* stage) {
    if (m_stage == stage) return;
    if (m_stage) m_stage->stopUpdates();
    assignOwned(m_stage, stage);
}

void Runtime::setBackground(Sprite* background) {
    assignOwned(m_background, background);
    engine::Dictionary::markChange();  // variable look-ups that remembered the old stage look again
}

void Runtime::addSprite(Sprite* actor) {
    if (!actor) return;
    m_sprites->addObject(actor);
    for (RuntimeHooks* h : m_hooks) {
        if (h->requiresRuntimeEvents(actor)) {
            m_eventSprites->addObject(actor);
            break;
        }
    }
    broadcastRuntimeEvent(RT_SPRITEADDED, actor->getLabel().c_str(), nullptr);
}

void Runtime::removeSprite(Sprite* actor) {
    if (!actor) return;
    engine::RefPtr<Sprite> keep(actor);
    engine::Array* scripts = actor->getScripts();
    for (std::size_t i = 0; i < scripts->count(); ++i) unregisterBlock(actor, scripts->at<Block>(i));
    for (RuntimeHooks* h : m_hooks) h->physicsRemoveBody(actor);
    m_sprites->removeObject(actor);
    m_eventSprites->removeObject(actor);
    for (std::size_t i = m_watchers->count(); i-- > 0;) {
        Watcher* watcher = m_watchers->at<Watcher>(i);
        if (watcher->getSprite() != actor) continue;
        if (m_stage) m_stage->removeWatcher(watcher);
        m_watchers->removeObjectAt(i);
    }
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
        if (i == 0) return actor;
    }
    return nullptr;
}

Sprite* Runtime::getSprite(int index) const {
    return index < 0 ? nullptr : m_sprites->at<Sprite>(static_cast<std::size_t>(index));
}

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
    if (actor && !m_purgeList->containsObject(actor)) m_purgeList->addObject(actor);
}

void Runtime::purgeQueued() {
    // Purging may queue more; take the list as it stands.
    engine::RefPtr<engine::Array> queued = engine::Array::create();
    queued->addObjectsFromArray(m_purgeList);
    m_purgeList->removeAllObjects();
    for (std::size_t i = 0; i < queued->count(); ++i) queued->at<Sprite>(i)->purgeActor();
}

Block* Runtime::findBlock(int id) const {
    for (std::size_t i = 0; i < m_sprites->count(); ++i) {
        if (Block* b = m_sprites->at<Sprite>(i)->findBlock(id)) return b;
    }
    return m_background ? m_background->findBlock(id) : nullptr;
}

// ---------------------------------------------------------------- registration

void Runtime::addOnce(engine::Array* list, Script* script) {
    if (!script) return;
    if (m_triggerScripts.insert(script).second || !list->containsObject(script)) list->addObject(script);
}

Script* Runtime::scriptAt(engine::Array* list, int i) {
    return i < 0 ? nullptr : list->at<Script>(static_cast<std::size_t>(i));
}

void Runtime::registerScripts(Sprite* actor) {
    if (!actor) return;
    engine::Array* scripts = actor->getScripts();
    for (std::size_t i = 0; i < scripts->count(); ++i) {
        Block* top = scripts->at<Block>(i);
        if (!top->isHat()) continue;
        Script::create(actor, top)->invokeStep();
    }
}

void Runtime::unregisterBlock(Sprite* actor, Block* top) {
    auto matches = [&](Script* s) { return s->getSprite() == actor && s->getScriptBlock() == top; };
    for (engine::Array* list : {m_flagTriggers.get(), m_keyTriggers.get(), m_broadcastTriggers.get(),
                                m_collisionTriggers.get(), m_externalTriggers.get(), m_drawTriggers.get(),
                                m_animationTriggers.get(), m_hardwareTriggers.get(), m_spriteTriggers.get(),
                                m_sceneChangeTriggers.get()}) {
        for (std::size_t i = list->count(); i-- > 0;) {
            if (matches(list->at<Script>(i))) list->removeObjectAt(i);
        }
    }
    for (std::size_t i = m_runningScripts->count(); i-- > 0;) {
        Script* script = m_runningScripts->at<Script>(i);
        if (!matches(script)) continue;
        engine::RefPtr<Script> keep(script);
        script->setRunning(false);
        m_runningScripts->removeObjectAt(i);
        --m_turnIndex;
    }
}

void Runtime::unregisterScripts(Sprite* actor) {
    if (!actor) return;
    engine::Array* scripts = actor->getScripts();
    for (std::size_t i = 0; i < scripts->count(); ++i) unregisterBlock(actor, scripts->at<Block>(i));
}

// ---------------------------------------------------------------- triggers

void Runtime::scheduleToRun(Script* script) {
    if (!script) return;
    if (m_runningScripts->containsObject(script)) {
        script->reset();
        script->setRunning(true);
        return;
    }
    script->reset();
    script->setRunning(true);
    if (!script->getScriptBlock()) {
        script->setRunning(false);
        return;
    }
    m_runningScripts->addObject(script);
    if (m_runningScripts->count() == 1) broadcastRuntimeEvent(RT_STARTED, nullptr, nullptr);
}

void Runtime::triggerFlag() {
    for (std::size_t i = 0; i < m_flagTriggers->count(); ++i) scheduleToRun(m_flagTriggers->at<Script>(i));
    m_flagTriggered = true;
}

void Runtime::triggerKey(const char* key) {
    if (!key) return;
    for (std::size_t i = 0; i < m_keyTriggers->count(); ++i) {
        Script* script = m_keyTriggers->at<Script>(i);
        const std::string* text = hatLiteralText(script, 0);
        if (text && *text == key) scheduleToRun(script);
    }
}

void Runtime::spriteClicked(Sprite* actor) {
    for (std::size_t i = 0; i < m_spriteTriggers->count(); ++i) {
        Script* script = m_spriteTriggers->at<Script>(i);
        if (script->getSprite() == actor) scheduleToRun(script);
    }
    broadcastRuntimeEvent(RT_SPRITECLICKED, actor ? actor->getLabel().c_str() : nullptr, nullptr);
}

void Runtime::backgroundClicked() {
    for (std::size_t i = 0; i < m_spriteTriggers->count(); ++i) {
        Script* script = m_spriteTriggers->at<Script>(i);
        if (m_background && script->getSprite() == m_background) scheduleToRun(script);
    }
    broadcastRuntimeEvent(RT_SPRITECLICKED, nullptr, nullptr);
}

void Runtime::broadcastEvent(const char* message) {
    if (!message) return;
    for (std::size_t i = 0; i < m_broadcastTriggers->count(); ++i) {
        Script* script = m_broadcastTriggers->at<Script>(i);
        const std::string* text = hatLiteralText(script, 0);
        if (text && *text == message) scheduleToRun(script);
    }
}

void Runtime::triggerAnimationDone(const char* name, Sprite* actor) {
    if (!name) return;
    for (std::size_t i = 0; i < m_animationTriggers->count(); ++i) {
        Script* script = m_animationTriggers->at<Script>(i);
        if (actor && script->getSprite() != actor) continue;
        const std::string* text = hatLiteralText(script, 0);
        if (text && (*text == name || *text == "any")) scheduleToRun(script);
    }
}

void Runtime::onHardwareEvent() {
    for (std::size_t i = 0; i < m_hardwareTriggers->count(); ++i) scheduleToRun(m_hardwareTriggers->at<Script>(i));
}

void Runtime::processExternalTriggers() {
    for (std::size_t i = 0; i < m_externalTriggers->count(); ++i) {
        engine::RefPtr<Script> script(m_externalTriggers->at<Script>(i));
        if (script->isRunning()) continue;
        Block* top = script->getScriptBlock();
        Label* label = top ? top->getLabel() : nullptr;
        Label* condition = label ? label->getSocketAt(0) : nullptr;
        if (!condition) continue;
        if (condition->getBlockType() == Block::BLOCK_TYPE_LABEL) {
            if (script->evaluateExpression(condition)->getBoolean()) {
                if (!script->isTriggered()) {
                    script->setTriggered(true);
                    scheduleToRun(script);
                }
            } else {
                script->setTriggered(false);
            }
            continue;
        }
        Label* limit = label->getSocketAt(1);
        if (!limit || limit->getBlockType() != Block::BLOCK_TYPE_LITERAL) continue;
        const std::string& measure = condition->getValue()->getStdString();
        double n = limit->getNativeValue()->getDouble();
        if (measure == "loudness" || measure == "video motion") {
            if (0 > n) scheduleToRun(script);
        } else if (measure == "timer") {
            if (getElapsedTimerSeconds() > n) scheduleToRun(script);
        }
    }
}

void Runtime::runScript(Script* script) {
    if (!script) return;
    engine::RefPtr<Script> keep(script);
    double deadline = Utils::now() + 1000;
    script->setRunning(true);
    Block* top = script->getScriptBlock();
    script->setCurrentBlock(top ? top->getNext() : nullptr);
    script->setYield(true);
    while (script->isRunning() && Utils::now() < deadline) {
        for (int i = 0; i < 100 && script->isRunning(); ++i) {
            if (!script->getCurrentBlock()) {
                script->setRunning(false);
                script->setReceivedValue(nullptr);
                break;
            }
            script->invokeStep();
        }
    }
    script->setRunning(false);
}

void Runtime::redrawSprite(Sprite* actor) {
    (void)actor;
    if (!m_stage) return;
    // Draw scripts run for actors that have a display object to draw into;
    // actors get one with the display layer, so until then none runs here.
}

void Runtime::triggerKeyDown(const char* key) {
    if (key) m_keysPressed->setObject(BlockValue::getTrue(), key);
}

void Runtime::triggerKeyUp(const char* key) {
    if (key) m_keysPressed->setObject(BlockValue::getFalse(), key);
}

bool Runtime::isKeyPressed(const char* key) const {
    return key && m_keysPressed->objectForKey(key) == BlockValue::getTrue();
}

void Runtime::addKeyUsed(const char* key) {
    if (key) m_keysUsed->addObject(engine::String::create(key));
}

const char* Runtime::getKeyUsedAt(int i) const {
    auto* key = i < 0 ? nullptr : m_keysUsed->at<engine::String>(static_cast<std::size_t>(i));
    return key ? key->getCString() : nullptr;
}

// ---------------------------------------------------------------- the frame

void Runtime::removeFromRunning(std::size_t position) {
    Script* script = m_runningScripts->at<Script>(position);
    script->setRunning(false);
    script->setReceivedValue(nullptr);
    m_runningScripts->removeObjectAt(position);
    if (static_cast<int>(position) == m_turnIndex) m_turnIndex = std::max(0, m_turnIndex - 1);
}

void Runtime::giveTurn(Script* script) {
    // The running list may drop the script during its own step.
    engine::RefPtr<Script> keep(script);
    script->setYield(false);
    if (!script->isRunning()) {
        // Stopped from elsewhere (a deleted clone's scripts) but still listed.
        std::size_t position = m_runningScripts->indexOfObject(script);
        if (position != engine::Array::npos) removeFromRunning(position);
        return;
    }
    long blockingSteps = 0;
    // What a step made and nobody kept goes when the step ends: a turbo frame
    // runs thousands of turns, and holding all their values to the end of the
    // frame costs memory and cache. Anything that must last is retained.
    engine::AutoreleasePool& pool = engine::AutoreleasePool::current();
    const std::size_t mark = pool.mark();
    while ((!script->isYield() || script->isRequestBlocking()) && script->isRunning()) {
        if (script->isYield() && ++blockingSteps > m_blockingStepLimit) break;
        if (script->getCurrentBlock()) {
            script->invokeStep();
            pool.releaseSince(mark);
        }
        if (!script->getCurrentBlock() || !script->isRunning()) {
            std::size_t position = m_runningScripts->indexOfObject(script);
            if (position != engine::Array::npos) {
                removeFromRunning(position);
            } else {
                script->setRunning(false);
                script->setReceivedValue(nullptr);
            }
        }
    }
}

bool Runtime::conditionHatWaiting() const { return !m_externalTriggers->empty(); }

void Runtime::runner() {
    for (RuntimeHooks* h : m_hooks) h->physicsStep();

    if (m_runningScripts->empty()) {
        if (!m_flagTriggered && !hasAnimations()) {
            if (!m_keyTriggers->empty() || !m_spriteTriggers->empty()) return;
            broadcastRuntimeEvent(RT_STOPPED, nullptr, nullptr);
            return;
        }
    } else {
        int n = static_cast<int>(m_runningScripts->count());
        while (m_turnIndex < 0) m_turnIndex += n;
        if (m_turnIndex >= n) m_turnIndex %= n;

        auto afterTurn = [this]() {
            if (m_runningScripts->empty()) return false;
            int count = static_cast<int>(m_runningScripts->count());
            if (++m_turnIndex >= count) m_turnIndex %= count;  // divides only when it wraps
            return true;
        };
        if (m_runMode == RUN_MODE_NORMAL) {
            int counter = NORMAL_TURNS_PER_FRAME + 1;
            while (!m_runningScripts->empty() && --counter > 0) {
                giveTurn(m_runningScripts->at<Script>(static_cast<std::size_t>(m_turnIndex)));
                if (!afterTurn()) break;
            }
        } else if (m_runMode == RUN_MODE_TURBO) {
            double deadline = Utils::now() + engine::Clock::instance().getFrameInterval() * 1000;
            while (!m_runningScripts->empty() && Utils::now() < deadline) {
                giveTurn(m_runningScripts->at<Script>(static_cast<std::size_t>(m_turnIndex)));
                if (!afterTurn()) break;
            }
        }
    }

    for (std::size_t i = 0; i < m_sprites->count(); ++i) m_sprites->at<Sprite>(i)->updateCostume();
    if (m_background) m_background->updateCostume();
    if (Watcher* timer = findWatcher(nullptr, valueSensingTimer, nullptr, true)) {
        timer->update(BlockValue::createDouble(getElapsedTimerSeconds()));
    }
    processExternalTriggers();
    bool animating = processAnimations();
    broadcastRuntimeEvent(RT_ENDOFCYCLE, nullptr, nullptr);
    if (m_runningScripts->empty() && (!m_flagTriggered || !conditionHatWaiting()) && !animating) {
        broadcastRuntimeEvent(RT_STOPPED, nullptr, nullptr);
    }
    purgeQueued();
}

bool Runtime::hasAnimations() const {
    for (std::size_t i = 0; i < m_sprites->count(); ++i) {
        if (m_sprites->at<Sprite>(i)->getNumAnimations(nullptr) > 0) return true;
    }
    return false;
}

bool Runtime::processAnimations() {
    for (std::size_t i = 0; i < m_sprites->count(); ++i) m_sprites->at<Sprite>(i)->animate();
    return hasAnimations();
}

void Runtime::removeAnimations() {
    for (std::size_t i = 0; i < m_sprites->count(); ++i) m_sprites->at<Sprite>(i)->removeAnimations();
}

void Runtime::resetTimer() { m_timer = now31(); }

double Runtime::getElapsedTimerSeconds() const { return static_cast<unsigned>(now31() - m_timer) / 1000.0; }

// ---------------------------------------------------------------- listeners

void Runtime::addRuntimeListener(RuntimeListener* listener) {
    if (!listener) return;
    for (std::size_t i = 0; i < m_listeners->count(); ++i) {
        if (m_listeners->at<RuntimeListenerWrapper>(i)->getListener() == listener) return;
    }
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
        if (i < m_listeners->count() && m_listeners->objectAt(i) == wrapper.get()) ++i;
    }
}

void Runtime::initializeHardwareBeforePlaying() {
    for (std::size_t i = 0; i < m_eventSprites->count(); ++i) {
        m_eventSprites->at<Sprite>(i)->runtimeEvent(RT_INITIALIZE_HARDWARE, nullptr, nullptr);
    }
}

void Runtime::shutdownHardwareBeforeStopping() {
    for (std::size_t i = 0; i < m_eventSprites->count(); ++i) {
        m_eventSprites->at<Sprite>(i)->runtimeEvent(RT_SHUTDOWN_HARDWARE, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------- levels

void Runtime::addLevelSummary(std::string name, std::string screenshotId) {
    m_levelSummaries.emplace_back(std::move(name), std::move(screenshotId));
}

int Runtime::findLevelByName(const std::string& name) const {
    for (std::size_t i = 0; i < m_levelSummaries.size(); ++i) {
        if (m_levelSummaries[i].getName() == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Runtime::getCurrentLevelName() const {
    return m_currentLevel < m_levelSummaries.size() ? m_levelSummaries[m_currentLevel].getName() : std::string();
}

void Runtime::setCurrentLevel(int level) {
    m_currentLevel = static_cast<unsigned>(level);
    m_levelLoaded = true;
}

bool Runtime::loadLevel(int level, bool reload) {
    if (m_levelLoaded && level == static_cast<int>(m_currentLevel) && !reload) return false;
    if (level < 0) {
        for (RuntimeHooks* h : m_hooks) h->updateHardwareDiscovery();
        return true;
    }
    setCurrentLevel(level);
    // Saved before the stop: its clean-up puts every variable back to its
    // default, and a score would not survive the switch.
    saveWorldState();
    stopScripts(nullptr, nullptr);

    std::string path = m_projectPath;
    if (level > 0) path += "/level/" + std::to_string(level);
    path += "/index.json";
    std::string text;
    engine::FileUtils::instance().getFileData(path, text);
    if (!text.empty()) {
        bool read = false;
        for (RuntimeHooks* h : m_hooks) {
            if (h->readProjectDocument(text)) {
                read = true;
                break;
            }
        }
        if (!read) engine::log("no reader for level %d", level);
    }
    restoreWorldState();
    if (!reload) startScripts();
    for (RuntimeHooks* h : m_hooks) h->updateHardwareDiscovery();
    return true;
}

void Runtime::saveWorldState() {
    engine::Ref* viewer = nullptr;
    for (RuntimeHooks* h : m_hooks) {
        if ((viewer = h->getViewerLayer())) break;
    }
    WorldState* state = WorldState::create(viewer);
    assignOwned(m_worldState, state);
    if (m_background) m_background->saveWorldState(state);
}

void Runtime::restoreWorldState() {
    if (!m_worldState) return;
    engine::RefPtr<WorldState> state(m_worldState);
    if (m_background) m_background->restoreWorldState(state);
    for (RuntimeHooks* h : m_hooks) h->resetViewerLayer(state->getViewerLayer());
    assignOwned(m_worldState, static_cast<WorldState*>(nullptr));
}

// ---------------------------------------------------------------- watchers

void Runtime::addWatcher(Watcher* watcher) {
    if (!watcher) return;
    m_watchers->addObject(watcher);
    if (m_stage) m_stage->addWatcher(watcher);
}

Watcher* Runtime::getWatcherAt(int i) const {
    return i < 0 ? nullptr : m_watchers->at<Watcher>(static_cast<std::size_t>(i));
}

Watcher* Runtime::findWatcher(Sprite* actor, StepFunction reporter, const char* name, bool matchVarByFunction) const {
    // A watcher without an actor belongs to the stage, like the background's.
    Sprite* wanted = actor ? actor : m_background;
    for (std::size_t i = 0; i < m_watchers->count(); ++i) {
        Watcher* watcher = m_watchers->at<Watcher>(i);
        Sprite* owner = watcher->getSprite() ? watcher->getSprite() : m_background;
        if (owner != wanted) continue;
        const StepInfo* row = watcher->getFunc();
        bool byFunction = reporter && row && row->function == reporter &&
                          (matchVarByFunction || row->function != valueVar);
        if (byFunction || (name && watcher->getName() == name)) return watcher;
    }
    return nullptr;
}

bool Runtime::watcherExists(Sprite* actor, StepFunction reporter, const char* name) const {
    Watcher* watcher = findWatcher(actor, reporter, name, true);
    return watcher && watcher->isVisible();
}

void Runtime::removeWatcher(Sprite* actor, StepFunction reporter, const char* name) {
    Watcher* watcher = findWatcher(actor, reporter, name, true);
    if (!watcher) return;
    engine::RefPtr<Watcher> keep(watcher);
    m_watchers->removeObject(watcher);
    if (m_stage) m_stage->removeWatcher(watcher);
}

void Runtime::updateWatcher(Sprite* actor, StepFunction reporter, const char* name, BlockValue* value) {
    if (m_watchers->empty()) return;
    if (Watcher* watcher = findWatcher(actor, reporter, name, true)) watcher->update(value);
}

void Runtime::showWatcher(Sprite* actor, StepFunction reporter, const char* name, bool visible) {
    if (actor == m_background) actor = nullptr;
    if (Watcher* watcher = findWatcher(actor, reporter, name, false)) {
        watcher->watcherSetVisible(visible);
        return;
    }
    // No watcher yet: make one for what was asked.
    Watcher* watcher = Watcher::create();
    watcher->setSprite(actor);
    if (reporter) watcher->setFunc(findStepByFunc(reporter));
    if (name) {
        watcher->setName(name);
        watcher->setLabel(name);
    }
    watcher->watcherSetVisible(visible);
    addWatcher(watcher);
    updateAllWatchers();
}

void Runtime::updateAllWatchers() {
    for (std::size_t i = 0; i < m_watchers->count(); ++i) {
        Watcher* watcher = m_watchers->at<Watcher>(i);
        const StepInfo* row = watcher->getFunc();
        if (row && row->function != valueVar) {
            bool handled = false;
            for (RuntimeHooks* h : m_hooks) {
                if ((handled = h->refreshWatcher(watcher))) break;
            }
            if (!handled && row->function == valueSensingTimer) {
                watcher->update(BlockValue::createInteger(static_cast<int>(getElapsedTimerSeconds())));
            }
            continue;
        }
        if (watcher->getName().empty()) continue;
        Sprite* owner = watcher->getSprite() ? watcher->getSprite() : m_background;
        if (!owner) continue;
        if (auto* value = owner->getVariables()->get<BlockValue>(watcher->getName())) watcher->update(value);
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
    m_largestBlockId = std::max(0, visitor.getMaxId());
}

void Runtime::_assignIds() {
    _initializeLargestId();
    AssignIdBlockVisitor visitor(this);
    visitAllScripts(&visitor);
}

}  // namespace runtime
