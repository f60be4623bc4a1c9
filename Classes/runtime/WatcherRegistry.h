#pragma once
// Every watcher on the stage, found by (actor, reporter row, name), and how
// each is refreshed from its source. A watcher without an actor belongs to
// the stage, like the background actor's own.
//
// Variable watchers read their actor's variable; reporter watchers are
// refreshed by the refresher their subsystem registered for the reporter
// (motion, looks, sound, physics, ...), the timer's by the registry itself.

#include <functional>
#include <utility>
#include <vector>

#include "engine/Array.h"
#include "engine/Ref.h"
#include "runtime/StepTable.h"

namespace runtime {

class BlockValue;
class Runtime;
class Sprite;
class Stage;
class Watcher;

class WatcherRegistry {
public:
    // Shows the reporter's current value in the watcher; false when it
    // could not (the watcher is left as it is).
    using Refresher = std::function<bool(Watcher* watcher)>;

    // The runtime whose stage and background actor the watchers are on.
    explicit WatcherRegistry(Runtime& runtime);

    // Installs (or, with an empty function, removes) the refresher of a reporter.
    void setRefresher(StepFunction reporter, Refresher refresher);

    void add(Watcher* watcher);
    int count() const { return static_cast<int>(m_watchers->count()); }
    Watcher* at(int i) const;
    void clear() {
        m_watchers->removeAllObjects();
        m_stackY = STACK_TOP;
    }
    // The registry's watchers of that actor leave it and the stage.
    void removeWatchersOf(Sprite* actor);

    // A watcher of the variable reporter matches by name only when
    // matchVarByFunction is false.
    Watcher* find(Sprite* actor, StepFunction reporter, const char* name, bool matchVarByFunction) const;
    bool exists(Sprite* actor, StepFunction reporter, const char* name) const;
    void remove(Sprite* actor, StepFunction reporter, const char* name);
    void update(Sprite* actor, StepFunction reporter, const char* name, BlockValue* value);
    void show(Sprite* actor, StepFunction reporter, const char* name, bool visible);
    void updateAll();

    // Where watchers that a block shows for the first time go: one below
    // the other down the stage's left edge.
    static constexpr float STACK_LEFT = 5;
    static constexpr float STACK_TOP = 5;
    static constexpr float STACK_GAP = 4;

private:
    const Refresher* findRefresher(StepFunction reporter) const;

    engine::RefPtr<engine::Array> m_watchers;
    std::vector<std::pair<StepFunction, Refresher>> m_refreshers;
    Runtime& m_runtime;
    float m_stackY = STACK_TOP;
};

}  // namespace runtime
