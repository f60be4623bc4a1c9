#include "runtime/Stage.h"

#include "runtime/Watcher.h"

namespace runtime {

bool Stage::init() {
    m_watchers = engine::Array::create();
    return true;
}

void Stage::addWatcher(Watcher* watcher) {
    if (watcher && !m_watchers->containsObject(watcher)) m_watchers->addObject(watcher);
}

void Stage::removeWatcher(Watcher* watcher) { m_watchers->removeObject(watcher); }

}  // namespace runtime
