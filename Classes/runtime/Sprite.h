#pragma once
// One actor of a project: its name, its scripts, its variables and lists,
// its costumes and sounds, its pen and text settings and, for skeleton
// characters, the type and the parts it wears. The stage's own actor (the
// background) and code libraries are Sprites too; they have no display
// object.
//
// What is shown on the stage (place, direction, size, layer, visibility)
// lives in the display object, SpriteObj, which the sprite owns.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "runtime/RuntimeListener.h"

namespace engine {
class SkeletonNode;
}

namespace runtime {

class Animation;
class Block;
class Costume;
class Sound;
class SpriteObj;
class UniqueNames;
class WorldState;

// The speech-bubble style of an actor.
struct Bubble {
    std::string shape = "rounded";
    std::string dock = "none";
    uint32_t borderColor = 0x000000FF;
    uint32_t fillColor = 0xFFFFFFFF;
    uint32_t textColor = 0x000000FF;
    float fontSize = 18;
    std::string fontStyle = "normal";
    std::string fontName = "Helvetica";
    int lineWidth = 1;
    int widthPercent = -200;
};

struct SpriteRecord;

class Sprite : public engine::Ref, public RuntimeListener {
public:
    static constexpr int DEFAULT_VOLUME = 100;
    static constexpr uint32_t DEFAULT_PEN_COLOR = 0x0000FFFF;

    // A new actor whose display object shows "blank.png".
    static Sprite* create();
    // The stage's actor: it holds the global variables and the backgrounds;
    // no display object.
    static Sprite* createBackground();
    // An actor built from the project reader's property dictionary ("label",
    // "x", "y", "rotation", "scale", "rotateLock", "isHidden", "draggable",
    // "volume", and optionally "zIndex", "skeletonType", "skeletonParts");
    // its label is made unique. Not yet registered.
    static Sprite* createSprite(engine::Dictionary* properties);
    // The same from properties already read (the reader makes no dictionary).
    static Sprite* createSprite(const SpriteRecord& record);
    // createSprite, then registerSprite.
    static Sprite* addSprite(engine::Dictionary* properties);
    // Adds the actor to the runtime and to the stage; ignores none.
    static void registerSprite(Sprite* sprite);
    // A code library: scripts and variables only, labelled with the name.
    static Sprite* addSpriteLibrary(const std::string& name);
    // Runtime::getSpriteByName.
    static Sprite* getSpriteByName(const char* name);

    bool init();
    bool init(bool withDisplayObject);
    ~Sprite() override;

    // ---- identity ----
    const std::string& getLabel() const { return m_label; }
    void setLabel(const std::string& label);
    const std::string& getClassname() const { return m_classname; }
    void setClassname(const std::string& name) { m_classname = name; }
    const std::string& getLibraryName() const { return m_libraryName; }
    void setLibraryName(const std::string& name) { m_libraryName = name; }
    // Speech or thought text now shown; empty means no bubble. None clears it.
    const std::string& getText() const { return m_text; }
    void setText(const char* text) { m_text.assign(text ? text : ""); }
    bool isDraggable() const { return m_draggable; }
    void setDraggable(bool draggable) { m_draggable = draggable; }
    // Tags set by the sensing blocks; none until the first is set.
    void setTags(const std::vector<std::string>* tags);
    const std::vector<std::string>* getTags() const { return m_tags.get(); }
    bool hasTag(const std::string& name) const;
    void setViewState(engine::Ref* state) { m_viewState = state; }
    engine::Ref* getViewState() const { return m_viewState; }
    Bubble& getBubble() { return m_bubble; }
    // None for the background and for libraries.
    SpriteObj* getSpriteObj() const { return m_spriteObj; }
    // The display object's visibility; true without one.
    bool isVisible() const;

    // Clones made at run time.
    bool isInstantiated() const { return m_instantiated; }
    const std::string& getInstantiatedFrom() const { return m_instantiatedFrom; }
    void setInstantiatedFrom(const std::string& name) { m_instantiatedFrom = name; }

