#pragma once
// The stage: the node that holds the actors' display objects, the watchers
// and the backgrounds. This is the part the runtime needs (the watchers it
// shows); drawing, levels and tile layers join it with the stage display.

#include "engine/Array.h"
#include "engine/Ref.h"

namespace runtime {

class Watcher;

class Stage : public engine::Ref {
public:
    static Stage* create() { return engine::make<Stage>(); }
    bool init();

    void addWatcher(Watcher* watcher);
    void removeWatcher(Watcher* watcher);
    engine::Array* getWatchers() const { return m_watchers; }

    // Stops the stage's per-frame update (the runtime replaces its stage).
    void stopUpdates() {}

private:
    engine::RefPtr<engine::Array> m_watchers;
};

}  // namespace runtime
