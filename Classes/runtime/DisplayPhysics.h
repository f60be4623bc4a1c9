#pragma once
// What the display objects and the tile layer ask of the physics world.
//
// Moving, turning or resizing an actor keeps its body in step, and the tile
// layer makes one static body per tile. The physics subsystem installs its
// implementation; until then the default does nothing and uses the world's
// scale of 30 pixels per unit.

#include <string>

namespace runtime {

class SpriteObj;
class TileLayer;

class DisplayPhysics {
public:
    static constexpr double DEFAULT_SCALE = 30;

    virtual ~DisplayPhysics() = default;

    // The installed implementation (a do-nothing one until set); not owned.
    static DisplayPhysics& get();
    static void set(DisplayPhysics* physics);

    virtual double getScale() const { return DEFAULT_SCALE; }
    // The actor joined the runtime: it gets its body, from the display
    // object's physics properties, where the actor stands.
    virtual void bodyAdded(SpriteObj* obj) { (void)obj; }
    // The actor moved to stage point (x, y): wake the body, stop it unless
    // static and move it there keeping its angle.
    virtual void bodyMoved(SpriteObj* obj, double x, double y) { (void)obj; (void)x; (void)y; }
    // The actor turned to rotation degrees: stop its spin unless static and
    // set the angle.
    virtual void bodyTurned(SpriteObj* obj, double rotation) { (void)obj; (void)rotation; }
    // The actor's size or shape changed: rebuild its body with its current
    // properties.
    virtual void bodyRebuild(SpriteObj* obj) { (void)obj; }
    // The actor left the runtime, or its display object goes: its body goes.
    virtual void bodyRemoved(SpriteObj* obj) { (void)obj; }
    // Rebuild with fixed rotation on or off (rotation style ≠ 0).
    virtual void bodySetFixedRotation(SpriteObj* obj, bool fixed) { (void)obj; (void)fixed; }
    // The stage changed size (walls follow).
    virtual void updateWorld() {}
    // The project's gravity (world axes: y down, metres per second squared).
    virtual void setGravity(double x, double y) { (void)x; (void)y; }
    // Tile bodies: every one of the layer goes, then one static box per tile
    // is made at the world point (x, y) with half-size `half`, for the set.
    virtual void destroyTileBodies(TileLayer* layer) { (void)layer; }
    virtual void createTileBody(TileLayer* layer, const std::string& setName, double x, double y, double half) {
        (void)layer; (void)setName; (void)x; (void)y; (void)half;
    }
    // The bodies of one tile set: whether the first is active, and the
    // first fixture's material (the defaults when the set has no body).
    enum TileValue { TILE_DENSITY, TILE_FRICTION, TILE_RESTITUTION };
    static double defaultTileValue(TileValue which) {
        return which == TILE_DENSITY ? 1.0 : which == TILE_FRICTION ? 0.5 : 0.2;
    }
    virtual bool isTileSetActive(TileLayer* layer, const std::string& setName) {
        (void)layer; (void)setName;
        return false;
    }
    virtual void setTileSetActive(TileLayer* layer, const std::string& setName, bool on) {
        (void)layer; (void)setName; (void)on;
    }
    virtual double getTileSetValue(TileLayer* layer, const std::string& setName, TileValue which) {
        (void)layer; (void)setName;
        return defaultTileValue(which);
    }
    virtual void setTileSetValue(TileLayer* layer, const std::string& setName, TileValue which, double value) {
        (void)layer; (void)setName; (void)which; (void)value;
    }
};

}  // namespace runtime