    // ---- code ----
    // The top block of every script, in file order.
    engine::Array* getScripts() const { return m_scripts; }
    // The first procedure definition (a registerFunction top block) named so.
    Block* findFunction(const std::string& name) const;
    Block* findBlock(int id) const;

    engine::Dictionary* getVariables() const { return m_variables; }
    engine::Dictionary* getVarDefaults() const { return m_varDefaults; }
    engine::Dictionary* getVarTransient() const { return m_varTransient; }
    engine::Dictionary* getLists() const { return m_lists; }

    // ---- pen and text label ----
    bool isPenDown() const { return m_penDown; }
    void setPenDown(bool down) { m_penDown = down; }
    uint32_t getPenColor() const { return m_penColor; }
    void setPenColor(uint32_t color) { m_penColor = color; }
    uint32_t getPenFillColor() const { return m_penFillColor; }
    void setPenFillColor(uint32_t color) { m_penFillColor = color; }
    float getPenSize() const { return m_penSize; }
    void setPenSize(float size) { m_penSize = size; }
    float getPenHue() const { return m_penHue; }
    void setPenHue(float hue) { m_penHue = hue; }
    float getPenShade() const { return m_penShade; }
    void setPenShade(float shade) { m_penShade = shade; }
    uint32_t getLabelColor() const { return m_labelColor; }
    void setLabelColor(uint32_t color) { m_labelColor = color; }
    float getLabelFontSize() const { return m_labelFontSize; }
    void setLabelFontSize(float size) { m_labelFontSize = size; }
    const std::string& getLabelFontStyle() const { return m_labelFontStyle; }
    void setLabelFontStyle(const std::string& style) { m_labelFontStyle = style; }
    const std::string& getLabelFontName() const { return m_labelFontName; }
    void setLabelFontName(const std::string& name) { m_labelFontName = name; }

    // ---- costumes (indices are 0-based and wrap, -1 is the last) ----
    // Appends the costume, renamed first when another costume has its name.
    void addCostume(Costume* costume);
    Costume* getCostume(int index) const;
    int getNumCostumes() const { return static_cast<int>(m_costumes->count()); }
    // -1 before the first switch.
    int getCurrentCostume() const { return m_currentCostume; }
    bool hasCostumeIdx(int index) const { return index >= 0 && index < getNumCostumes(); }
    bool hasCostumeWithName(const std::string& name) const;
    // The first costume of that name, else the text read as a 1-based number.
    int getCostumeIdxByName(const std::string& name) const;
    void setCostume(int index) { setCostume(index, false); }
    void setCostume(int index, bool force);
    void deleteCostumeByName(const std::string& name);
    bool renameCostume(Costume* costume, const std::string& name);
    void nextCostumeInGroup(const std::string& prefix, int count);
    // Applies pending effects (the runtime calls it every frame).
    void updateCostume() { applyFilters(); }
    double getCx() const;
    double getCy() const;
    double getWidth() const;
    double getHeight() const;

    // ---- sounds ----
    void addSound(Sound* sound);
    Sound* getSound(int index) const;
    int getNumSounds() const { return static_cast<int>(m_sounds->count()); }
    Sound* getSoundByName(const std::string& name) const;
    void deleteSoundByName(const std::string& name);
    bool renameSound(Sound* sound, const std::string& name);
    void stopAllSounds();
    // Clamped to 0..100; every sound gets volume / 100.
    void setVolume(int percent);
    int getVolume() const { return m_volume; }
    void setTempo(int bpm) { m_tempo = bpm; }
    int getTempo() const { return m_tempo; }
    void setInstrument(int n) { m_instrument = n; }
    int getInstrument() const { return m_instrument; }

    // ---- effects ("ghost" and "opacity" are the ones applied) ----
    // Replaces the entry of that effect (the last one found) or appends it.
    void setFilter(const std::string& name, engine::Dictionary* entry);
    engine::Dictionary* getFilter(const std::string& name) const;
    void applyFilters();
    void clearFilters();
    engine::Array* getFilters() const { return m_filters; }

