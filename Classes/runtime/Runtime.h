#pragma once
// The interpreter singleton: the loaded project's actors and stage, the
// trigger lists of registered hat scripts, the running scripts and the
// cooperative scheduler the engine calls once per frame (runner()), key
// state, timer, watcher registry, levels and the world state carried across
// them. Run-time events go to RuntimeListeners.

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "runtime/RuntimeListener.h"
#include "runtime/StepTable.h"

namespace data {
class Tutorial;
}

namespace runtime {

class Block;
class BlockValue;
class Script;
class Sprite;
class Stage;
class Watcher;

enum RunMode {
    RUN_MODE_NORMAL = 0,  // at most 19 script turns per frame
    RUN_MODE_TURBO = 1,   // turns until one frame interval has passed
};

// Holds a listener for the runtime's listener array; the listener itself is
// not owned.
class RuntimeListenerWrapper : public engine::Ref {
public:
    static RuntimeListenerWrapper* create(RuntimeListener* listener) {
        return engine::make<RuntimeListenerWrapper>(listener);
    }
    bool init(RuntimeListener* listener) { m_listener = listener; return true; }
    RuntimeListener* getListener() const { return m_listener; }
private:
    RuntimeListener* m_listener = nullptr;
};

// What the runtime asks of subsystems that plug into it (physics, the engine's
// caches, the ask prompt, devices, the project reader, the viewer). Each
// subsystem registers one object and overrides what it provides; the runtime
// calls every registered object in registration order.
class RuntimeHooks {
public:
    virtual ~RuntimeHooks() = default;
    virtual void physicsStep() {}
    virtual void physicsStop() {}
    virtual void physicsReset() {}
    virtual void physicsRemoveBody(Sprite* actor) { (void)actor; }
    virtual void clearTextureCaches() {}
    virtual void resetAskPrompt() {}
    virtual void stopHardwareOnRuntimeCleanup() {}
    virtual void updateHardwareDiscovery() {}
    virtual bool requiresRuntimeEvents(Sprite* actor) { (void)actor; return false; }
    // Reads a level document (still enciphered or not) into the runtime,
    // which the reader resets first. True when it took the document.
    virtual bool readProjectDocument(const std::string& text) { (void)text; return false; }
    // The viewer layer showing the stage (kept in the world state), and its
    // reset after a level change.
    virtual engine::Ref* getViewerLayer() { return nullptr; }
    virtual void resetViewerLayer(engine::Ref* layer) { (void)layer; }
    // Refreshes a watcher of a reporter row that needs an actor's display
    // object or body; true when it did.
    virtual bool refreshWatcher(Watcher* watcher) { (void)watcher; return false; }
};

class LevelSummary {
public:
    LevelSummary(std::string name, std::string screenshotId)
        : m_name(std::move(name)), m_screenshotId(std::move(screenshotId)) {}
    const std::string& getName() const { return m_name; }
    const std::string& getScreenshotId() const { return m_screenshotId; }
private:
    std::string m_name;
    std::string m_screenshotId;
};

// State carried across a level change: a copy of the background actor.
class WorldState : public engine::Ref {
public:
    static WorldState* create(engine::Ref* viewerLayer) { return engine::make<WorldState>(viewerLayer); }
    bool init(engine::Ref* viewerLayer) { m_viewerLayer = viewerLayer; return true; }
    engine::Ref* getViewerLayer() const { return m_viewerLayer; }
    void setSpriteState(Sprite* sprite);
    Sprite* getSpriteState() const { return m_spriteState; }
    ~WorldState() override;
private:
    engine::RefPtr<engine::Ref> m_viewerLayer;
    Sprite* m_spriteState = nullptr;  // owned
};

class ProjectMetadata : public engine::Ref {
public:
    static ProjectMetadata* create() { return engine::make<ProjectMetadata>(); }
    bool init() { return true; }
    const std::string& getDifficulty() const { return m_difficulty; }
    void setDifficulty(const std::string& s) { m_difficulty = s; }
    const std::string& getDerivedFrom() const { return m_derivedFrom; }
    void setDerivedFrom(const std::string& s) { m_derivedFrom = s; }
    const std::string& getPublishedUsing() const { return m_publishedUsing; }
    void setPublishedUsing(const std::string& s) { m_publishedUsing = s; }
    std::vector<std::string>& getTags() { return m_tags; }
private:
    std::string m_difficulty;
    std::string m_derivedFrom;
    std::string m_publishedUsing;
    std::vector<std::string> m_tags;
};

class Runtime : public engine::Ref {
public:
    // Run-time events, told apart by pointer.
    static const char* const RT_STARTED;
    static const char* const RT_STOPPED;
    static const char* const RT_ENDOFCYCLE;
    static const char* const RT_SPRITEADDED;
    static const char* const RT_SPRITEREMOVED;
    static const char* const RT_SPRITECLICKED;
    static const char* const RT_SPRITEMODIFIED;
    static const char* const RT_SPRITERELEASED;
    static const char* const RT_INITIALIZE_HARDWARE;
    static const char* const RT_SHUTDOWN_HARDWARE;
    static const char* const RT_BROADCAST;

