#pragma once
// The scene-graph node: children ordered by z then arrival, tags, the
// transform, colour and opacity, lifecycle hooks and drawing.
//
// A node's transform is translate(position) · rotate · scale ·
// translate(−anchor × content size); rotation is in degrees, clockwise on
// screen. draw() runs in the node's content space. Children with z < 0 are
// drawn before the node's own draw(), the others after it.
//
// Scheduled updates, timers and actions of a node run only while the node is
// in the running scene (between onEnter and onExit).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

namespace engine {

class Action;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create() { return make<Node>(); }
    virtual bool init() { return true; }
    ~Node() override;

    // --- children -------------------------------------------------------
    void addChild(Node* child);                              // z 0, no tag
    void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;                      // first match in drawing order
    const std::vector<Node*>& getChildren() const { return m_children; }  // in drawing order
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Gives the child a new z; it then comes after its equal-z siblings.
    virtual void reorderChild(Node* child, int zOrder);
    // Children are kept sorted; present for callers that expect it.
    virtual void sortAllChildren() {}
    bool isAncestorOf(const Node* node) const;

    // --- attributes -----------------------------------------------------
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int getZOrder() const { return m_zOrder; }
    void setZOrder(int z);                                   // reorders within the parent
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor);         // fractions of the content size
    const Vec2& getAnchorPoint() const { return m_anchor; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float s);                          // both axes
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return m_scaleX; }              // the x scale
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degrees);                 // clockwise on screen
    float getRotation() const { return m_rotation; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setUserObject(Ref* object);                         // retained
    Ref* getUserObject() const { return m_userObject; }
    void setUserData(void* data) { m_userData = data; }      // not owned
    void* getUserData() const { return m_userData; }

    // --- colour and opacity -------------------------------------------
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    // When set, this node's displayed colour or opacity multiplies its children's.
    void setCascadeColorEnabled(bool on) { m_cascadeColor = on; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    // Colour and opacity after cascading, as of the last visit or update.
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    void updateDisplayedColorAndOpacity();                   // from the parent's displayed values

    // --- geometry -------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;            // through every ancestor
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Rect boundingBox() const;                                // in the parent's space
    Rect getBoundingBox() const { return boundingBox(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- lifecycle --------------------------------------------------------
    virtual void onEnter();                      // joined the running scene
    virtual void onEnterTransitionDidFinish();   // after onEnter, once shown
    virtual void onExit();                       // left the running scene
    virtual void cleanup();                      // stops updates, timers and actions, recursively
    bool isRunning() const { return m_running; }

    // --- updates and timers (run only while the node is running) --------
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);           // calls update(dt) each frame
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    void schedule(const std::string& key, SchedulerFunc func, double interval = 0,
                  unsigned repeat = Scheduler::REPEAT_FOREVER, double delay = 0);
    void scheduleOnce(const std::string& key, SchedulerFunc func, double delay);
    void unschedule(const std::string& key);
    template <class T>
    void schedule(void (T::*selector)(float), double interval = 0) {
        T* self = static_cast<T*>(this);
        schedule(Scheduler::selectorKey(selector), [self, selector](float dt) { (self->*selector)(dt); },
                 interval);
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), double delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce(Scheduler::selectorKey(selector), [self, selector](float dt) { (self->*selector)(dt); },
                     delay);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) { unschedule(Scheduler::selectorKey(selector)); }
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- actions (through the director's action stepper) ----------------
    Action* runAction(Action* action);                       // none without a stepper
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- drawing --------------------------------------------------------
    // Applies the transform, draws the children behind, draw(), then the rest.
    // An override brackets its drawing with Renderer::pushTransform(
    // nodeToParentTransform()) and popTransform(), and may call visitChildren.
    virtual void visit();
    // Draws this node alone, in content space (current transform of the renderer).
    virtual void draw() {}

protected:
    friend class Director;
    friend class RenderTexture;

    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);
    // Visits the children at [from, to) of the drawing order.
    void visitChildren(std::size_t from, std::size_t to);

    std::vector<Node*> m_children;  // retained, sorted by (z, arrival)
    Node* m_parent = nullptr;
    int m_tag = INVALID_TAG;
    int m_zOrder = 0;
    uint64_t m_arrival = 0;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    bool m_running = false;
    Ref* m_userObject = nullptr;
    void* m_userData = nullptr;

    Color3B m_color;
    uint8_t m_opacity = 255;
    bool m_cascadeColor = false;
    bool m_cascadeOpacity = false;
    Color3B m_displayedColor;
    uint8_t m_displayedOpacity = 255;

    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;
};

}  // namespace engine
