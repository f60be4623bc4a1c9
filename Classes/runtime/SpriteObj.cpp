/*
 * Keeps an actor's place, turn, size and picture in stage terms and turns them into the state of
 * an engine node, with a label and a skeleton as optional children. Setters store the value,
 * update the node and, where a physics body exists, may tell DisplayPhysics. Changes of look also
 * drop the cached pixels, which getBuffer draws again on demand through the stage's render buffer.
 * Bounds are worked out from the stored values, not from the node. A skeleton moves on by clock
 * time whenever it is drawn or updated.
 */
#include "runtime/SpriteObj.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Label.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/SkeletonNode.h"
#include "engine/Texture.h"
#include "runtime/Costume.h"
#include "runtime/DisplayPhysics.h"
#include "runtime/MediaFiles.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"

namespace runtime {

const char* const SpriteObj::LABEL_FONT = "Arial-BoldMT";

namespace {

// Null when there is no runtime or it has no stage. Callers then reckon with a stage of zero size,
// or give up in the case of getBuffer.
Stage* currentStage() {
    return Runtime::hasSharedInstance() ? Runtime::sharedInstance()->getStage() : nullptr;
}

// Layer arithmetic is done in long long. A plain cast of a sum beyond the int range would wrap,
// for instance to a negative order, and send a top actor to the bottom.
int clampToInt(long long v) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

// The display objects of all the runtime's actors, with this one among them.
std::vector<SpriteObj*> layeredObjects(SpriteObj* self, std::size_t& selfIndex) {
    std::vector<SpriteObj*> objs;
    if (Runtime::hasSharedInstance()) {
        Runtime* rt = Runtime::sharedInstance();
        for (int i = 0; i < rt->getSpriteCount(); ++i) {
            Sprite* s = rt->getSprite(i);
            if (s && s->getSpriteObj()) objs.push_back(s->getSpriteObj());
        }
    }
    auto it = std::find(objs.begin(), objs.end(), self);
    // An actor the runtime doesn't list is appended, so selfIndex is valid and the list is not
    // empty.
    if (it == objs.end()) {
        objs.push_back(self);
        it = objs.end() - 1;
    }
    selfIndex = static_cast<std::size_t>(it - objs.begin());
    return objs;
}

// Runs a reordering on a copy of the layer orders and then writes back those that changed. The
// operation sees the whole list, so moving one actor may shift others as well.
template <class Op>
void relayer(SpriteObj* self, Op op) {
    std::size_t selfIndex = 0;
    std::vector<SpriteObj*> objs = layeredObjects(self, selfIndex);
    std::vector<long long> z;
    z.reserve(objs.size());
    for (SpriteObj* o : objs) z.push_back(o->getLayerOrder());
    op(z, selfIndex);
    for (std::size_t i = 0; i < objs.size(); ++i) {
        // The base is added to turn a layer order back into the index that spriteSetZIndex takes,
        // and the result is clamped to fit an int.
        if (z[i] != objs[i]->getLayerOrder()) objs[i]->spriteSetZIndex(clampToInt(z[i] + SpriteObj::Z_ORDER_BASE));
    }
}

}  // namespace

SpriteObj* SpriteObj::createFromFile(runtime::Sprite* sprite, const std::string& file) {
    return engine::make<SpriteObj>(sprite, file);
}

bool SpriteObj::init(runtime::Sprite* sprite, const std::string& file) {
    // A picture that can't be loaded is no failure: the sprite is set up without a texture and
    // keeps its default size.
    engine::Texture* texture = nullptr;
    {
        QuietFileLookup quiet;
        releaseCachedTexturesAtExit();
        texture = engine::TextureCache::instance().addImage(file);
    }
    if (!(texture ? engine::Sprite::init(texture) : engine::Sprite::init())) return false;
    m_sprite = sprite;
    m_userData.obj = this;
    // The label and the skeleton are child nodes, so they fade with the actor only if its opacity
    // is passed down.
    setCascadeOpacityEnabled(true);
    if (texture) {
        m_width = texture->getPixelsWide();
        m_height = texture->getPixelsHigh();
        m_cx = m_width / 2;
        m_cy = m_height / 2;
    }
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    spriteSetZIndex(0);
    setScale(static_cast<float>(m_scale));
    updateNodePosition();
    return true;
}

SpriteObj::~SpriteObj() {
    // However the actor went, its body goes with it.
    if (m_physicsBody) DisplayPhysics::get().bodyRemoved(this);
    // These match the retains in spriteSetLabel and loadSkeleton.
    if (m_labelNode) m_labelNode->release();
    if (m_skeletonNode) m_skeletonNode->release();
}

double SpriteObj::stageHeight() const {
    Stage* stage = currentStage();
    return stage ? stage->getHeight() : 0;
}

void SpriteObj::updateNodePosition() {
    // The stored y grows downwards and the node's grows upwards. On a stage 360 high, an actor at
    // y = 100 has its node at 260. The stored values are left untouched by the conversion.
    setPosition(static_cast<float>(m_positionX), static_cast<float>(stageHeight() - m_positionY));
}

// Moves the picture without telling the physics; spriteSetPosition adds that step. The same split
// holds for spriteSetRotation2 and spriteSetRotation.
void SpriteObj::spriteSetPosition2(double x, double y) {
    m_positionX = x;
    m_positionY = y;
    updateNodePosition();
}

void SpriteObj::spriteSetPosition(double x, double y) {
    spriteSetPosition2(x, y);
    if (m_physicsBody) DisplayPhysics::get().bodyMoved(this, x, y);
}

void SpriteObj::applyRotationView() {
    // The lock style and the stored angle together decide how far the node turns and whether it is
    // mirrored, so m_rotation can differ from the angle shown.
    display::RotationView view = display::rotationView(m_rotateLock, m_rotation);
    setRotation(view.nodeRotation);
    setFlipX(view.mirrored);
    // Must follow setFlipX, since applyAnchor reads the flip to place the centre.
    applyAnchor();
    if (m_skeletonNode) {
        m_skeletonNode->setFlipX(view.mirrored);
        // Applies the new flip to the pose without letting time pass.
        m_skeletonNode->advance(0);
    }
}

void SpriteObj::applyAnchor() {
    // The rotation centre, from the bottom-left corner in the node's y-up space.
    // The texture flip mirrors the picture inside its rectangle, so a mirrored
    // actor's centre sits at width - cx: mirroring then turns it round in
    // place, where its bounds and touches expect it.
    if (m_width > 0 && m_height > 0) {
        double cx = isFlipX() ? m_width - m_cx : m_cx;
        // With width 100 and cx 30 the anchor's x is 0.3, or 0.7 when mirrored. With height 80 and
        // cy 20 its y is 60 / 80 = 0.75, as cy is measured from the top. The check above keeps an
        // actor without a size from dividing by zero.
        setAnchorPoint(engine::Vec2(float(cx / m_width), float((m_height - m_cy) / m_height)));
    }
}

void SpriteObj::spriteSetRotation2(double degrees) {
    setDirty();
    m_rotation = display::normalizeRotation(degrees);
    applyRotationView();
}

void SpriteObj::spriteSetRotation(double degrees) {
    spriteSetRotation2(degrees);
    // Passes the normalized angle that was stored, not the argument.
    if (m_physicsBody) DisplayPhysics::get().bodyTurned(this, m_rotation);
}

void SpriteObj::spriteSetRotateLock(int style) {
    setDirty();
    m_rotateLock = style;
    // Kept in m_physics even when there is no body. Every style except turning all around fixes
    // the body's rotation.
    m_physics.fixedRotation = style != display::ROTATE_ALL_AROUND;
    if (m_physicsBody) DisplayPhysics::get().bodySetFixedRotation(this, m_physics.fixedRotation);
}

void SpriteObj::spriteSetScale(double scale) {
    setDirty();
    m_scale = scale;
    setScale(static_cast<float>(scale));
    if (m_physicsBody) DisplayPhysics::get().bodyRebuild(this);
}

void SpriteObj::spriteSetSpriteImg(Costume* costume) {
    setDirty();
    engine::Texture* texture = costume ? costume->getTexture() : nullptr;
    // Without a texture the actor keeps its former picture, size and centre. Past this line
    // costume can't be null.
    if (!texture) return;
    setTexture(texture);
    setTextureRect(engine::Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    if (m_skeletonNode && costume->getUrl() == Costume::FALLBACK_IMAGE) {
        // The skeleton actor's placeholder costume shows the skeleton.
        m_skeletonShown = true;
        engine::Size box = m_skeletonNode->getContentSize();
        m_width = box.width;
        m_height = box.height;
        m_cx = m_width / 2;
        m_cy = m_height / 2;
        setContentSize(box);
    } else {
        m_skeletonShown = false;
        double width = texture->getPixelsWide();
        double height = texture->getPixelsHigh();
        // Compared before the new size is stored. A costume of the same size leaves the body
        // alone, so switching between equal frames costs no rebuild.
        bool resized = width != m_width || height != m_height;
        m_width = width;
        m_height = height;
        m_cx = costume->getCx();
        m_cy = costume->getCy();
        if (m_physicsBody && resized) DisplayPhysics::get().bodyRebuild(this);
    }
    if (m_skeletonNode) {
        m_skeletonNode->setVisible(m_skeletonShown);
        // The skeleton's anchor is the middle of its bottom edge, so this stands it centred on the
        // bottom of the actor's box.
        m_skeletonNode->setPosition(float(m_width / 2), 0);
    }
    applyAnchor();
    // Puts the angle and flip back on the node for the new picture. The physics is not told,
    // because the angle itself hasn't changed.
    spriteSetRotation2(m_rotation);
}

engine::Label* SpriteObj::spriteSetLabel(const std::string& text) {
    setDirty();
    m_label = text;
    if (m_labelNode) {
        m_labelNode->removeFromParent();
        m_labelNode->release();
        m_labelNode = nullptr;
    }
    if (text.empty()) return nullptr;
    // The label keeps the same height on the stage whatever the actor's size.
    float size = m_scale > 0 ? static_cast<float>(LABEL_SIZE / m_scale) : LABEL_SIZE;
    // At scale 2 the font is made at half of LABEL_SIZE and the node's scaling doubles it again. A
    // scale of zero or less takes LABEL_SIZE as it is, which avoids the division.
    m_labelNode = engine::Label::create(text, LABEL_FONT, size);
    if (!m_labelNode) return nullptr;
    // Held in addition to the parent's own hold, so that the pointer stays good until the next
    // label or the destructor releases it. The caller gets no reference of its own.
    m_labelNode->retain();
    m_labelNode->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_labelNode->setPosition(float(m_width / 2), float(m_height / 2));
    addChild(m_labelNode);
    return m_labelNode;
}

void SpriteObj::spriteSetZIndex(int z) {
    m_zIndex = z;
    setZOrder(clampToInt(getLayerOrder()));
}

void SpriteObj::spriteMoveToTop() {
    relayer(this, [](std::vector<long long>& z, std::size_t i) { display::moveToTop(z, i); });
}

void SpriteObj::spriteMoveToBottom() {
    relayer(this, [](std::vector<long long>& z, std::size_t i) { display::moveToBottom(z, i); });
}

void SpriteObj::spriteMoveBack(int n) {
    relayer(this, [n](std::vector<long long>& z, std::size_t i) { display::moveBack(z, i, n); });
}

void SpriteObj::spriteMoveFront(int n) {
    relayer(this, [n](std::vector<long long>& z, std::size_t i) { display::moveFront(z, i, n); });
}

display::ActorGeometry SpriteObj::geometry() const {
    display::ActorGeometry g;
    g.x = m_positionX;
    g.y = m_positionY;
    g.width = m_width;
    g.height = m_height;
    g.cx = m_cx;
    g.cy = m_cy;
    g.scale = m_scale;
    g.rotation = m_rotation;
    g.rotateLock = m_rotateLock;
    return g;
}

display::Box SpriteObj::spriteGetBounds() const { return display::actorBounds(geometry()); }

display::Box SpriteObj::spriteGetClippedBounds() const {
    Stage* stage = currentStage();
    // Without a stage the box is clipped to a width and height of zero.
    return display::clipToStage(spriteGetBounds(), stage ? stage->getWidth() : 0, stage ? stage->getHeight() : 0);
}

bool SpriteObj::spriteWithinBounds(double x, double y) const {
    return display::boxContains(spriteGetBounds(), x, y);
}

// To be called by whatever changes the look. A mere move needn't do so, as getBuffer compares the
// clipping itself. The size fields are left alone because m_hasBuffer decides whether they count.
void SpriteObj::setDirty() {
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_hasBuffer = false;
}

void SpriteObj::setOpacity(uint8_t opacity) {
    // Compared before the base class stores the new value; setting the same opacity again keeps
    // the cached pixels.
    if (opacity != getOpacity()) setDirty();
    engine::Sprite::setOpacity(opacity);
}

const uint8_t* SpriteObj::getBuffer() {
    const display::Box bounds = spriteGetBounds();
    display::Box r = spriteGetClippedBounds();
    // A box of NaN or infinity has no pixels (and no integer size).
    const bool finite = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
                        std::isfinite(r.height) && r.width < 1e9 && r.height < 1e9;
    // The fraction is cut off, so a box 0.6 wide has no pixels and gives null. The 1e9 limit above
    // keeps the conversion within the range of int.
    int w = finite ? static_cast<int>(r.width) : 0;
    int h = finite ? static_cast<int>(r.height) : 0;
    if (w <= 0 || h <= 0) {
        setDirty();
        m_bufferWidth = m_bufferHeight = 0;
        return nullptr;
    }
    // A clipped actor that moves shows another part of itself at the same size.
    const double clipX = r.x - bounds.x, clipY = r.y - bounds.y;
    // The size alone is not enough. An actor 1000 wide on a stage 480 wide that moves from x =
    // -100 to -120 still shows 480 pixels, but clipX goes from 100 to 120 and the picture is drawn
    // again.
    if (m_hasBuffer && w == m_bufferWidth && h == m_bufferHeight && clipX == m_bufferClipX &&
        clipY == m_bufferClipY) {
        return m_buffer.data();
    }
    setDirty();
    Stage* stage = currentStage();
    engine::RenderTexture* target = stage ? stage->getRenderBuffer() : nullptr;
    if (!target) return nullptr;
    target->clear(0, 0, 0, 0);
    target->begin();
    visit();
    target->end();
    // The render buffer belongs to the stage, so the pixels are copied out at once. The pointer
    // returned below is into m_buffer and lasts until the next setDirty or redraw.
    m_buffer = target->readPixels(static_cast<int>(r.x), static_cast<int>(r.y), w, h);
    m_bufferWidth = w;
    m_bufferHeight = h;
    m_bufferClipX = clipX;
    m_bufferClipY = clipY;
    m_hasBuffer = true;
    return m_buffer.data();
}

void SpriteObj::draw() {
    // The skeleton node is never scheduled: it moves on as it is drawn.
    if (m_skeletonNode && m_skeletonShown) updateSkeleton();
    engine::Sprite::draw();
    if (m_sprite && Runtime::hasSharedInstance()) Runtime::sharedInstance()->redrawSprite(m_sprite);
}

void SpriteObj::loadSkeleton(const std::string& type, engine::Dictionary* subParts) {
    m_skeletonType = type;
    m_skeletonImages = subParts;
    // The direction the old skeleton faced is carried over to the new one, which would otherwise
    // start unmirrored.
    bool mirrored = false;
    if (m_skeletonNode) {
        mirrored = m_skeletonNode->isFlipX();
        m_skeletonNode->removeFromParent();
        m_skeletonNode->release();
        m_skeletonNode = nullptr;
    }
    engine::SkeletonNode* node = nullptr;
    // The type comes from the project: a rig's name, never a path out of the rigs' folder.
    if (type.find('/') == std::string::npos) {
        QuietFileLookup quiet;
        node = engine::SkeletonNode::createWithFile("skel/rigs/" + type + ".json");
    }
    if (!node) {
        engine::log("skeleton not found: %s", type.c_str());
        m_skeletonShown = false;
        return;
    }
    setDirty();
    m_skeletonNode = node;
    node->retain();
    node->setPartMapping(type, subParts);
    node->setToSetupPose();
    node->setAnimation(0, "Idle", true);
    // The clock starts with the new animation. Otherwise the first updateSkeleton would leap ahead
    // by the time since the previous skeleton's last update.
    m_lastSkeletonUpdate = engine::Clock::instance().nowMs();
    node->setTimeScale(1);
    node->setFlipX(mirrored);
    node->advance(0);
    node->setAnchorPoint(engine::Vec2(0.5f, 0));
    addChild(node);
    // The actor takes its size and centre from the skeleton, so that bounds and anchor follow the
    // character and not the costume shown before.
    engine::Size box = node->getContentSize();
    m_width = box.width;
    m_height = box.height;
    m_cx = m_width / 2;
    m_cy = m_height / 2;
    setContentSize(box);
    node->setPosition(float(m_width / 2), 0);
    m_skeletonShown = true;
    applyAnchor();
    spriteSetRotation2(m_rotation);
}

void SpriteObj::updateSkeleton() {
    if (!m_skeletonNode) return;
    double now = engine::Clock::instance().nowMs();
    // The clock gives milliseconds and advance takes seconds: 16 ms gives 0.016. As the time
    // counts from the last update, two calls at the same moment don't move the skeleton twice.
    m_skeletonNode->advance(float((now - m_lastSkeletonUpdate) / 1000.0));
    m_lastSkeletonUpdate = now;
}

}  // namespace runtime
