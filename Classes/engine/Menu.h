#pragma once
// Menus and their items.
//
// A menu is an input layer of items with its own touch priority (default
// −128, swallowing). It claims a touch only when it and all its ancestors
// are visible, the touch lies in the view of every scroll view around it,
// the overridable `isTouchClaimable` agrees, and an enabled, visible item
// holds the point. The item is activated when the touch ends on it, unless a
// scroll view around the menu scrolled during the touch.
//
// Callbacks get the item as sender. Item targets are not retained (a target
// usually owns the menu). A menu is placed at (0, 0) with anchor (0, 0) like
// any layer; items are positioned in its space.

#include <functional>
#include <string>
#include <vector>

#include "engine/InputLayer.h"

namespace engine {

using MenuCallback = std::function<void(Ref* sender)>;

template <class T>
MenuCallback menuSelector(T* target, void (T::*selector)(Ref*)) {
    return [target, selector](Ref* sender) { (target->*selector)(sender); };
}

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = {}) { return make<MenuItem>(std::move(callback)); }
    template <class T>
    static MenuItem* create(T* target, void (T::*selector)(Ref*)) { return create(menuSelector(target, selector)); }
    bool init() override { return init(MenuCallback()); }
    virtual bool init(MenuCallback callback);

    void setCallback(MenuCallback callback) { m_callback = std::move(callback); }
    template <class T>
    void setTarget(T* target, void (T::*selector)(Ref*)) { m_callback = menuSelector(target, selector); }

    // Runs the callback when the item is enabled.
    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // The item's rectangle in its parent's space.
    Rect rect() const { return boundingBox(); }

protected:
    MenuCallback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

// Shows one of three nodes: normal, selected (pressed), disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, MenuCallback callback = {}) {
        return make<MenuItemSprite>(normal, selected, disabled, std::move(callback));
    }
    template <class T>
    static MenuItemSprite* create(Node* normal, Node* selected, T* target, void (T::*selector)(Ref*)) {
        return create(normal, selected, nullptr, menuSelector(target, selector));
    }
    using MenuItem::init;
    bool init(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void replaceImage(Node*& slot, Node* image);
    void updateImages();
    Node* m_normal = nullptr;         // children of the item
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

// Pictures by file name; a missing picture makes no item.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, MenuCallback callback = {}) {
        return make<MenuItemImage>(normal, selected, std::string(), std::move(callback));
    }
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 MenuCallback callback) {
        return make<MenuItemImage>(normal, selected, disabled, std::move(callback));
    }
    template <class T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, T* target,
                                 void (T::*selector)(Ref*)) {
        return create(normal, selected, menuSelector(target, selector));
    }
    using MenuItemSprite::init;
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              MenuCallback callback);
};

class Label;

// A text item: the label's size; drawn in the disabled colour while disabled.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Label* label, MenuCallback callback = {}) {
        return make<MenuItemLabel>(label, std::move(callback));
    }
    template <class T>
    static MenuItemLabel* create(Label* label, T* target, void (T::*selector)(Ref*)) {
        return create(label, menuSelector(target, selector));
    }
    using MenuItem::init;
    bool init(Label* label, MenuCallback callback);
    Label* getLabel() const { return m_label; }
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color);
    void setEnabled(bool enabled) override;

private:
    void fit();
    Label* m_label = nullptr;  // a child
    Color3B m_enabledColor;
    Color3B m_disabledColor{126, 126, 126};
};

// Shows one of its sub-items; a tap switches to the next one first, then the
// callback runs (it reads the new index).
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, MenuCallback callback = {}) {
        return make<MenuItemToggle>(items, std::move(callback));
    }
    template <class T>
    static MenuItemToggle* create(T* target, void (T::*selector)(Ref*), const std::vector<MenuItem*>& items) {
        return create(items, menuSelector(target, selector));
    }
    using MenuItem::init;
    bool init(const std::vector<MenuItem*>& items, MenuCallback callback);

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return m_items; }
    // Shows the item at index (ignored when out of range); runs no callback.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return m_index; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    ~MenuItemToggle() override;

private:
    std::vector<MenuItem*> m_items;  // retained; the shown one is also a child
    unsigned m_index = 0;
};

class Menu : public InputLayer {
public:
    static constexpr int DEFAULT_PRIORITY = -128;

    static Menu* create() { return make<Menu>(std::vector<MenuItem*>()); }
    static Menu* create(const std::vector<MenuItem*>& items) { return make<Menu>(items); }
    template <class... I>
    static Menu* create(MenuItem* first, I*... rest) {
        return create(std::vector<MenuItem*>{first, rest...});
    }
    bool init() override { return init(std::vector<MenuItem*>()); }
    virtual bool init(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // Lays the items out in a column or a row centred on (0, 0).
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    // The enabled, visible item holding the touch, or none.
    MenuItem* itemForTouch(Touch* touch) const;
    // The extra check a derived menu may add before claiming a touch.
    virtual bool isTouchClaimable(Touch* touch) { (void)touch; return true; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

private:
    void clearTracking();
    std::vector<MenuItem*> items() const;
    bool m_enabled = true;
    RefPtr<MenuItem> m_selectedItem;
    Touch* m_touch = nullptr;  // the claimed touch, while tracking
};

}  // namespace engine