    // ---- timed animations (runtime/Animation.h; SpriteAnimations.cpp) ----
    // Appends it; a costume cycle instead refreshes the actor's cycle of the
    // same prefix (its clock and duration, not its name) or replaces one of
    // another prefix, so an actor runs at most one.
    void addAnimation(Animation* animation);
    // When no other animation has its name, that name's done hats fire.
    void removeAnimation(Animation* animation);
    // Every animation; each name's done hats fire once.
    void removeAnimations();
    // Every animation, firing no done hat (a full stop or a level change).
    void clearAnimations();
    // Steps every animation, the last added first, and removes the finished.
    void animate();
    engine::Array* getAnimations() const { return m_animations; }
    // All of them for none, else those of that name.
    int getNumAnimations(const char* name) const;

    // ---- skeleton characters ----
    void loadSkeleton(const std::string& type, engine::Dictionary* parts);
    const std::string& getSkeletonType() const { return m_skeletonType; }
    // None for an actor that is no skeleton character.
    engine::Dictionary* getSkeletonParts() const { return m_skeletonParts; }
    // The sub-part → skin dictionary the character was dressed with (none
    // until loadSkeleton ran).
    engine::Dictionary* getSkeletonSkins() const { return m_skeletonSkins; }
    // The display object's skeleton node; none without one.
    engine::SkeletonNode* getSkeleton() const;
    bool hasSkeletonAnimation(const std::string& name) const;
    bool setSkeletonAnimation(const std::string& name);
    void clearSkeletonAnimation();
    const std::string& getCurrentAnimation() const { return m_currentAnimation; }
    void setAnimationSpeed(float speed);
    float getAnimationSpeed() const;

    // The character catalogue: "skel/characters.json" of the app with the
    // installed skins added; rebuilt on first use after markCharactersDirty().
    static const rapidjson::Value& getCharacters();
    static void setBundledCharacters(rapidjson::Document& document);
    static void updateDynamicCharacters();
    static void updateDynamicCharacterType(const std::string& base, const std::string& type);
    static void updateDynamicCharacter(const std::string& base, const std::string& type, const std::string& skin);
    static void markCharactersDirty();
    // True when an element equals the name or is not a text.
    static bool containsCategory(const rapidjson::Value& array, const std::string& name);
    // The skins a skeleton of that type wears for the given part groups.
    static engine::Dictionary* dressSkeleton(const std::string& type, engine::Dictionary* parts);

    // ---- clones and levels ----
    // A clone (shallow: marked instantiated, shares costumes, sounds and block
    // trees) or an independent copy (deep). Registered, its hats stepped.
    Sprite* clone(bool deep);
    // Queues a clone for purging at the end of the frame.
    void deleteActor();
    // Removes the actor from the runtime (called for queued actors).
    void purgeActor();
    // Keeping the code state across a level change: variables and lists are
    // copied, and the defaults become the values held when the level began.
    Sprite* cloneToPersistAcrossLevels();
    void copyToPersistAcrossLevel(Sprite* source) { copyCodeState(source); }
    void copyCodeState(Sprite* source);
    void saveWorldState(WorldState* worldState);
    void restoreWorldState(WorldState* worldState);

    // ---- devices (toy robots, drones; this player drives none) ----
    // Answered by DeviceUIHelper from the actor's variables.
    void runtimeEvent(const char* event, const char* subject, const char* detail) override;
    static void updateHardwareDiscovery();
    void shutdownHardware();
    // With a name: the actor has the variable "hardware_<name>_id"; without
    // one: it has any device kind's variable.
    bool hasHardware(const std::string& name = std::string()) const;
    std::string getHardwareModel() const;
    int getHardwareHelpId() const;
    int getConnectionState() const;
    bool isConnected() const { return getConnectionState() == 2; }
    int getBatteryLevel() const;

