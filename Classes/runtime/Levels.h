#pragma once
// A project's levels: their summaries, which one is current, and the world
// state carried across a change of level (a copy of the background actor and
// the viewer showing the stage).

#include <string>
#include <vector>

#include "engine/Ref.h"

namespace runtime {

class Sprite;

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
    static WorldState* create(engine::Ref* viewerLayer);
    bool init(engine::Ref* viewerLayer) { m_viewerLayer = viewerLayer; return true; }
    engine::Ref* getViewerLayer() const { return m_viewerLayer; }
    void setSpriteState(Sprite* sprite);
    Sprite* getSpriteState() const { return m_spriteState; }
    ~WorldState() override;
private:
    engine::RefPtr<engine::Ref> m_viewerLayer;
    engine::RefPtr<Sprite> m_spriteState;
};

class Levels {
public:
    void addSummary(std::string name, std::string screenshotId) {
        m_summaries.emplace_back(std::move(name), std::move(screenshotId));
    }
    void clearSummaries() { m_summaries.clear(); }
    const std::vector<LevelSummary>& getSummaries() const { return m_summaries; }
    int count() const { return static_cast<int>(m_summaries.size()); }
    // The index of the first summary with that name, or -1.
    int find(const std::string& name) const;
    // The current summary's name; empty when the index is outside the list.
    std::string getCurrentName() const;

    void setCurrent(int level) {
        m_current = static_cast<unsigned>(level);
        m_loaded = true;
    }
    int getCurrent() const { return static_cast<int>(m_current); }
    void resetCurrent() { m_current = 0; }
    bool isLoaded() const { return m_loaded; }

    void setFirstLevelName(const std::string& name) { m_firstLevelName = name; }
    const std::string& getFirstLevelName() const { return m_firstLevelName; }

    WorldState* getWorldState() const { return m_worldState; }
    void setWorldState(WorldState* state) { m_worldState = state; }

private:
    std::vector<LevelSummary> m_summaries;
    unsigned m_current = 0;
    bool m_loaded = false;
    std::string m_firstLevelName;
    engine::RefPtr<WorldState> m_worldState;
};

}  // namespace runtime
