#pragma once
// The interpreter singleton, a facade over its parts: the loaded project's
// actors and stage, the trigger lists of registered hat scripts
// (runtime/Triggers.h), the running scripts and their turns, the frame the
// engine runs once per frame (runner(), runtime/Frame.h), key state, timer,
// the watcher registry (runtime/WatcherRegistry.h), levels and the world
// state carried across them (runtime/Levels.h). Run-time events go to
// RuntimeListeners; subsystems hear of the runtime's life through
// RuntimeLifecycle and add their work to the frame's phases.
//
// The body lives in one file per role: Runtime.cpp (life, actors,
// listeners), RuntimeTriggers.cpp (registration and triggers),
// RuntimeTurns.cpp (the frame and the turns), RuntimeLevels.cpp (levels and
// world state).

#include <string>
#include <vector>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "runtime/Frame.h"
#include "runtime/Levels.h"
#include "runtime/ProjectMetadata.h"
#include "runtime/RuntimeLifecycle.h"
#include "runtime/RuntimeListener.h"
#include "runtime/StepTable.h"
#include "runtime/Triggers.h"
#include "runtime/WatcherRegistry.h"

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

    static Runtime* sharedInstance() { return s_sharedRuntime ? s_sharedRuntime : makeSharedInstance(); }
    static bool hasSharedInstance();
    Runtime();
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

    // Subsystems hearing of the runtime's life (not owned; remove before
    // destroying), and the frame they add their phases' entries to.
    void addLifecycle(RuntimeLifecycle* lifecycle);
    void removeLifecycle(RuntimeLifecycle* lifecycle);
    Frame& getFrame() { return m_frame; }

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
    void addFlagTrigger(Script* script) { m_triggers.add(TriggerKind::FLAG, script); }
    void addKeyTrigger(Script* script) { m_triggers.add(TriggerKind::KEY, script); }
    void addSpriteTrigger(Script* script) { m_triggers.add(TriggerKind::SPRITE, script); }
    void addSceneChanges(Script* script) { m_triggers.add(TriggerKind::SCENE_CHANGE, script); }
    void addBroadcastTrigger(Script* script) { m_triggers.add(TriggerKind::BROADCAST, script); }
    void addCollisionTrigger(Script* script) { m_triggers.add(TriggerKind::COLLISION, script); }
    void addExternalTrigger(Script* script) { m_triggers.add(TriggerKind::EXTERNAL, script); }
    void addDrawTrigger(Script* script) { m_triggers.add(TriggerKind::DRAW, script); }
    void addAnimationTrigger(Script* script) { m_triggers.add(TriggerKind::ANIMATION, script); }
    void addHardwareTrigger(Script* script) { m_triggers.add(TriggerKind::HARDWARE, script); }
    const TriggerLists& getTriggers() const { return m_triggers; }
    engine::Array* getBroadcastTriggers() const { return m_triggers.get(TriggerKind::BROADCAST); }
    engine::Array* getFlagTriggers() const { return m_triggers.get(TriggerKind::FLAG); }
    engine::Array* getKeyTriggers() const { return m_triggers.get(TriggerKind::KEY); }
    engine::Array* getSpriteTriggers() const { return m_triggers.get(TriggerKind::SPRITE); }
    engine::Array* getDrawTriggers() const { return m_triggers.get(TriggerKind::DRAW); }
    int getNumCollisionTriggers() const { return m_triggers.count(TriggerKind::COLLISION); }
    Script* getCollisionTrigger(int i) const { return m_triggers.at(TriggerKind::COLLISION, i); }
    int getNumExternalTriggers() const { return m_triggers.count(TriggerKind::EXTERNAL); }
    Script* getExternalTrigger(int i) const { return m_triggers.at(TriggerKind::EXTERNAL, i); }
    int getNumSceneChanges() const { return m_triggers.count(TriggerKind::SCENE_CHANGE); }
    Script* getSceneChange(int i) const { return m_triggers.at(TriggerKind::SCENE_CHANGE, i); }
    int getNumAnimationTriggers() const { return m_triggers.count(TriggerKind::ANIMATION); }
    Script* getAnimationTrigger(int i) const { return m_triggers.at(TriggerKind::ANIMATION, i); }
    int getNumHardwareTriggers() const { return m_triggers.count(TriggerKind::HARDWARE); }
    Script* getHardwareTrigger(int i) const { return m_triggers.at(TriggerKind::HARDWARE, i); }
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

    // The frame: its phases, run by the engine's program slot while the
    // stage is in the running scene (see runtime/Frame.h).
    void runner() { m_frame.run(); }
    engine::Array* getRunningScripts() const { return m_runningScripts; }
    int getTurnIndex() const { return m_turnIndex; }
    bool hasAnimations() const;
    bool processAnimations();
    // Every actor's animations go without firing their done hats (a full
    // stop, a level change).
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
    void addLevelSummary(std::string name, std::string screenshotId) {
        m_levels.addSummary(std::move(name), std::move(screenshotId));
    }
    void clearLevelSummaries() { m_levels.clearSummaries(); }
    const std::vector<LevelSummary>& getLevelSummaries() const { return m_levels.getSummaries(); }
    int getNumLevels() const { return m_levels.count(); }
    int findLevelByName(const std::string& name) const { return m_levels.find(name); }
    std::string getCurrentLevelName() const { return m_levels.getCurrentName(); }
    void setCurrentLevel(int level) { m_levels.setCurrent(level); }
    int getCurrentLevel() const { return m_levels.getCurrent(); }
    bool isLevelLoaded() const { return m_levels.isLoaded(); }
    void setFirstLevelName(const std::string& name) { m_levels.setFirstLevelName(name); }
    const std::string& getFirstLevelName() const { return m_levels.getFirstLevelName(); }
    // Asked for during the frame (a block), the load waits for the frame's
    // end; the running scripts stop at once.
    bool loadLevel(int level, bool reload);
    void saveWorldState();
    void restoreWorldState();
    WorldState* getWorldState() const { return m_levels.getWorldState(); }

    // Watchers (the registry).
    WatcherRegistry& getWatcherRegistry() { return m_watchers; }
    void addWatcher(Watcher* watcher) { m_watchers.add(watcher); }
    void addListWatcher() {}
    int getNumWatchers() const { return m_watchers.count(); }
    Watcher* getWatcherAt(int i) const { return m_watchers.at(i); }
    bool watcherExists(Sprite* actor, StepFunction reporter, const char* name) const {
        return m_watchers.exists(actor, reporter, name);
    }
    void removeWatcher(Sprite* actor, StepFunction reporter, const char* name) {
        m_watchers.remove(actor, reporter, name);
    }
    void updateWatcher(Sprite* actor, StepFunction reporter, const char* name, BlockValue* value) {
        m_watchers.update(actor, reporter, name, value);
    }
    void showWatcher(Sprite* actor, StepFunction reporter, const char* name, bool visible) {
        m_watchers.show(actor, reporter, name, visible);
    }
    void updateAllWatchers() { m_watchers.updateAll(); }

    // Identifiers.
    void _initializeLargestId();
    void _assignIds();
    int getNextBlockId() { return ++m_largestBlockId; }