    // ---- collisions and network ----
    void setLastCollisionName(const std::string& name) { m_lastCollisionName = name; }
    const std::string& lastCollisionName() const { return m_lastCollisionName; }
    void setLastActorCollisionName(const std::string& name) { m_lastActorCollisionName = name; }
    const std::string& lastActorCollisionName() const { return m_lastActorCollisionName; }
    void setLastCollisionNormal(engine::Vec2 normal) { m_lastCollisionNormal = normal; }
    engine::Vec2 getLastCollisionNormal() const { return m_lastCollisionNormal; }
    void setLastActorCollisionNormal(engine::Vec2 normal) { m_lastActorCollisionNormal = normal; }
    engine::Vec2 getLastActorCollisionNormal() const { return m_lastActorCollisionNormal; }
    void networkAPICallback(engine::Ref* node, const std::string& reply);
    // A new web request starts: no result, and not ready.
    void clearNetworkResult() {
        m_networkResult.clear();
        m_networkResultReady = false;
    }
    const std::string& getNetworkResult() const { return m_networkResult; }
    bool isNetworkResultReady() const { return m_networkResultReady; }

private:
    bool m_penDown = false;
    uint32_t m_penColor = DEFAULT_PEN_COLOR;
    uint32_t m_penFillColor = 0;
    float m_penSize = 2.0f;
    // Hue and shade of the default pen colour (pure blue).
    float m_penHue = 400.0f / 3.0f;
    float m_penShade = 50.0f;
    Bubble m_bubble;
    uint32_t m_labelColor = 0x000000FF;
    float m_labelFontSize = 8.0f;
    std::string m_labelFontStyle = "normal";
    std::string m_labelFontName = "Helvetica";
    std::string m_networkResult;
    bool m_networkResultReady = false;
    std::string m_lastCollisionName;
    std::string m_lastActorCollisionName;
    engine::Vec2 m_lastCollisionNormal;
    engine::Vec2 m_lastActorCollisionNormal;
    engine::RefPtr<engine::Array> m_scripts;
    engine::RefPtr<engine::Array> m_costumes;  // shared with the source by a shallow clone
    engine::RefPtr<engine::Array> m_sounds;    // likewise
    // The names in those arrays, for making a new one unique; made on first use.
    std::unique_ptr<UniqueNames> m_costumeNames;
    std::unique_ptr<UniqueNames> m_soundNames;
    engine::RefPtr<engine::Dictionary> m_varDefaults;
    engine::RefPtr<engine::Dictionary> m_variables;
    engine::RefPtr<engine::Dictionary> m_varTransient;
    engine::RefPtr<engine::Dictionary> m_lists;
    std::string m_skeletonType;
    engine::RefPtr<engine::Dictionary> m_skeletonParts;
    engine::RefPtr<engine::Dictionary> m_skeletonSkins;
    std::string m_currentAnimation;
    engine::RefPtr<engine::Array> m_animations;
    engine::RefPtr<engine::Array> m_filters;
    bool m_filtersDirty = false;
    std::string m_label;
    std::string m_classname;
    int m_currentCostume = -1;
    int m_volume = DEFAULT_VOLUME;
    int m_instrument = 1;
    int m_tempo = 60;
    bool m_instantiated = false;
    std::string m_instantiatedFrom;
    bool m_draggable = false;
    std::string m_text;
    std::string m_libraryName;
    engine::RefPtr<SpriteObj> m_spriteObj;
    std::unique_ptr<std::vector<std::string>> m_tags;
    engine::RefPtr<engine::Ref> m_viewState;
};

// The properties an actor is built from: what the project reader found in
// its record, or what createSprite found in a property dictionary.
struct SpriteRecord {
    std::string label;
    double x = 0;
    double y = 0;
    double rotation = 0;
    double scale = 0;
    int rotateLock = 0;
    bool isHidden = false;
    bool draggable = false;
    int volume = Sprite::DEFAULT_VOLUME;
    bool hasZIndex = false;
    int zIndex = 0;
    // Set for a skeleton character only (both keys present).
    std::string skeletonType;
    engine::RefPtr<engine::Dictionary> skeletonParts;
};

}  // namespace runtime
