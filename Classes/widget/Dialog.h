#pragma once
// A titled modal panel: a header with the title, a close button, a body that
// clips its content, an optional left button and a dimming mask. It comes in
// sliding down from above or growing from a point and leaves the same way,
// calling its dismiss target as it starts to leave.
//
// addChild, getChildByTag, getChildren, getChildrenCount, removeChild,
// removeChildByTag and removeAllChildren act on the content area. runAction
// runs on the panel.

#include <functional>
#include <string>
#include <vector>

#include "engine/InputLayer.h"

namespace engine {
class Action;
class ClippingNode;
class Label;
class Menu;
class MenuItem;
class MenuItemImage;
class Scale9Sprite;
}  // namespace engine

class DialogMask;

// A retained target object with a member taking the sender: the callbacks of
// the dialogs.
class DialogTarget {
public:
    template <class T>
    void set(T* target, void (T::*selector)(engine::Ref*)) {
        if (!target || !selector) return clear();
        set(target, [target, selector](engine::Ref* sender) { (target->*selector)(sender); });
    }
    void set(engine::Ref* target, std::function<void(engine::Ref*)> call);
    void clear() { set(nullptr, nullptr); }
    bool isSet() const { return bool(m_call); }
    engine::Ref* getTarget() const { return m_target.get(); }
    // Calls the target (when set) with the argument; the target stays alive
    // through the call even when the callee replaces it.
    void operator()(engine::Ref* argument) const;

private:
    engine::RefPtr<engine::Ref> m_target;
    std::function<void(engine::Ref*)> m_call;
};

class Dialog : public engine::InputLayer {
public:
    static constexpr int TAG = 65450;
    static constexpr int MASK_PRIORITY = -138;
    static constexpr int MENU_PRIORITY = -139;
    static constexpr float SLIDE_SECONDS = 1.0f;    // in and out from the top
    static constexpr float SLIDE_PERIOD = 1.0f;     // of the elastic ease
    static constexpr float SLIDE_REMOVE_AFTER = 0.8f;
    static constexpr float GROW_SECONDS = 0.2f;     // in and out at a point

    // How the dialog leaves.
    enum AppearType { APPEAR_TOP_DOWN = 0, APPEAR_FROM_POINT = 1, APPEAR_NONE = 2 };

    static Dialog* create(const std::string& title, const engine::Size& size, bool plain, bool withMask) {
        return engine::make<Dialog>(title, size, plain, false, withMask);
    }
    using engine::InputLayer::init;
    virtual bool init(const std::string& title, const engine::Size& size, bool plain, bool noCloseButton,
                      bool withMask);
    ~Dialog() override;

    void setDialogSize(const engine::Size& size);
    const engine::Size& getDialogSize() const { return m_size; }
    // The content area's size.
    void setBodySize(const engine::Size& body);
    engine::Size getBodySize() const;

    void setTitle(const std::string& text);
    void setLeftButton(engine::MenuItem* item);

    void showTopDown();
    void showFromPoint(const engine::Vec2& point);
    void setHideTransition(AppearType type) { m_hideTransition = type; }
    AppearType getHideTransition() const { return m_hideTransition; }
    // Starts leaving (see the class comment); a second call while leaving
    // does nothing.
    virtual void dismiss(engine::Ref* sender);
    bool isLeaving() const { return m_leaving; }

    template <class T>
    void setDismissTarget(T* target, void (T::*selector)(engine::Ref*)) { m_dismissTarget.set(target, selector); }
    void setDismissTarget(engine::Ref* target, std::function<void(engine::Ref*)> call) {
        m_dismissTarget.set(target, std::move(call));
    }
    // Only for a dialog with a mask: a tap on the mask dismisses the dialog
    // (with the mask's hint); false removes the mask's handler.
    void setBackgroundDismiss(bool on);
    void setMaskAlpha(float alpha);
    void setIgnoreClicksOnDialog(bool ignore) { m_ignoreClicksOnDialog = ignore; }
    bool isIgnoreClicksOnDialog() const { return m_ignoreClicksOnDialog; }
    void setProperlyCenterContentOnRetinaDevices(bool on);
    void setCentreContent(bool on) { m_centreContent = on; }

    engine::Action* runAction(engine::Action* action);

    // The dialogs' top-down motion of a centre-anchored panel: from just
    // above the window (its height above the top) to the window's centre, and
    // out to half its height above the top, each with an elastic in-out ease
    // of period 1 over 1 s.
    static void slideIn(engine::Node* panel);
    static void slideOut(engine::Node* panel);

    // The content area.
    using engine::Node::addChild;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    engine::Node* getChildByTag(int tag) const;
    const std::vector<engine::Node*>& getChildren() const;
    std::size_t getChildrenCount() const;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() override;

    // Parts, for derived dialogs and tests.
    DialogMask* getMask() const { return m_mask; }
    engine::Node* getPanel() const { return m_panel; }
    engine::Scale9Sprite* getHeader() const { return m_header; }
    engine::Scale9Sprite* getBody() const { return m_body; }
    engine::ClippingNode* getContent() const { return m_content; }
    engine::Label* getTitleLabel() const { return m_title; }
    engine::MenuItemImage* getCloseButton() const { return m_closeButton; }
    engine::MenuItem* getLeftButton() const { return m_leftButton; }
    engine::Menu* getMenu() const { return m_menu; }

protected:
    // The body picture of a dialog that is not plain.
    virtual engine::Scale9Sprite* createDialogBodySprite();
    void layout();
    float headerHeight() const;
    float titleHeight() const;
    void makeHeader(const std::string& title);
    // Adds to the dialog layer itself (not the content).
    void addOwnChild(engine::Node* child, int zOrder = 0);

    DialogMask* m_mask = nullptr;                 // retained
    engine::Node* m_panel = nullptr;              // a child
    engine::Scale9Sprite* m_header = nullptr;     // retained
    engine::Scale9Sprite* m_body = nullptr;       // a child of the panel
    engine::ClippingNode* m_content = nullptr;    // a child of the body
    engine::Label* m_title = nullptr;             // a child of the header
    engine::MenuItemImage* m_closeButton = nullptr;  // retained
    engine::MenuItem* m_leftButton = nullptr;     // retained
    engine::Menu* m_menu = nullptr;               // a child of the panel
    DialogTarget m_dismissTarget;
    bool m_hasMask = true;
    bool m_centreContent = false;
    AppearType m_hideTransition = APPEAR_TOP_DOWN;
    bool m_ignoreClicksOnDialog = false;

    engine::Size m_size;
    bool m_plain = false;
    bool m_properlyCentre = false;
    bool m_leaving = false;
};
