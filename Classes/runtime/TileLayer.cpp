/*
 * Keeps a grid of tile codes and turns it into sprites and physics bodies. A code is a set number
 * times SET_SHIFT plus a piece number, and 0 is an empty cell. render() reworks the codes, then
 * resetPhysics() rebuilds sprites and bodies from them, so that order matters. Rows count from the
 * top, while sprites are placed with y up and bodies with y down. Each visit() deals with a
 * pending rebuild and follows the camera actor before it draws.
 */
#include "runtime/TileLayer.h"

#include <cmath>

#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "runtime/ActorsLayer.h"
#include "runtime/DisplayMath.h"
#include "runtime/DisplayPhysics.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"

namespace runtime {

namespace {

// Null while there is no runtime or no stage; each caller tests for it.
Stage* currentStage() {
    return Runtime::hasSharedInstance() ? Runtime::sharedInstance()->getStage() : nullptr;
}

// Compares addresses and never reads through the pointer, so it can be asked about an actor that
// may already be gone.
bool isActor(Sprite* sprite) {
    if (!sprite || !Runtime::hasSharedInstance()) return false;
    Runtime* rt = Runtime::sharedInstance();
    for (int i = 0; i < rt->getSpriteCount(); ++i) {
        if (rt->getSprite(i) == sprite) return true;
    }
    return false;
}

// "castle tiles" names the set "castle".
std::string setNameOf(const std::string& name) {
    // The size test comes first because the unsigned subtraction would wrap for a shorter name.
    // "tiles" without the leading space is left whole.
    static const std::string SUFFIX = " tiles";
    if (name.size() >= SUFFIX.size() && name.compare(name.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) == 0) {
        return name.substr(0, name.size() - SUFFIX.size());
    }
    return name;
}

}  // namespace

// Entries stand in the order of tiles::setNames(), so the set number is the index; a number out of
// range falls back to set 1. The vector never changes once built, so the pointers stay valid.
const TileSetBodyUserData* TileLayer::getTileSetBodyUserData(int set) {
    static const std::vector<TileSetBodyUserData> DATA = [] {
        std::vector<TileSetBodyUserData> all;
        for (const std::string& name : tiles::setNames()) all.push_back(TileSetBodyUserData{0, name});
        return all;
    }();
    if (set < 0 || set >= static_cast<int>(DATA.size())) set = 1;
    return &DATA[static_cast<std::size_t>(set)];
}

bool TileLayer::init() {
    if (!engine::Layer::init()) return false;
    setAnchorPoint(engine::Vec2(0, 0));
    setPosition(0, 0);
    m_tileSprites = engine::Array::create();
    return true;
}

// Gives back the one reference per batch that getSpriteBatchFor() took.
TileLayer::~TileLayer() {
    for (auto& entry : m_batches) entry.second->release();
}

void TileLayer::loadMap(std::vector<std::vector<int>> map) {
    m_map = std::move(map);
    // Rows shorter than the first one would be read past their end.
    std::size_t cols = m_map.empty() ? 0 : m_map[0].size();
    // The first row sets the width: longer rows are cut to it, shorter ones filled up with empty
    // cells.
    for (std::vector<int>& row : m_map) row.resize(cols, 0);
    render();
    resetPhysics();
    Stage* stage = currentStage();
    double h = stage ? stage->getHeight() : 0;
    // Lifts the map so its top edge meets the canvas top when the canvas has its initial size: 10
    // rows of 32 on a height of 768 give y = 448.
    setPosition(0, static_cast<float>(std::trunc(h - double(getNumRows()) * m_tileSize)));
}

bool TileLayer::inside(int col, int row) const {
    return row >= 0 && row < getNumRows() && col >= 0 && col < getNumCols();
}

// An unknown set name empties the cell. Sprites and bodies are not touched here; the mark stays
// until resetPhysics() clears it, so several placements can share one rebuild.
void TileLayer::placeTile(int col, int row, const std::string& setName) {
    if (inside(col, row)) {
        int set = tiles::setNumber(setName);
        if (set < 0) {
            removeTile(col, row);
        } else {
            // Piece 1 is a starting value that makes the cell count as filled; render() then runs
            // over the whole grid.
            m_map[std::size_t(row)][std::size_t(col)] = set * tiles::SET_SHIFT + 1;
            render();
        }
    }
    m_rebuildPending = true;
}

void TileLayer::removeTile(int col, int row) {
    if (!inside(col, row)) return;
    m_map[std::size_t(row)][std::size_t(col)] = 0;
    render();
}

// The integer division drops the piece number and leaves the set. Outside the grid and for an
// empty cell the answer is an empty string.
std::string TileLayer::getTile(int col, int row) const {
    if (!inside(col, row)) return "";
    int code = m_map[std::size_t(row)][std::size_t(col)];
    if (code < tiles::SET_SHIFT) return "";
    return tiles::setName(code / tiles::SET_SHIFT);
}

// Changes the codes in m_map in place and draws nothing.
void TileLayer::render() { tiles::autoTile(m_map); }

engine::SpriteBatchNode* TileLayer::getSpriteBatchFor(int set) {
    if (set < 1 || set >= tiles::SET_COUNT) set = 1;
    auto it = m_batches.find(set);
    if (it != m_batches.end()) return it->second;
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(tiles::sheetFile(set));
    if (!batch) return nullptr;
    // The map holds its own reference, so a batch outlives its removal from the layer in
    // clearSpriteBatchChildren() and is used again at the next rebuild. A failed creation is not
    // stored and is tried again on the next call.
    batch->retain();
    m_batches[set] = batch;
    return batch;
}

void TileLayer::clearSpriteBatchChildren() {
    for (auto& entry : m_batches) {
        entry.second->removeAllChildren();
        entry.second->removeFromParent();
    }
    m_tileSprites->removeAllObjects();
}

void TileLayer::addSpriteBatchChildren() {
    for (auto& entry : m_batches) {
        if (!entry.second->getParent()) addChild(entry.second);
    }
}

void TileLayer::resetPhysics() {
    m_rebuildPending = false;
    DisplayPhysics& physics = DisplayPhysics::get();
    // Old bodies and sprites go before the test for an empty map, so loading an empty map clears
    // the previous one.
    physics.destroyTileBodies(this);
    clearSpriteBatchChildren();
    int rows = getNumRows();
    int cols = getNumCols();
    if (rows == 0 || cols == 0) return;
    Stage* stage = currentStage();
    int ox = 0, oy = 0;
    if (stage) {
        // Half the extra canvas on each side, cut to whole pixels: a width of 1200 against an
        // initial 1024 gives 88.
        ox = static_cast<int>((stage->getWidth() - stage->getInitialCanvasWidth()) / 2);
        oy = static_cast<int>((stage->getHeight() - stage->getInitialCanvasHeight()) / 2);
    }
    double k = physics.getScale();
    double ts = m_tileSize;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            int code = m_map[std::size_t(row)][std::size_t(col)];
            int piece = code & tiles::PIECE_MASK;
            if (code < tiles::SET_SHIFT || piece == 0) continue;
            int set = code / tiles::SET_SHIFT;
            // The same fallback as in getSpriteBatchFor(), so picture and body use one set.
            if (set >= tiles::SET_COUNT) set = 1;
            engine::SpriteBatchNode* batch = getSpriteBatchFor(set);
            if (batch) {
                engine::Sprite* tile = batch->createSprite(tiles::pieceRect(piece, m_tileSize));
                if (tile) {
                    tile->setAnchorPoint(engine::Vec2(0, 0));
                    // The design sits centred in a larger canvas: oy lower
                    // (y is up here), where the tile's body and the actors are.
                    tile->setPosition(float(ox + col * ts), float((rows - 1 - row) * ts - oy));
                    batch->addChild(tile);
                    m_tileSprites->addObject(tile);
                }
            }
            // Takes the tile's centre and half its size, divided by k into physics units. With
            // 32-pixel tiles and no offset, column 2 of row 1 has its centre at (80, 48) from the
            // top left; in a 10-row map its sprite's lower left corner is at (64, 256) from the
            // bottom. The body is made even if there is no batch to draw from.
            physics.createTileBody(this, getTileSetBodyUserData(set)->setName, (ox + col * ts + ts / 2) / k,
                                   (oy + row * ts + ts / 2) / k, ts / 2 / k);
        }
    }
    addSpriteBatchChildren();
}

