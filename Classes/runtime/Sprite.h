#pragma once
// One actor of a project: its name, its scripts and its variable tables. The
// stage's own actor (the background) and code libraries are Sprites too.
//
// This is the part of the actor the interpreter needs. Costumes, sounds, the
// display object, pen, bubble, effects and animations join it with the
// project model; until then an actor has none of them (no display object, no
// costumes, no animations).

#include <string>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "runtime/RuntimeListener.h"

namespace runtime {

class Block;
class WorldState;

class Sprite : public engine::Ref, public RuntimeListener {
public:
    static Sprite* create();
    // The stage's actor: it holds the global variables.
    static Sprite* createBackground();
    // Runtime::getSpriteByName.
    static Sprite* getSpriteByName(const char* name);

    bool init();
    ~Sprite() override;

    const std::string& getLabel() const { return m_label; }
    void setLabel(const std::string& label) { m_label = label; }
    const std::string& getClassname() const { return m_classname; }
    void setClassname(const std::string& name) { m_classname = name; }
    const std::string& getLibraryName() const { return m_libraryName; }
    void setLibraryName(const std::string& name) { m_libraryName = name; }
    // Speech or thought text now shown; empty means no bubble. None clears it.
    const std::string& getText() const { return m_text; }
    void setText(const char* text) { m_text.assign(text ? text : ""); }

    // Clones made at run time.
    bool isInstantiated() const { return m_instantiated; }
    const std::string& getInstantiatedFrom() const { return m_instantiatedFrom; }
    void setInstantiatedFrom(const std::string& name) { m_instantiatedFrom = name; }

    // The top block of every script, in file order.
    engine::Array* getScripts() const { return m_scripts; }
    // The first procedure definition (a registerFunction top block) named so.
    Block* findFunction(const std::string& name) const;
    Block* findBlock(int id) const;

    engine::Dictionary* getVariables() const { return m_variables; }
    engine::Dictionary* getVarDefaults() const { return m_varDefaults; }
    engine::Dictionary* getVarTransient() const { return m_varTransient; }
    engine::Dictionary* getLists() const { return m_lists; }

    // A clone (shallow: shares the block trees, is marked instantiated) or an
    // independent copy (deep). The clone is added to the runtime and its hat
    // scripts are registered.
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

    // Frame hooks of the runtime. Nothing to apply or animate yet.
    void updateCostume() {}
    void animate() {}
    int getNumAnimations(const char* name) const { (void)name; return 0; }
    void removeAnimations() {}

    // Device actors hear run-time events; plain actors ignore them.
    void runtimeEvent(const char* event, const char* subject, const char* detail) override;

private:
    std::string m_label;
    std::string m_classname;
    std::string m_libraryName;
    std::string m_text;
    bool m_instantiated = false;
    std::string m_instantiatedFrom;
    engine::RefPtr<engine::Array> m_scripts;
    engine::RefPtr<engine::Dictionary> m_varDefaults;
    engine::RefPtr<engine::Dictionary> m_variables;
    engine::RefPtr<engine::Dictionary> m_varTransient;
    engine::RefPtr<engine::Dictionary> m_lists;
};

}  // namespace runtime
