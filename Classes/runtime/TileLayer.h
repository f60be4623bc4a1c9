#pragma once
// The stage's tile map: rows of tile codes (set × 32 + piece) and the
// layer's two flags. This is the model the project file reads and writes;
// the tile pictures, auto-tiling, bodies and camera join it with the stage
// display.

#include <string>
#include <vector>

#include "engine/Ref.h"

namespace runtime {

class TileLayer : public engine::Ref {
public:
    static constexpr int TILE_SIZE = 80;

    static TileLayer* create() { return engine::make<TileLayer>(); }
    bool init() { return true; }

    // Takes the map; every row has the first row's length.
    void loadMap(std::vector<std::vector<int>> map);
    const std::vector<std::vector<int>>& getMap() const { return m_map; }
    int getNumRows() const { return static_cast<int>(m_map.size()); }
    int getNumCols() const { return m_map.empty() ? 0 : static_cast<int>(m_map[0].size()); }
    int getTileSize() const { return TILE_SIZE; }

    bool isTilesEnabled() const { return m_tilesEnabled; }
    void setTilesEnabled(bool on) { m_tilesEnabled = on; }
    bool getScrollBgOffset() const { return m_scrollBgOffset; }
    void setScrollBgOffset(bool on) { m_scrollBgOffset = on; }

private:
    std::vector<std::vector<int>> m_map;
    bool m_tilesEnabled = false;
    bool m_scrollBgOffset = false;
};

}  // namespace runtime
