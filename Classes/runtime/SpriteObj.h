#pragma once
// What an actor looks like on the stage: its place in stage coordinates
// (origin top-left, y down), rotation, rotation style, size, visibility,
// layer and the costume shown.
//
// For now this is a plain model without a scene-graph node: the geometry the
// blocks, the project file and the headless runner read and write. The
// drawing node, bounds, pixel buffer, skeleton node and physics body join it
// with the stage display; callers use only the operations below, which keep
// their names and meaning then.

#include <string>

#include "engine/Dictionary.h"
#include "engine/Ref.h"

namespace runtime {

class Costume;
class Sprite;

// The properties of an actor's physics body, kept with its display object
// (the physics world builds the body from them).
struct PhysicsProperties {
    bool isStatic = false;
    bool isActive = true;
    std::string geometry = "circular";
    double density = 1.0;
    double friction = 0.5;
    double restitution = 0.2;
    bool fixedRotation = false;
};

class SpriteObj : public engine::Ref {
public:
    // z-index = z-order + Z_ORDER_BASE; a new object is at z-index 0.
    static constexpr int Z_ORDER_BASE = 2000000;

    // A new display object for the sprite showing an image file of the app.
    static SpriteObj* createFromFile(Sprite* sprite, const std::string& file);
    bool init(Sprite* sprite, const std::string& file);

    Sprite* getSprite() const { return m_sprite; }
    const std::string& getName() const { return m_name; }
    void setName(const char* name) { m_name.assign(name ? name : ""); }

    // Stage coordinates.
    void spriteSetPosition(double x, double y);
    void spriteSetPosition2(double x, double y) { m_positionX = x; m_positionY = y; }
    void spriteMove(double dx, double dy) { spriteSetPosition(m_positionX + dx, m_positionY + dy); }
    double spriteGetPositionX() const { return m_positionX; }
    double spriteGetPositionY() const { return m_positionY; }

    // Degrees, kept in [0, 360); 0 shows the costume as drawn.
    void spriteSetRotation(double degrees);
    void spriteSetRotation2(double degrees) { spriteSetRotation(degrees); }
    void spriteRotate(double delta) { spriteSetRotation(m_rotation + delta); }
    double spriteGetRotation() const { return m_rotation; }
    // 0 all around, 1 left-right, other values don't rotate.
    void spriteSetRotateLock(int style) { m_rotateLock = style; }
    int spriteGetRotateLock() const { return m_rotateLock; }

    void spriteSetScale(double scale) { m_scale = scale; }
    void spriteChangeScale(double factor) { m_scale *= factor; }
    double spriteGetScale() const { return m_scale; }

    void spriteShow() { m_visible = true; }
    void spriteHide() { m_visible = false; }
    bool spriteIsVisible() const { return m_visible; }

    // Kept as the z-index, so any 32-bit index of a project file is kept.
    void spriteSetZIndex(int z) { m_zIndex = z; }
    int spriteGetZIndex() const { return m_zIndex; }
    long long getZOrder() const { return static_cast<long long>(m_zIndex) - Z_ORDER_BASE; }

    // Shows a costume: its centre and image size become the object's.
    void spriteSetSpriteImg(Costume* costume);
    bool spriteIsImage() const { return !m_skeletonShown; }
    double spriteGetCx() const { return m_cx; }
    double spriteGetCy() const { return m_cy; }
    double spriteGetWidth() const { return m_width; }
    double spriteGetHeight() const { return m_height; }

    const std::string& spriteGetLabel() const { return m_label; }
    void spriteSetLabel(const std::string& text) { m_label = text; }

    // 0 (transparent) to 255 (opaque).
    void setOpacity(int opacity) { m_opacity = opacity; }
    int getOpacity() const { return m_opacity; }

    // A skeleton character dressed with a sub-part → skin dictionary. The
    // skeletal node joins with the stage display; here the skins are kept.
    void loadSkeleton(const std::string& type, engine::Dictionary* subParts) {
        m_skeletonType = type;
        m_skeletonImages = subParts;
    }
    engine::Dictionary* getSkeletonImages() const { return m_skeletonImages; }

    const std::string& getGeometry() const { return m_physics.geometry; }
    void setGeometry(const std::string& geometry) { m_physics.geometry = geometry; }
    const PhysicsProperties& getPhysicsProperties() const { return m_physics; }
    void setPhysicsProperties(const PhysicsProperties& properties) { m_physics = properties; }

private:
    Sprite* m_sprite = nullptr;  // not owned: the sprite owns this object
    int m_rotateLock = 0;
    double m_positionX = 0;
    double m_positionY = 0;
    double m_width = 0;
    double m_height = 0;
    double m_cx = 0;
    double m_cy = 0;
    double m_scale = 0;
    double m_rotation = 0;
    std::string m_label;
    bool m_skeletonShown = false;
    bool m_visible = true;
    int m_zIndex = 0;
    int m_opacity = 255;
    std::string m_skeletonType;
    engine::RefPtr<engine::Dictionary> m_skeletonImages;
    PhysicsProperties m_physics;
    std::string m_name;
};

}  // namespace runtime
