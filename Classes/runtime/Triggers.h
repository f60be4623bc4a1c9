#pragma once
// The runtime's trigger lists: the registered hat scripts, one list per kind
// of trigger, each holding a script at most once, in registration order.

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "engine/Array.h"
#include "engine/Ref.h"

namespace runtime {

class Block;
class Script;
class Sprite;

enum class TriggerKind : uint8_t {
    FLAG,          // "on start"
    KEY,           // key presses
    SPRITE,        // touches of an actor or of the background
    SCENE_CHANGE,  // background switches
    BROADCAST,     // messages
    COLLISION,     // physics contacts
    EXTERNAL,      // condition hats
    DRAW,          // actors' drawing scripts
    ANIMATION,     // finished animations
    HARDWARE,      // device events
};

constexpr std::size_t TRIGGER_KIND_COUNT = static_cast<std::size_t>(TriggerKind::HARDWARE) + 1;

class TriggerLists {
public:
    TriggerLists();

    // Puts the script into the list once; none is ignored.
    void add(TriggerKind kind, Script* script);
    engine::Array* get(TriggerKind kind) const { return m_lists[index(kind)]; }
    int count(TriggerKind kind) const { return static_cast<int>(get(kind)->count()); }
    // None outside the range.
    Script* at(TriggerKind kind, int i) const;

    // Takes every script of the actor with that top block off every list.
    void removeScriptsOf(Sprite* actor, Block* top);
    void clear();

private:
    static std::size_t index(TriggerKind kind) { return static_cast<std::size_t>(kind); }

    engine::RefPtr<engine::Array> m_lists[TRIGGER_KIND_COUNT];
    // The scripts put in a list since the lists were last emptied: one not
    // among them is in no list, so adding it needs no search of the list (a
    // project's load adds thousands).
    std::unordered_set<const Script*> m_listed;
};

}  // namespace runtime