    static constexpr int NORMAL_TURNS_PER_FRAME = 19;
    // A script in "do until done" keeps its turn while it yields, but at most
    // this many steps per frame, so a body that never ends cannot hold the
    // player for good (it goes on in the next frame).
    static constexpr long DEFAULT_BLOCKING_STEP_LIMIT = 10000000;
    void setBlockingStepLimit(long steps) { m_blockingStepLimit = steps > 0 ? steps : DEFAULT_BLOCKING_STEP_LIMIT; }

    static Runtime* sharedInstance() { return s_sharedRuntime ? s_sharedRuntime : makeSharedInstance(); }
    static bool hasSharedInstance();
    bool init();
    ~Runtime() override;

    // Life.
    void init(const char* projectDirectory);
    void reset();
    void cleanup();
    void stopScripts(Sprite* actor, Script* except);
    void stopBlock(Block* top);
    bool isRunning() const { return !m_runningScripts->empty(); }
    void setPlaying(bool playing) { m_playing = playing; }
    bool isPlaying() const { return m_playing; }
    void startScripts();
    void setRunMode(RunMode mode) { m_runMode = mode; }
    RunMode getRunMode() const { return m_runMode; }
    static void setMute(bool mute);
    static bool isMute();
    void enableInteractions(bool enabled) { m_interactionsDisabled = !enabled; }
    bool isInteractionsEnabled() const { return !m_interactionsDisabled; }
    void setAssetPaths(std::vector<std::string>&& paths) { m_assetPaths = std::move(paths); }
    const std::vector<std::string>& getAssetPaths() const { return m_assetPaths; }
    const std::string& getProjectPath() const { return m_projectPath; }
    void setTitle(const std::string& s) { m_title = s; }
    const std::string& getTitle() const { return m_title; }
    void setDescription(const std::string& s) { m_description = s; }
    const std::string& getDescription() const { return m_description; }
    void setInstructions(const std::string& s) { m_instructions = s; }
    const std::string& getInstructions() const { return m_instructions; }
    void setOriginalId(const std::string& s) { m_originalId = s; }
    const std::string& getOriginalId() const { return m_originalId; }
    // Kept (retained) with the loaded project until the next reset.
    void setTutorial(data::Tutorial* tutorial);
    data::Tutorial* getTutorial() const { return m_tutorial; }
    void setProjectMetadata(ProjectMetadata* metadata) { m_projectMetadata = metadata; }
    ProjectMetadata* getProjectMetadata() const { return m_projectMetadata; }

    // Subsystems plugging in (not owned; remove before destroying).
    void addHooks(RuntimeHooks* hooks);
    void removeHooks(RuntimeHooks* hooks);

    // Actors.
    void setStage(Stage* stage);
    Stage* getStage() const { return m_stage; }
    void setBackground(Sprite* background);
    Sprite* getBackground() const { return m_background; }
    void addSprite(Sprite* actor);
    void removeSprite(Sprite* actor);
    Sprite* getSpriteByName(const char* name) const;
    Sprite* getSprite(int index) const;
    int getSpriteCount() const { return static_cast<int>(m_sprites->count()); }
    engine::Array* getSprites() const { return m_sprites; }
    bool renameSprite(Sprite* actor, const std::string& name);
    void addLibrary(Sprite* library);
    Sprite* getLibraryByName(const char* name) const;
    Sprite* getLibrary(int index) const;
    int getLibraryCount() const { return static_cast<int>(m_libraries->count()); }
    void addToPurge(Sprite* actor);
    Block* findBlock(int id) const;

