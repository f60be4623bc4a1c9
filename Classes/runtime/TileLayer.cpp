#include "runtime/TileLayer.h"

namespace runtime {

void TileLayer::loadMap(std::vector<std::vector<int>> map) { m_map = std::move(map); }

}  // namespace runtime
