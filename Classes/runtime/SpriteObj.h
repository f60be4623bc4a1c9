#pragma once
// What an actor looks like on the stage: an engine sprite node showing the
// current costume, placed, turned, scaled, layered and optionally labelled.
//
// The geometry is kept in the blocks' units: position in stage coordinates
// (origin at the canvas's top-left, y down), rotation in degrees [0, 360)
// clockwise, scale as a factor. The node itself sits at (x, H − y) in the
// actors layer, H the stage height. Every move, turn and resize keeps the
// physics body in step (DisplayPhysics). Bounds and the pixel buffer answer
// the sensing and touch code.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Dictionary.h"
#include "engine/Geometry.h"
#include "engine/Sprite.h"
#include "runtime/DisplayMath.h"

class b2Body;

namespace engine {
class Label;
class SkeletonNode;
}  // namespace engine

namespace runtime {

class Costume;
class Sprite;
class SpriteObj;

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

// The tag record on an actor's body: kind 1 (actor) and the object.
struct SpriteObjBodyUserData {
    int kind = 1;
    SpriteObj* obj = nullptr;
};

class SpriteObj : public engine::Sprite {
public:
    // z-index = z-order + Z_ORDER_BASE; a new object is at z-index 0.
    static constexpr int Z_ORDER_BASE = display::Z_ORDER_BASE;
    // The text label's font and its height on the stage at any scale.
    static const char* const LABEL_FONT;
    static constexpr float LABEL_SIZE = 20;

    // A new display object for the sprite showing an image file of the app
    // ("blank.png" for new sprites).
    static SpriteObj* createFromFile(runtime::Sprite* sprite, const std::string& file);
    bool init(runtime::Sprite* sprite, const std::string& file);
    ~SpriteObj() override;

    // None once the actor is gone while something (a layer) still holds
    // this object.
    runtime::Sprite* getSprite() const { return m_sprite; }
    void detachSprite() { m_sprite = nullptr; }
    const std::string& getName() const { return m_name; }
    void setName(const char* name) { m_name.assign(name ? name : ""); }

    // --- place (stage coordinates) -------------------------------------
    void spriteSetPosition(double x, double y);  // the body follows
    void spriteSetPosition2(double x, double y); // the body is left alone
    void spriteMove(double dx, double dy) { spriteSetPosition(m_positionX + dx, m_positionY + dy); }
    double spriteGetPositionX() const { return m_positionX; }
    double spriteGetPositionY() const { return m_positionY; }
    // Places the node again for the current stage height (after a resize).
    void updateNodePosition();

    // --- rotation ---------------------------------------------------------
    void spriteSetRotation(double degrees);      // the body turns too
    void spriteSetRotation2(double degrees);     // the body is left alone
    void spriteRotate(double delta) { spriteSetRotation(m_rotation + delta); }
    double spriteGetRotation() const { return m_rotation; }
    // The blocks' direction: rotation + 90 in (−180, 180].
    double spriteGetDirection() const { return display::rotationToDirection(m_rotation); }
    // 0 all around, 1 left-right, other values don't rotate.
    void spriteSetRotateLock(int style);
    int spriteGetRotateLock() const { return m_rotateLock; }

    // --- size, visibility -----------------------------------------------
    void spriteSetScale(double scale);
    void spriteChangeScale(double factor) { spriteSetScale(m_scale * factor); }
    double spriteGetScale() const { return m_scale; }
    void spriteShow() { setVisible(true); }
    void spriteHide() { setVisible(false); }
    bool spriteIsVisible() const { return isVisible(); }

    // --- costume ----------------------------------------------------------
    // Shows a costume's picture with its rotation centre; a costume without
    // a picture changes nothing.
    void spriteSetSpriteImg(Costume* costume);
    bool spriteIsImage() const { return !m_skeletonShown; }
    double spriteGetCx() const { return m_cx; }
    double spriteGetCy() const { return m_cy; }
    double spriteGetWidth() const { return m_width; }
    double spriteGetHeight() const { return m_height; }

    // --- text label -------------------------------------------------------
    // The label node made for a non-empty text (the caller sets its font,
    // size and colour), else none.
    engine::Label* spriteSetLabel(const std::string& text);
    const std::string& spriteGetLabel() const { return m_label; }
    engine::Label* getLabelNode() const { return m_labelNode; }