    // Registration (a script already in the list is not added again).
    void addFlagTrigger(Script* script) { addOnce(m_flagTriggers, script); }
    void addKeyTrigger(Script* script) { addOnce(m_keyTriggers, script); }
    void addSpriteTrigger(Script* script) { addOnce(m_spriteTriggers, script); }
    void addSceneChanges(Script* script) { addOnce(m_sceneChangeTriggers, script); }
    void addBroadcastTrigger(Script* script) { addOnce(m_broadcastTriggers, script); }
    void addCollisionTrigger(Script* script) { addOnce(m_collisionTriggers, script); }
    void addExternalTrigger(Script* script) { addOnce(m_externalTriggers, script); }
    void addDrawTrigger(Script* script) { addOnce(m_drawTriggers, script); }
    void addAnimationTrigger(Script* script) { addOnce(m_animationTriggers, script); }
    void addHardwareTrigger(Script* script) { addOnce(m_hardwareTriggers, script); }
    engine::Array* getBroadcastTriggers() const { return m_broadcastTriggers; }
    engine::Array* getFlagTriggers() const { return m_flagTriggers; }
    engine::Array* getKeyTriggers() const { return m_keyTriggers; }
    engine::Array* getSpriteTriggers() const { return m_spriteTriggers; }
    engine::Array* getDrawTriggers() const { return m_drawTriggers; }
    int getNumCollisionTriggers() const { return static_cast<int>(m_collisionTriggers->count()); }
    Script* getCollisionTrigger(int i) const { return scriptAt(m_collisionTriggers, i); }
    int getNumExternalTriggers() const { return static_cast<int>(m_externalTriggers->count()); }
    Script* getExternalTrigger(int i) const { return scriptAt(m_externalTriggers, i); }
    int getNumSceneChanges() const { return static_cast<int>(m_sceneChangeTriggers->count()); }
    Script* getSceneChange(int i) const { return scriptAt(m_sceneChangeTriggers, i); }
    int getNumAnimationTriggers() const { return static_cast<int>(m_animationTriggers->count()); }
    Script* getAnimationTrigger(int i) const { return scriptAt(m_animationTriggers, i); }
    int getNumHardwareTriggers() const { return static_cast<int>(m_hardwareTriggers->count()); }
    Script* getHardwareTrigger(int i) const { return scriptAt(m_hardwareTriggers, i); }
    // Steps every hat-topped script of the actor once, as the reader does.
    void registerScripts(Sprite* actor);
    void unregisterBlock(Sprite* actor, Block* top);
    void unregisterScripts(Sprite* actor);

    // Triggers.
    void triggerFlag();
    void triggerKey(const char* key);
    void spriteClicked(Sprite* actor);
    void backgroundClicked();
    void broadcastEvent(const char* message);
    void triggerAnimationDone(const char* name, Sprite* actor);
    void onHardwareEvent();
    void processExternalTriggers();
    void scheduleToRun(Script* script);
    void runScript(Script* script);
    void redrawSprite(Sprite* actor);
    void triggerKeyDown(const char* key);
    void triggerKeyUp(const char* key);
    bool isKeyPressed(const char* key) const;
    void addKeyUsed(const char* key);
    int getNumKeysUsed() const { return static_cast<int>(m_keysUsed->count()); }
    const char* getKeyUsedAt(int i) const;

    // The frame.
    void runner();
    engine::Array* getRunningScripts() const { return m_runningScripts; }
    int getTurnIndex() const { return m_turnIndex; }
    bool hasAnimations() const;
    bool processAnimations();
    void removeAnimations();
    void resetTimer();
    unsigned getTimer() const { return m_timer; }
    // Seconds since the timer start, as the timer reporter computes it.
    double getElapsedTimerSeconds() const;

    // Listeners.
    void addRuntimeListener(RuntimeListener* listener);
    void removeRuntimeListener(RuntimeListener* listener);
    void broadcastRuntimeEvent(const char* event, const char* subject, const char* detail);
    void initializeHardwareBeforePlaying();
    void shutdownHardwareBeforeStopping();