void TileLayer::enableTiles(bool on) {
    // Returns before the full rebuild when nothing changes.
    if (m_tilesEnabled == on) return;
    m_tilesEnabled = on;
    resetPhysics();
    DisplayPhysics::get().updateWorld();
    if (on) setPosition(0, 0);
}

// Places the layers at once. Null ends the following and leaves them where they are.
void TileLayer::setCamera(Sprite* sprite) {
    m_camera = sprite;
    applyCamera();
}

// Without a stage there is no canvas to bound against, so the point is just cut to whole pixels.
void TileLayer::setPositionBounded(const engine::Vec2& point) {
    Stage* stage = currentStage();
    if (!stage) {
        setPosition(std::trunc(point.x), std::trunc(point.y));
        return;
    }
    display::Point p = display::boundedTilePosition(point.x, point.y, stage->getWidth(), stage->getHeight(),
                                                    getNumCols(), getNumRows(), m_tileSize);
    setPosition(float(p.x), float(p.y));
}

void TileLayer::applyCamera() {
    // The camera is not owned: an actor that left the runtime no longer leads.
    if (!m_camera) return;
    if (!isActor(m_camera)) {
        m_camera = nullptr;
        return;
    }
    SpriteObj* obj = m_camera->getSpriteObj();
    Stage* stage = currentStage();
    if (!obj || !stage) return;
    engine::Node* background = stage->getBackgroundLayer();
    engine::Size picture = background ? background->getContentSize() : engine::Size();
    display::CameraPlacement place =
        display::cameraPlacement({obj->getPositionX(), obj->getPositionY()}, stage->getWidth(), stage->getHeight(),
                                 getNumCols(), getNumRows(), m_tileSize, picture.width, picture.height);
    setPosition(float(place.tileLayer.x), float(place.tileLayer.y));
    if (ActorsLayer* actors = stage->getActorsLayer()) {
        // Moves the actors layer's content node, not the layer itself.
        actors->getContent()->setPosition(float(place.actors.x), float(place.actors.y));
    }
    if (background) {
        // Starts from the present position, so an axis the placement does not move keeps its
        // value.
        engine::Vec2 at = background->getPosition();
        if (place.moveBackgroundX) at.x = float(place.background.x);
        if (place.moveBackgroundY) at.y = float(place.background.y);
        background->setPosition(at);
    }
}

