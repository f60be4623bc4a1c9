/*
 * Builds a modal panel as a tree of nodes and moves it on and off the window. The layer holds the
 * mask and the panel; the panel holds the body, the header and the menu of buttons; the body holds
 * the clipped content area, to which the child methods are redirected. init must succeed before
 * the rest is used, since layout relies on the parts it makes. Changes of size or title end in
 * layout, which places everything from m_size. dismiss starts the exit motion, schedules the
 * layer's removal and calls the dismiss target.
 */
#include "widget/Dialog.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "util/RenderConstants.h"
#include "widget/DialogMask.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

void DialogTarget::set(engine::Ref* target, std::function<void(engine::Ref*)> call) {
    m_target = target;
    m_call = std::move(call);
}

// The target and the function are both held in locals because the callee may call set or clear on
// this object, which would otherwise destroy the function while it runs.
void DialogTarget::operator()(engine::Ref* argument) const {
    if (!m_call) return;
    engine::RefPtr<engine::Ref> keep(m_target.get());
    std::function<void(engine::Ref*)> call = m_call;
    call(argument);
}

namespace {

// A frame of 40·a square whose stretchable centre is 2·a square at 18·a.
engine::Scale9Sprite* bodySprite(const std::string& file) {
    // With a = 2 the frame is 80 square and stretches only between 36 and 40, so the corners keep
    // their shape as the dialog grows.
    const float a = RenderConstants::getAssetsMultiplier();
    return engine::Scale9Sprite::create(file, Rect(0, 0, 40 * a, 40 * a), Rect(18 * a, 18 * a, 2 * a, 2 * a));
}

}  // namespace

// Releases just the references the dialog took itself. Each pointer is null until its part is made
// or stored, so this also works when init stopped halfway.
Dialog::~Dialog() {
    if (m_mask) m_mask->release();
    if (m_header) m_header->release();
    if (m_closeButton) m_closeButton->release();
    if (m_leftButton) m_leftButton->release();
}

bool Dialog::init(const std::string& title, const Size& size, bool plain, bool noCloseButton, bool withMask) {
    if (!InputLayer::init()) return false;
    m_hasMask = withMask;
    m_plain = plain;
    setTouchEnabled(true);
    setTag(TAG);

    if (withMask) {
        m_mask = DialogMask::create();
        if (!m_mask) return false;
        m_mask->retain();
        m_mask->setTouchPriority(MASK_PRIORITY);
        addOwnChild(m_mask);
    }

    m_panel = Node::create();
    m_panel->setCascadeColorEnabled(true);
    m_panel->setCascadeOpacityEnabled(true);
    m_panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size win = engine::Director::instance().getWinSize();
    m_panel->setPosition(win.width / 2, win.height / 2);
    addOwnChild(m_panel);

    if (plain) {
        m_body = bodySprite("blank.png");
    } else {
        if (!noCloseButton) {
            m_closeButton = engine::MenuItemImage::create("controls/dialog-close.png", "controls/dialog-close.png",
                                                          this, &Dialog::dismiss);
            if (!m_closeButton) return false;
            m_closeButton->retain();
            if (!withMask) m_closeButton->setScale(0.5f);
        }
        m_body = createDialogBodySprite();
    }
    if (!m_body) return false;
    m_body->setAnchorPoint(Vec2(0, 0));
    m_body->setPosition(0, 0);
    m_body->setCascadeOpacityEnabled(true);
    m_panel->addChild(m_body);
    m_content = engine::ClippingNode::create();
    m_content->setCascadeOpacityEnabled(true);
    m_content->setPosition(10, 10);
    m_body->addChild(m_content);

    // The header has to exist before the first layout, because its title's height decides how much
    // room is left for the content.
    if (!plain && !title.empty()) makeHeader(title);
    setDialogSize(size);

    if (!plain) {
        m_menu = engine::Menu::create();
        m_menu->setTouchPriority(MENU_PRIORITY);
        m_menu->setPosition(0, 0);
        m_menu->setCascadeOpacityEnabled(true);
        if (m_closeButton) m_menu->addChild(m_closeButton);
        m_panel->addChild(m_menu, 2);
        layout();
    }
    return true;
}

engine::Scale9Sprite* Dialog::createDialogBodySprite() { return bodySprite("controls/dialog.png"); }

