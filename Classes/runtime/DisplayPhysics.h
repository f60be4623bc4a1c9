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
    // The actor moved to stage point (x, y): wake the body, stop it unless
    // static and move it there keeping its angle.
    virtual void bodyMoved(SpriteObj* obj, double x, double y) { (void)obj; (void)x; (void)y; }
    // The actor turned to rotation degrees: stop its spin unless static and
    // set the angle.
    virtual void bodyTurned(SpriteObj* obj, double rotation) { (void)obj; (void)rotation; }
    // The actor's size or shape changed: rebuild its body with its current
    // properties.
    virtual void bodyRebuild(SpriteObj* obj) { (void)obj; }
    // Rebuild with fixed rotation on or off (rotation style ≠ 0).
    virtual void bodySetFixedRotation(SpriteObj* obj, bool fixed) { (void)obj; (void)fixed; }
    // The stage changed size (walls follow).
    virtual void updateWorld() {}
    // Tile bodies: every one of the layer goes, then one static box per tile
    // is made at the world point (x, y) with half-size `half`, for the set.
    virtual void destroyTileBodies(TileLayer* layer) { (void)layer; }
    virtual void createTileBody(TileLayer* layer, const std::string& setName, double x, double y, double half) {
        (void)layer; (void)setName; (void)x; (void)y; (void)half;
    }
};

}  // namespace runtime