// The set's state is asked of the physics side, and resetPhysics() remakes the bodies there, so a
// pending rebuild is dealt with first. The same holds for the getters and setters below, which
// take a set name with or without " tiles".
bool TileLayer::isActive(const std::string& setName) {
    flushRebuild();
    return DisplayPhysics::get().isTileSetActive(this, setNameOf(setName));
}

void TileLayer::setActive(const std::string& setName, bool on) {
    flushRebuild();
    DisplayPhysics::get().setTileSetActive(this, setNameOf(setName), on);
}

double TileLayer::getDensity(const std::string& setName) {
    flushRebuild();
    return DisplayPhysics::get().getTileSetValue(this, setNameOf(setName), DisplayPhysics::TILE_DENSITY);
}

void TileLayer::setDensity(const std::string& setName, double value) {
    flushRebuild();
    DisplayPhysics::get().setTileSetValue(this, setNameOf(setName), DisplayPhysics::TILE_DENSITY, value);
}

double TileLayer::getFriction(const std::string& setName) {
    flushRebuild();
    return DisplayPhysics::get().getTileSetValue(this, setNameOf(setName), DisplayPhysics::TILE_FRICTION);
}

void TileLayer::setFriction(const std::string& setName, double value) {
    flushRebuild();
    DisplayPhysics::get().setTileSetValue(this, setNameOf(setName), DisplayPhysics::TILE_FRICTION, value);
}

double TileLayer::getRestitution(const std::string& setName) {
    flushRebuild();
    return DisplayPhysics::get().getTileSetValue(this, setNameOf(setName), DisplayPhysics::TILE_RESTITUTION);
}

void TileLayer::setRestitution(const std::string& setName, double value) {
    flushRebuild();
    DisplayPhysics::get().setTileSetValue(this, setNameOf(setName), DisplayPhysics::TILE_RESTITUTION, value);
}

void TileLayer::visit() {
    flushRebuild();
    applyCamera();
    engine::Layer::visit();
}

}  // namespace runtime