    // Levels.
    void addLevelSummary(std::string name, std::string screenshotId);
    void clearLevelSummaries() { m_levelSummaries.clear(); }
    const std::vector<LevelSummary>& getLevelSummaries() const { return m_levelSummaries; }
    int getNumLevels() const { return static_cast<int>(m_levelSummaries.size()); }
    int findLevelByName(const std::string& name) const;
    std::string getCurrentLevelName() const;
    void setCurrentLevel(int level);
    int getCurrentLevel() const { return static_cast<int>(m_currentLevel); }
    bool isLevelLoaded() const { return m_levelLoaded; }
    void setFirstLevelName(const std::string& name) { m_firstLevelName = name; }
    const std::string& getFirstLevelName() const { return m_firstLevelName; }
    bool loadLevel(int level, bool reload);
    void saveWorldState();
    void restoreWorldState();
    WorldState* getWorldState() const { return m_worldState; }

    // Watchers (the registry).
    void addWatcher(Watcher* watcher);
    void addListWatcher() {}
    int getNumWatchers() const { return static_cast<int>(m_watchers->count()); }
    Watcher* getWatcherAt(int i) const;
    bool watcherExists(Sprite* actor, StepFunction reporter, const char* name) const;
    void removeWatcher(Sprite* actor, StepFunction reporter, const char* name);
    void updateWatcher(Sprite* actor, StepFunction reporter, const char* name, BlockValue* value);
    void showWatcher(Sprite* actor, StepFunction reporter, const char* name, bool visible);
    void updateAllWatchers();

    // Identifiers.
    void _initializeLargestId();
    void _assignIds();
    int getNextBlockId() { return ++m_largestBlockId; }

private:
    void addOnce(engine::Array* list, Script* script);
    static Script* scriptAt(engine::Array* list, int i);
    void visitAllScripts(class BlockVisitor* visitor);
    Watcher* findWatcher(Sprite* actor, StepFunction reporter, const char* name, bool matchVarByFunction) const;
    void giveTurn(Script* script);
    void removeFromRunning(std::size_t position);
    void purgeQueued();
    bool conditionHatWaiting() const;

    std::string m_projectPath;
    bool m_interactionsDisabled = false;
    std::vector<std::string> m_assetPaths;
    // The scripts put in a trigger list since the lists were last emptied: one
    // not among them is in no list, so adding it needs no search of the list
    // (a project's load adds thousands).
    std::unordered_set<const Script*> m_triggerScripts;
    engine::RefPtr<engine::Array> m_flagTriggers;
    engine::RefPtr<engine::Array> m_keyTriggers;
    engine::RefPtr<engine::Array> m_broadcastTriggers;
    engine::RefPtr<engine::Array> m_collisionTriggers;
    engine::RefPtr<engine::Array> m_externalTriggers;
    engine::RefPtr<engine::Array> m_drawTriggers;
    engine::RefPtr<engine::Array> m_animationTriggers;
    engine::RefPtr<engine::Array> m_hardwareTriggers;
    engine::RefPtr<engine::Array> m_keysUsed;
    engine::RefPtr<engine::Dictionary> m_keysPressed;
    engine::RefPtr<engine::Array> m_listeners;
    engine::RefPtr<engine::Array> m_watchers;
    static Runtime* s_sharedRuntime;
    static Runtime* makeSharedInstance();
    bool m_flagTriggered = false;
    engine::RefPtr<engine::Array> m_runningScripts;
    engine::RefPtr<engine::Array> m_purgeList;
    unsigned m_timer = 0;
    std::string m_title;
    std::string m_description;
    std::string m_instructions;
    std::string m_originalId;
    RunMode m_runMode = RUN_MODE_NORMAL;
    bool m_playing = false;
    engine::RefPtr<engine::Array> m_spriteTriggers;
    engine::RefPtr<engine::Array> m_sceneChangeTriggers;
    Stage* m_stage = nullptr;        // owned
    Sprite* m_background = nullptr;  // owned
    engine::RefPtr<engine::Array> m_sprites;
    engine::RefPtr<engine::Array> m_eventSprites;
    engine::RefPtr<engine::Array> m_libraries;
    int m_turnIndex = 0;
    bool m_levelLoaded = false;
    unsigned m_currentLevel = 0;
    std::vector<LevelSummary> m_levelSummaries;
    WorldState* m_worldState = nullptr;  // owned
    std::string m_firstLevelName;
    data::Tutorial* m_tutorial = nullptr;  // owned
    int m_largestBlockId = 0;
    engine::RefPtr<ProjectMetadata> m_projectMetadata;
    std::vector<RuntimeHooks*> m_hooks;
    long m_blockingStepLimit = DEFAULT_BLOCKING_STEP_LIMIT;
};

}  // namespace runtime