    // --- layers (among all the runtime's actors) ------------------------
    // Kept as the z-index, so any 32-bit index of a project file is kept;
    // the node's z-order follows, clamped to the node's range.
    void spriteSetZIndex(int z);
    int spriteGetZIndex() const { return m_zIndex; }
    long long getLayerOrder() const { return static_cast<long long>(m_zIndex) - Z_ORDER_BASE; }
    void spriteMoveToTop();
    void spriteMoveToBottom();
    void spriteMoveBack(int n);
    void spriteMoveFront(int n);

    // --- bounds and pixels --------------------------------------------
    display::Box spriteGetBounds() const;
    display::Box spriteGetClippedBounds() const;
    bool spriteWithinBounds(double x, double y) const;
    // The actor's own pixels inside its clipped bounds as R, G, B, A bytes
    // (premultiplied), top row first; none when the box is empty. Cached
    // until the picture changes (costume, scale, rotation, style, text,
    // effect) or the stage's edges cut it elsewhere.
    const uint8_t* getBuffer();
    int getBufferSize() const { return m_bufferWidth * m_bufferHeight; }
    int getBufferWidth() const { return m_bufferWidth; }
    int getBufferHeight() const { return m_bufferHeight; }
    void setDirty();

    // Opacity changes the pixels too.
    void setOpacity(uint8_t opacity) override;

    // --- drawing ------------------------------------------------------
    // Draws the picture, then lets the actor's draw scripts run.
    void draw() override;

    // --- plain accessors ----------------------------------------------
    double getDrawWidth() const { return m_drawWidth; }
    void setDrawWidth(double w) { m_drawWidth = w; }
    double getDrawHeight() const { return m_drawHeight; }
    void setDrawHeight(double h) { m_drawHeight = h; }
    const std::string& getGeometry() const { return m_physics.geometry; }
    void setGeometry(const std::string& geometry) { m_physics.geometry = geometry; }
    const PhysicsProperties& getPhysicsProperties() const { return m_physics; }
    void setPhysicsProperties(const PhysicsProperties& properties) { m_physics = properties; }
    b2Body* getPhysicsBody() const { return m_physicsBody; }
    void setPhysicsBody(b2Body* body) { m_physicsBody = body; }
    SpriteObjBodyUserData* getSpriteObjUserData() { return &m_userData; }

    // --- skeleton character ---------------------------------------------
    // Shows the rig "skel/rigs/" + type + ".json" dressed with the sub-part →
    // skin dictionary, idling, instead of the costume picture; the size and
    // centre become the skeleton's box. A rig that cannot be read keeps the
    // picture.
    void loadSkeleton(const std::string& type, engine::Dictionary* subParts);
    // Moves the skeleton on by the time since its last update.
    void updateSkeleton();
    engine::SkeletonNode* getSkeleton() const { return m_skeletonNode; }
    engine::SkeletonNode* getSkeletonObj() const { return m_skeletonNode; }
    engine::Dictionary* getSkeletonImages() const { return m_skeletonImages; }
    const std::string& getSkeletonType() const { return m_skeletonType; }

private:
    double stageHeight() const;
    void applyRotationView();
    void applyAnchor();
    display::ActorGeometry geometry() const;

    runtime::Sprite* m_sprite = nullptr;  // not owned: the sprite owns this object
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
    engine::Label* m_labelNode = nullptr;  // retained, a child
    double m_drawWidth = 0;
    double m_drawHeight = 0;
    bool m_skeletonShown = false;
    PhysicsProperties m_physics;
    b2Body* m_physicsBody = nullptr;
    std::string m_name;
    std::vector<uint8_t> m_buffer;
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    double m_bufferClipX = 0;  // how much of the box the stage's edges cut off
    double m_bufferClipY = 0;
    bool m_hasBuffer = false;
    std::string m_skeletonType;
    engine::RefPtr<engine::Dictionary> m_skeletonImages;
    engine::SkeletonNode* m_skeletonNode = nullptr;  // retained, a child
    double m_lastSkeletonUpdate = 0;
    SpriteObjBodyUserData m_userData;
    int m_zIndex = 0;
};

}  // namespace runtime
