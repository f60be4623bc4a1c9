/*
 * Builds tappable items and the menu layer that tracks a touch over them. A claimed touch marks
 * one item as selected, moves that mark as the finger slides, and on release unselects the item
 * and activates it, unless a surrounding scroll view scrolled meanwhile. The items turn selected
 * and enabled state into looks by switching pictures, recolouring a label or passing the state to
 * sub-items. Hit testing uses an item's bounding box, so its content size is also its touch area.
 */
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace engine {

// --- items --------------------------------------------------------------------

bool MenuItem::init(MenuCallback callback) {
    m_callback = std::move(callback);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may remove the item (or its menu): keep it alive for the call.
    RefPtr<MenuItem> self(this);
    // A copy, because the callback may call setCallback on this item and so replace the function
    // that is running.
    MenuCallback callback = m_callback;
    callback(this);
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    if (!normal || !MenuItem::init(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// slot refers to one of the three picture members. The old picture is removed with cleanup, and
// the new one is held by the child list, not by the slot. updateImages then hides it unless it
// suits the present state.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        addChild(image);
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
    }
    updateImages();
}

// The normal picture alone sets the item's size, and with it the touch area. Setting null keeps
// the former size.
void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image);
    if (m_normal) setContentSize(m_normal->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(m_selectedImage, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(m_disabled, image); }

// Falls back to the normal picture where a special one is missing: a disabled item without a
// disabled picture shows the normal one, even while pressed.
void MenuItemSprite::updateImages() {
    Node* shown = m_normal;
    if (!m_enabled && m_disabled) shown = m_disabled;
    else if (m_enabled && m_selected && m_selectedImage) shown = m_selectedImage;
    for (Node* n : {m_normal, m_selectedImage, m_disabled})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// An empty name leaves out the selected or disabled picture. A null normal sprite makes the init
// fail.
bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         MenuCallback callback) {
    Sprite* n = Sprite::create(normal);
    Sprite* s = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return MenuItemSprite::init(n, s, d, std::move(callback));
}

bool MenuItemLabel::init(Label* label, MenuCallback callback) {
    if (!label || !MenuItem::init(std::move(callback))) return false;
    m_label = label;
    m_enabledColor = label->getColor();
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 0);
    addChild(label);
    fit();
    return true;
}

void MenuItemLabel::fit() { setContentSize(m_label->getContentSize()); }

void MenuItemLabel::setString(const std::string& text) {
    m_label->setString(text);
    fit();
}

// While the item is enabled the colour is just stored; setEnabled(false) applies it later.
void MenuItemLabel::setDisabledColor(const Color3B& color) {
    m_disabledColor = color;
    if (!m_enabled) m_label->setColor(color);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // A second disable must stop here, or the disabled colour would be saved as the enabled one.
    if (enabled == m_enabled) return;
    // Read at this moment, so a colour given to the label since init comes back on enabling.
    if (!enabled) m_enabledColor = m_label->getColor();
    MenuItem::setEnabled(enabled);
    m_label->setColor(enabled ? m_enabledColor : m_disabledColor);
}

bool MenuItemToggle::init(const std::vector<MenuItem*>& items, MenuCallback callback) {
    if (!MenuItem::init(std::move(callback))) return false;
    for (MenuItem* item : items) addSubItem(item);
    setSelectedIndex(0);
    return true;
}

MenuItemToggle::~MenuItemToggle() {
    // Gives back the references from addSubItem. The shown item has a second one as a child, which
    // Node's destructor releases.
    for (MenuItem* item : m_items) item->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    // Hidden sub-items have no parent, so this reference keeps them alive between turns.
    item->retain();
    m_items.push_back(item);
    if (m_items.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const { return m_index < m_items.size() ? m_items[m_index] : nullptr; }

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= m_items.size()) return;
    if (MenuItem* old = getSelectedItem()) {
        // No cleanup: the item's timers and actions are paused, not removed, and go on when it is
        // shown again. The parent test covers the first call, when no item is attached yet.
        if (old->getParent() == this) removeChild(old, false);
    }
    m_index = index;
    MenuItem* item = m_items[index];
    addChild(item);
    Size size = item->getContentSize();
    setContentSize(size);
    // Items are anchored at their centre by default, so one of 80 by 40 goes to (40, 20) and fills
    // the toggle exactly.
    item->setPosition(size.width / 2, size.height / 2);
}

// The index wraps: with three items, 2 leads to (2 + 1) % 3 = 0. A toggle without items still runs
// its callback.
void MenuItemToggle::activate() {
    if (!m_enabled) return;
    // The next item first, so that the callback reads the new index.
    if (!m_items.empty()) setSelectedIndex((m_index + 1) % m_items.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden ones too, so that a later switch shows an item in the right state.
    for (MenuItem* item : m_items) item->setEnabled(enabled);
}

// --- menu ---------------------------------------------------------------------

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!InputLayer::init()) return false;
    setTouchPriority(DEFAULT_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    for (MenuItem* item : items)
        if (item) addChild(item);
    return true;
}

// Children that are not menu items are skipped, so they take part in neither layout nor touches.
std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    for (Node* child : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child)) out.push_back(item);
    return out;
}

