#pragma once
// The stage's tile map: rows of tile codes (set × 32 + piece) drawn from the
// tile sets' sheets on an 80-pixel grid, with the edge and corner pieces
// chosen from each cell's neighbours, one static physics body per tile
// (through DisplayPhysics), and a camera that scrolls the map, the actors and
// the background to follow one actor.
//
// The layer lives in the stage's canvas space (y up); the map's top row sits
// at the top of the stage and the map extends downwards.

#include <map>
#include <string>
#include <vector>

#include "engine/Array.h"
#include "engine/Scene.h"
#include "runtime/TileSets.h"

namespace engine {
class SpriteBatchNode;
}

namespace runtime {

class Sprite;

// The tag record on a tile body: kind 0 and the set's name.
struct TileSetBodyUserData {
    int kind = 0;
    std::string setName;
};

class TileLayer : public engine::Layer {
public:
    static constexpr int TILE_SIZE = 80;

    static TileLayer* create() { return engine::make<TileLayer>(); }
    bool init() override;
    ~TileLayer() override;

    // Takes the map (every row has the first row's length), auto-tiles it,
    // rebuilds the pictures and places the map's top row at the stage's top.
    void loadMap(std::vector<std::vector<int>> map);
    const std::vector<std::vector<int>>& getMap() const { return m_map; }
    int getNumRows() const { return static_cast<int>(m_map.size()); }
    int getNumCols() const { return m_map.empty() ? 0 : static_cast<int>(m_map[0].size()); }
    int getTileSize() const { return m_tileSize; }
    int getWidth() const { return getNumCols() * m_tileSize; }
    int getHeight() const { return getNumRows() * m_tileSize; }

    // One cell. A name that is no tile set empties the cell. Pictures and
    // bodies are rebuilt (even for a cell outside the map) once, before the
    // layer draws, the world steps or a tile body is asked about: a script
    // placing many tiles in a frame rebuilds the map once, not once a tile.
    void placeTile(int col, int row, const std::string& setName);
    void removeTile(int col, int row);
    // The set name of a cell: "" outside the map or for an empty cell.
    std::string getTile(int col, int row) const;
    // The auto-tiling pass over the whole map.
    void render();
    // Rebuilds the tile pictures and bodies.
    void resetPhysics();
    // Rebuilds them when a placement asked for it.
    void flushRebuild() {
        if (m_rebuildPending) resetPhysics();
    }

    // Switching tiles on or off rebuilds; the setters only store.
    void enableTiles(bool on);
    bool isTilesEnabled() const { return m_tilesEnabled; }
    void setTilesEnabled(bool on) { m_tilesEnabled = on; }
    bool getScrollBgOffset() const { return m_scrollBgOffset; }
    void setScrollBgOffset(bool on) { m_scrollBgOffset = on; }

    // The actor the map follows (none: the map stays); applied at once and
    // whenever the layer draws.
    void setCamera(Sprite* sprite);
    Sprite* getCamera() const { return m_camera; }
    void applyCamera();
    // Places the layer so that the map covers the stage.
    void setPositionBounded(const engine::Vec2& point);
    void setScrollOffset(const engine::Vec2& offset) { m_scrollOffset = offset; }
    const engine::Vec2& getScrollOffset() const { return m_scrollOffset; }
    float getScrollOffsetX() const { return m_scrollOffset.x; }
    float getScrollOffsetY() const { return m_scrollOffset.y; }

    // One batch node per set, made on first use.
    engine::SpriteBatchNode* getSpriteBatchFor(int set);
    void addSpriteBatchChildren();
    void clearSpriteBatchChildren();
    engine::Array* getTileSprites() {
        flushRebuild();
        return m_tileSprites;
    }
    static const std::vector<std::string>& getTileSetInternalNames() { return tiles::setNames(); }
    static const TileSetBodyUserData* getTileSetBodyUserData(int set);

    // The physics of all bodies of one set; the name may end in " tiles".
    bool isActive(const std::string& setName);
    void setActive(const std::string& setName, bool on);
    double getDensity(const std::string& setName);
    void setDensity(const std::string& setName, double value);
    double getFriction(const std::string& setName);
    void setFriction(const std::string& setName, double value);
    double getRestitution(const std::string& setName);
    void setRestitution(const std::string& setName, double value);

    void visit() override;

private:
    bool inside(int col, int row) const;

    std::vector<std::vector<int>> m_map;
    int m_tileSize = TILE_SIZE;
    bool m_tilesEnabled = false;
    bool m_scrollBgOffset = false;
    bool m_rebuildPending = false;
    Sprite* m_camera = nullptr;  // not owned
    engine::Vec2 m_scrollOffset;
    engine::RefPtr<engine::Array> m_tileSprites;
    std::map<int, engine::SpriteBatchNode*> m_batches;  // retained
};

}  // namespace runtime
