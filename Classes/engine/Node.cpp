/*
 * Keeps the scene tree: ownership and order of children, cached transforms, inherited colour and
 * opacity, and the enter, exit and draw passes that run through it. A parent holds a reference to
 * each child, while the child's link back is a plain pointer. Children stay sorted by z, which
 * insertion and reordering maintain and drawing relies on. Entering and leaving the running tree
 * resumes and pauses a node's timers and actions; cleanup removes them.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionStepper.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// Shared by all nodes, so a later insertion gets a higher number whatever the parent.
uint64_t g_nextArrival = 1;

// The callers test for null; without a stepper the action methods do nothing or return null or 0.
ActionStepper* stepper() { return Director::instance().getActionStepper(); }

}  // namespace

Node::~Node() {
    for (Node* child : m_children) {
        // A child with another owner outlives this node and must not keep a pointer to it.
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    if (m_userObject) m_userObject->release();
    // Scheduled updates capture this node's bare address, so they have to go before its memory
    // does.
    Scheduler::instance().unscheduleAllForTarget(this);
    if (ActionStepper* s = stepper()) s->removeAllActionsFromTarget(this);
}

// --- children ------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : INVALID_TAG); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_tag : INVALID_TAG); }

void Node::addChild(Node* child, int zOrder, int tag) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!child) return;
    if (child->m_parent) {
        log("node: child already has a parent");
        return;
    }
    // A cycle would make the walks up the parents endless. isAncestorOf does not count a node as
    // its own ancestor, hence the separate comparison.
    if (child == this || child->isAncestorOf(this)) {
        log("node: a node cannot be its own descendant");
        return;
    }
    // Paired with the release in detachChild or in the destructor.
    child->retain();
    child->m_tag = tag;
    child->m_parent = this;
    insertChild(child, zOrder);
    child->updateDisplayedColorAndOpacity();
    // The tree is already running, so the child would otherwise miss both hooks. Under a parent
    // that is not running it waits for the parent's onEnter.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The binary search needs m_children sorted by z. With children at 0, 0 and 1, a new child at 0
// goes to index 2, so it is drawn after its equals and below the 1.
void Node::insertChild(Node* child, int zOrder) {
    child->m_zOrder = zOrder;
    child->m_arrival = g_nextArrival++;
    // After every child of lower or equal z: the newest of equal z comes last.
    auto pos = std::upper_bound(m_children.begin(), m_children.end(), zOrder,
                                [](int z, const Node* n) { return z < n->m_zOrder; });
    m_children.insert(pos, child);
}

// Looks at direct children and returns the first in drawing order when several share the tag.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

// Does nothing without a parent. The parent may hold the last reference, so this node can be gone
// when the call returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// The exit and cleanup hooks run while the child is still linked to its parent. The release comes
// last because it may destroy the child. index must still be the child's place once the hooks have
// run.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    if (child->m_running) child->onExit();
    if (cleanup) child->cleanup();
    m_children.erase(m_children.begin() + std::ptrdiff_t(index));
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(child, std::size_t(it - m_children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("node: no child with tag %d", tag);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // From the back so that exit hooks see a consistent list.
    while (!m_children.empty()) detachChild(m_children.back(), m_children.size() - 1, cleanup);
}

// The child keeps its reference and its running state, so no enter or exit hook fires. Giving it
// the z it already has moves it behind its equals, to be drawn after them.
void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    insertChild(child, zOrder);
}

void Node::setZOrder(int z) {
    if (m_parent) {
        // Writing m_zOrder alone would leave the parent's list out of order.
        m_parent->reorderChild(this, z);
    } else {
        m_zOrder = z;
    }
}

bool Node::isAncestorOf(const Node* node) const {
    for (const Node* p = node ? node->m_parent : nullptr; p; p = p->m_parent)
        if (p == this) return true;
    return false;
}

// --- attributes ----------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    m_position = p;
    // The matrix is rebuilt at the next read, so several setters in a row cost one rebuild.
    // Children need no mark, as their transforms are relative to this node.
    m_transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchor = anchor;
    m_transformDirty = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    // The anchor is a fraction of the size: (0.5, 0.5) of 80 by 40 gives (40, 20).
    return Vec2(m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height);
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    m_transformDirty = true;
}

void Node::setScale(float s) {
    m_scaleX = m_scaleY = s;
    m_transformDirty = true;
}

void Node::setScaleX(float sx) {
    m_scaleX = sx;
    m_transformDirty = true;
}

void Node::setScaleY(float sy) {
    m_scaleY = sy;
    m_transformDirty = true;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_transformDirty = true;
}

void Node::setUserObject(Ref* object) {
    // Retained before the old one is released, so that setting the same object again cannot
    // destroy it.
    if (object) object->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = object;
}

// Reads the parent's displayed values, so the parent must be up to date first; visit ensures this
// by going from the top down.
void Node::updateDisplayedColorAndOpacity() {
    if (m_parent && m_parent->m_cascadeOpacity) {
        // Adding 127 rounds to the nearest value: 128 under a parent at 128 gives 16511 / 255 =
        // 64, and 255 under 255 stays 255.
        m_displayedOpacity = uint8_t((unsigned(m_opacity) * m_parent->m_displayedOpacity + 127) / 255);
    } else {
        m_displayedOpacity = m_opacity;
    }
    if (m_parent && m_parent->m_cascadeColor) {
        const Color3B& p = m_parent->m_displayedColor;
        m_displayedColor = Color3B(uint8_t((unsigned(m_color.r) * p.r + 127) / 255),
                                   uint8_t((unsigned(m_color.g) * p.g + 127) / 255),
                                   uint8_t((unsigned(m_color.b) * p.b + 127) / 255));
    } else {
        m_displayedColor = m_color;
    }
}

// --- geometry --------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    if (m_transformDirty) {
        float c = 1, s = 0;
        if (m_rotation != 0) {
            // Positive degrees turn clockwise when y points up: at 90, b is -1 and the x axis
            // points down.
            float rad = m_rotation * float(M_PI) / 180.f;
            c = std::cos(rad), s = std::sin(rad);
        }
        // translate(position) · rotate(clockwise) · scale · translate(−anchor)
        float a = c * m_scaleX, b = -s * m_scaleX, cc = s * m_scaleY, d = c * m_scaleY;
        Vec2 ap = getAnchorPointInPoints();
        // The offset makes the anchor point land on the position. Unrotated at scale 2, with
        // anchor point (40, 20) and position (100, 100), it is (100 - 80, 100 - 40) = (20, 60).
        m_transform = AffineTransform::make(a, b, cc, d, m_position.x - a * ap.x - cc * ap.y,
                                            m_position.y - b * ap.x - d * ap.y);
        m_transformDirty = false;
    }
    return m_transform;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Goes outwards from the node, applying each ancestor's transform after those already
    // gathered.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

// Measured from the anchor point instead of the node's origin: with an anchor point of (40, 20),
// node point (40, 20) becomes (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// --- lifecycle -------------------------------------------------------------

void Node::onEnter() {
    m_running = true;
    resumeSchedulerAndActions();
    // By index, with the size read anew at each step: a hook may add children, which could
    // invalidate iterators.
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // Paused, not removed: a node taken out without cleanup goes on where it stopped when it
    // enters again.
    pauseSchedulerAndActions();
    m_running = false;
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExit();
}

// Drops timers and actions in the whole subtree for good, unlike onExit.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->cleanup();
}

// --- updates and timers ------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    Scheduler::instance().scheduleUpdate(this, priority, [this](float dt) { update(dt); });
    // A node outside the running tree starts paused; onEnter resumes it. The timers below follow
    // the same rule.
    if (!m_running) Scheduler::instance().pauseTarget(this);
}

void Node::unscheduleUpdate() { Scheduler::instance().unscheduleUpdate(this); }

void Node::schedule(const std::string& key, SchedulerFunc func, double interval, unsigned repeat, double delay) {
    Scheduler::instance().schedule(this, key, std::move(func), interval, repeat, delay);
    if (!m_running) Scheduler::instance().pauseTarget(this);
}

void Node::scheduleOnce(const std::string& key, SchedulerFunc func, double delay) {
    Scheduler::instance().scheduleOnce(this, key, std::move(func), delay);
    if (!m_running) Scheduler::instance().pauseTarget(this);
}

void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(this, key); }

void Node::unscheduleAllSelectors() { Scheduler::instance().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    Scheduler::instance().pauseTarget(this);
    if (ActionStepper* s = stepper()) s->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Scheduler::instance().resumeTarget(this);
    if (ActionStepper* s = stepper()) s->resumeTarget(this);
}

// --- actions ---------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ActionStepper* s = stepper();
    if (!s || !action) return nullptr;
    // The last argument adds the action paused while the node is not running.
    s->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    if (ActionStepper* s = stepper()) s->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (ActionStepper* s = stepper()) s->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionStepper* s = stepper()) s->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionStepper* s = stepper();
    return s ? s->getActionByTag(tag, const_cast<Node*>(this)) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    ActionStepper* s = stepper();
    return s ? s->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- drawing -------------------------------------------------------------

void Node::visitChildren(std::size_t from, std::size_t to) {
    // Index loop and a reference held: a draw may change the children.
    for (std::size_t i = from; i < to && i < m_children.size(); ++i) {
        Node* child = m_children[i];
        child->retain();
        child->visit();
        child->release();
    }
}

void Node::visit() {
    // Hides the whole subtree, since the children are reached from here. It returns before the
    // push, so the transform stack stays balanced.
    if (!m_visible) return;
    updateDisplayedColorAndOpacity();
    Renderer& r = Renderer::instance();
    r.pushTransform(nodeToParentTransform());
    // Negative z comes first in the sorted list: with -1, 0 and 2 the split is 1, so one child is
    // drawn beneath this node's own drawing and two above it.
    std::size_t split = 0;
    while (split < m_children.size() && m_children[split]->m_zOrder < 0) ++split;
    visitChildren(0, split);
    draw();
    // The draw may have changed the children: find the split again.
    split = 0;
    while (split < m_children.size() && m_children[split]->m_zOrder < 0) ++split;
    visitChildren(split, m_children.size());
    r.popTransform();
}

}  // namespace engine