void Menu::alignItemsVertically(float padding) {
    std::vector<MenuItem*> list = items();
    // Starting at minus one padding cancels the gap added after the last item. Heights 40 and 20
    // with padding 5 give 65, so y starts at 32.5 and the centres land at 12.5 and -22.5.
    float height = -padding;
    for (MenuItem* item : list) height += item->getContentSize().height * item->getScaleY() + padding;
    float y = height / 2;
    for (MenuItem* item : list) {
        float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    std::vector<MenuItem*> list = items();
    float width = -padding;
    for (MenuItem* item : list) width += item->getContentSize().width * item->getScaleX() + padding;
    // Runs from left to right: widths 30 and 50 with padding 5 make 85, which puts the centres at
    // -27.5 and 17.5.
    float x = -width / 2;
    for (MenuItem* item : list) {
        float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    // Topmost first: the children are kept in drawing order.
    std::vector<MenuItem*> list = items();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        MenuItem* item = *it;
        if (item->isVisible() && item->isEnabled() && item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused while the first is tracked.
    if (m_touch || !m_enabled || !isVisibleInTree(this)) return false;
    // Items scrolled out of a scroll view's view cannot be tapped.
    for (const Node* n = getParent(); n; n = n->getParent())
        if (auto* scroll = dynamic_cast<const ScrollView*>(n))
            if (!scroll->isInView(touch->getLocation())) return false;
    if (!isTouchClaimable(touch)) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_touch = touch;
    m_selectedItem = item;
    item->selected();
    return true;
}

// The selection follows the finger to whichever item is under it, or to none. Releasing outside
// the items therefore activates nothing.
void Menu::touchMoved(Touch* touch) {
    if (touch != m_touch) return;
    MenuItem* item = itemForTouch(touch);
    if (item == m_selectedItem.get()) return;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = item;
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (touch != m_touch) return;
    // Keeps the item alive past clearTracking, which drops the menu's own reference.
    RefPtr<MenuItem> item = m_selectedItem;
    bool scrolled = false;
    for (const Node* n = getParent(); n; n = n->getParent())
        if (auto* scroll = dynamic_cast<const ScrollView*>(n)) scrolled |= scroll->didScrollDuring(touch);
    clearTracking();
    if (!item) return;
    item->unselected();
    // Comes last, after the tracking is cleared: the callback may remove this menu, so no member
    // is used afterwards.
    if (!scrolled) item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    if (touch != m_touch) return;
    if (m_selectedItem) m_selectedItem->unselected();
    clearTracking();
}

void Menu::clearTracking() {
    m_touch = nullptr;
    m_selectedItem.reset();
}

void Menu::onExit() {
    // A menu that leaves during a touch may not get its end. Without this reset, m_touch would
    // stay set and touchBegan would refuse later touches.
    if (m_selectedItem) m_selectedItem->unselected();
    clearTracking();
    InputLayer::onExit();
}

}  // namespace engine