void Dialog::makeHeader(const std::string& title) {
    const float m = RenderConstants::getMultiplier();
    const float a = RenderConstants::getAssetsMultiplier();
    m_title = engine::Label::create(title, "exo-bold.ttf", m_hasMask ? 30 * a : 16 * m);
    const Rect frame = m_hasMask ? Rect(0, 0, 40 * a, 36 * a) : Rect(0, 0, 40 * m, 18 * m);
    m_header = engine::Scale9Sprite::create("controls/dialog-header.png", frame, Rect(18 * a, 20 * a, 2 * a, 2 * a));
    // Title and header are either both set or both null: layout tests only m_header before it uses
    // m_title. Without them the dialog simply has no header.
    if (!m_title || !m_header) {
        m_title = nullptr;
        m_header = nullptr;
        return;
    }
    m_header->retain();
    m_header->setAnchorPoint(Vec2(0, 1));
    m_header->setCascadeOpacityEnabled(true);
    m_title->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_header->addChild(m_title);
    m_panel->addChild(m_header, 1);
}

float Dialog::titleHeight() const { return m_title ? m_title->getContentSize().height : 0; }

float Dialog::headerHeight() const { return m_header ? m_header->getContentSize().height : 0; }

void Dialog::setDialogSize(const Size& size) {
    m_size = size;
    layout();
}

// Places the parts in panel coordinates, with the origin at the bottom left. For a masked 600 ×
// 400 dialog with m = 2 and a title 60 high, the header is 60 + 40 = 100 high, the content is 560
// × 280, and the buttons are centred on the header's middle at y = 350.
void Dialog::layout() {
    const float m = RenderConstants::getMultiplier();
    const Size& size = m_size;
    m_panel->setContentSize(size);
    m_body->setContentSize(size);
    Size content;
    if (m_header) {
        const float h = titleHeight() + (m_hasMask ? 20 * m : 12 * m);
        m_header->setContentSize(Size(size.width, h));
        m_header->setPosition(0, size.height);
        m_title->setPosition(size.width / 2, h / 2);
        content = Size(size.width - 20 * m, size.height - titleHeight() - 30 * m);
    } else {
        content = Size(size.width - 20 * m, size.height - 10 * m);
    }
    // A dialog smaller than its margins would give a negative size: a width of 30 with m = 2 comes
    // to -10 and is raised to 0.
    m_content->setContentSize(Size(std::max(content.width, 0.f), std::max(content.height, 0.f)));
    const float top = m_header ? size.height - headerHeight() / 2 : size.height;
    if (m_closeButton) {
        if (m_header) {
            m_closeButton->setPosition(size.width - m_closeButton->boundingBox().size.width / 2 - 2 * m, top);
        } else {
            m_closeButton->setPosition(size.width, size.height);
        }
    }
    if (m_leftButton) m_leftButton->setPosition(m_leftButton->boundingBox().size.width / 2 + 10 * m, top);
}

void Dialog::setBodySize(const Size& body) {
    const float m = RenderConstants::getMultiplier();
    if (m_header) {
        setDialogSize(Size(body.width + 20 * m, body.height + titleHeight() + 40 * m));
    } else {
        setDialogSize(Size(body.width + 20 * m, body.height + 20 * m));
    }
}

Size Dialog::getBodySize() const { return m_content->getContentSize(); }

// A dialog made without a title gets its header here, unless it is plain. An empty text given to
// an existing header clears the label but keeps the header. The layout follows because the title's
// height may have changed.
void Dialog::setTitle(const std::string& text) {
    if (m_title) {
        m_title->setString(text);
    } else if (!m_plain && !text.empty()) {
        makeHeader(text);
    }
    layout();
}

void Dialog::setLeftButton(engine::MenuItem* item) {
    // Setting the same item again must stop here, or the release below could destroy the item that
    // is about to be added back.
    if (item == m_leftButton) return;
    if (m_leftButton) {
        m_leftButton->removeFromParent();
        m_leftButton->release();
    }
    m_leftButton = item;
    if (item) {
        item->retain();
        // A plain dialog has no menu from init, so the first left button makes one.
        if (!m_menu) {
            m_menu = engine::Menu::create();
            m_menu->setTouchPriority(MENU_PRIORITY);
            m_menu->setPosition(0, 0);
            m_panel->addChild(m_menu, 2);
        }
        m_menu->addChild(item);
    }
    layout();
}

void Dialog::setProperlyCenterContentOnRetinaDevices(bool on) {
    m_properlyCentre = on;
    // layout leaves 20·m of width around the content. With m = 2 that is 40, so an inset of 20
    // centres the content, while the fixed 10 leaves 10 on the left and 30 on the right.
    const float inset = on ? 10 * RenderConstants::getMultiplier() : 10;
    m_content->setPosition(inset, inset);
}

void Dialog::slideIn(Node* panel) {
    const Size win = engine::Director::instance().getWinSize();
    panel->stopAllActions();
    panel->setPosition(win.width / 2, win.height + panel->getContentSize().height);
    panel->runAction(engine::EaseElasticInOut::create(
        engine::MoveTo::create(SLIDE_SECONDS, Vec2(win.width / 2, win.height / 2)), SLIDE_PERIOD));
}