private:
    void installFramePhases();
    void visitAllScripts(class BlockVisitor* visitor);
    // The frame's own entries.
    void runTurns();
    void giveTurn(Script* script);
    bool heldTooLong();
    void removeFromRunning(std::size_t position);
    void endCycle();
    void purgeQueued();
    bool conditionHatWaiting() const;
    // Empties the running list (the scripts stop where they are).
    void haltRunningScripts(Sprite* actor, Script* except);
    void loadLevelNow(int level, bool reload);
    template <class Call>
    void forEachLifecycle(Call call) {
        // A subsystem may remove itself while it is called.
        std::vector<RuntimeLifecycle*> copy = m_lifecycles;
        for (RuntimeLifecycle* lifecycle : copy) call(*lifecycle);
    }

    static Runtime* s_sharedRuntime;
    static Runtime* makeSharedInstance();

    std::string m_projectPath;
    bool m_interactionsDisabled = false;
    std::vector<std::string> m_assetPaths;
    TriggerLists m_triggers;
    engine::RefPtr<engine::Array> m_keysUsed;
    engine::RefPtr<engine::Dictionary> m_keysPressed;
    engine::RefPtr<engine::Array> m_listeners;
    WatcherRegistry m_watchers;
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
    engine::RefPtr<Stage> m_stage;
    engine::RefPtr<Sprite> m_background;
    engine::RefPtr<engine::Array> m_sprites;
    engine::RefPtr<engine::Array> m_eventSprites;
    engine::RefPtr<engine::Array> m_libraries;
    int m_turnIndex = 0;
    Levels m_levels;
    engine::RefPtr<data::Tutorial> m_tutorial;
    int m_largestBlockId = 0;
    engine::RefPtr<ProjectMetadata> m_projectMetadata;
    std::vector<RuntimeLifecycle*> m_lifecycles;
    // When the frame's turns stop keeping "do until done" going (see
    // RunLimits::heldFrameMs); 0 until a script first keeps its turn.
    double m_heldFrameEnd = 0;
    Frame m_frame;
};

}  // namespace runtime