// In a window 768 high a panel 300 high ends with its centre at 918, so its lower edge just
// reaches the window's top. Earlier actions are stopped so that two motions don't compete for the
// position.
void Dialog::slideOut(Node* panel) {
    const Size win = engine::Director::instance().getWinSize();
    panel->stopAllActions();
    panel->runAction(engine::EaseElasticInOut::create(
        engine::MoveTo::create(SLIDE_SECONDS, Vec2(win.width / 2, win.height + panel->getContentSize().height / 2)),
        SLIDE_PERIOD));
}

void Dialog::showTopDown() {
    m_hideTransition = APPEAR_TOP_DOWN;
    slideIn(m_panel);
}

// Only scale and opacity are animated, so the panel stays centred on the point. It also sets the
// exit motion, so a different setHideTransition has to come after this call.
void Dialog::showFromPoint(const Vec2& point) {
    m_hideTransition = APPEAR_FROM_POINT;
    m_panel->stopAllActions();
    m_panel->setPosition(point);
    m_panel->setScale(0.01f);
    m_panel->setOpacity(0);
    m_panel->runAction(
        engine::Spawn::create(engine::FadeIn::create(GROW_SECONDS), engine::ScaleTo::create(GROW_SECONDS, 1)));
}

void Dialog::dismiss(engine::Ref* sender) {
    if (m_leaving) return;
    // A tap on the mask that began inside the panel's rectangle is ignored. This comes before
    // m_leaving is set, so a later call can still dismiss the dialog. Other senders, such as the
    // close button, aren't affected.
    if (m_ignoreClicksOnDialog && m_mask && sender == m_mask) {
        const Vec2 p = m_panel->convertToNodeSpace(m_mask->getLastTouchStart());
        if (Rect(0, 0, m_size.width, m_size.height).containsPoint(p)) return;
    }
    m_leaving = true;
    if (m_menu) m_menu->setEnabled(false);
    float removeAfter = GROW_SECONDS;
    switch (m_hideTransition) {
        case APPEAR_FROM_POINT:
            m_panel->stopAllActions();
            m_panel->runAction(engine::Spawn::create(engine::FadeOut::create(GROW_SECONDS),
                                                     engine::ScaleTo::create(GROW_SECONDS, 0.01f)));
            break;
        // The panel stays as it is until the layer is removed after GROW_SECONDS.
        case APPEAR_NONE:
            break;
        case APPEAR_TOP_DOWN:
            slideOut(m_panel);
            // The layer goes after 0.8 s, before the 1 s slide has run its full time.
            removeAfter = SLIDE_REMOVE_AFTER;
            break;
    }
    // The qualified call runs this on the layer. The dialog's own runAction would run it on the
    // panel, and RemoveSelf would then take away the panel and leave the layer and mask in place.
    Node::runAction(engine::Sequence::create(engine::DelayTime::create(removeAfter), engine::RemoveSelf::create()));
    // The target is called at once, before the exit motion ends. As m_leaving is already set, a
    // target that calls dismiss again returns immediately.
    m_dismissTarget(this);
}

void Dialog::setBackgroundDismiss(bool on) {
    if (!m_mask) return;
    if (on) {
        m_mask->setHandler(this, &Dialog::dismiss, true);
    } else {
        m_mask->setHandler(DialogMask::Handler(), false);
    }
}

void Dialog::setMaskAlpha(float alpha) {
    if (m_mask) m_mask->setAlpha(alpha);
}

engine::Action* Dialog::runAction(engine::Action* action) { return m_panel->runAction(action); }

void Dialog::addOwnChild(Node* child, int zOrder) { Node::addChild(child, zOrder, child->getTag()); }

void Dialog::addChild(Node* child, int zOrder, int tag) {
    // Before init has made the content area, children belong to the layer.
    if (!m_content) return Node::addChild(child, zOrder, tag);
    m_content->addChild(child, zOrder, tag);
}

Node* Dialog::getChildByTag(int tag) const { return m_content->getChildByTag(tag); }

const std::vector<Node*>& Dialog::getChildren() const { return m_content->getChildren(); }

std::size_t Dialog::getChildrenCount() const { return m_content->getChildrenCount(); }

void Dialog::removeChild(Node* child, bool cleanup) {
    // The mask and the panel are children of the layer, not of the content, so their removal has
    // to go to the base class.
    if (child && child->getParent() == this) return Node::removeChild(child, cleanup);
    m_content->removeChild(child, cleanup);
}

void Dialog::removeChildByTag(int tag, bool cleanup) { m_content->removeChildByTag(tag, cleanup); }

// Clears the content only; the mask, panel, header and buttons stay.
void Dialog::removeAllChildren() { m_content->removeAllChildren(); }
