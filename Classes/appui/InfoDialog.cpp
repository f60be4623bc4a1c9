/*
 * Turns an array of item dictionaries into stacked rows inside a scroll view on a panel, slides
 * the panel in, and runs a target when the user leaves. The markup, confirm and plain forms all
 * build such an array and hand it to show(engine::Array*), which measures and places everything.
 * init() has to succeed first, as show() uses the panel, content view and close button made there.
 * Each way out passes through leave(), which m_leaving admits once, and after a delay finish()
 * calls the target, opens a pressed link and removes the dialog. The project path source and
 * present hook are shared by all dialogs.
 */
#include "appui/InfoDialog.h"

#include <algorithm>

#include "appui/InfoDialogMarkup.h"
#include "data/CppUtil.h"
#include "engine/Actions.h"
#include "engine/Array.h"
#include "engine/Boxed.h"
#include "engine/Dictionary.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "runtime/Runtime.h"
#include "util/RenderConstants.h"
#include "widget/DialogMask.h"
#include "widget/SystemButton.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace appui {

namespace {

// A function-local static is built on first use, so a source can be set at any point, even during
// static initialisation.
std::function<std::string()>& projectPathSource() {
    static std::function<std::string()> source;
    return source;
}

std::function<void()>& presentHook() {
    static std::function<void()> hook;
    return hook;
}

const char* const FONT = "exo-bold.ttf";

// A missing key and a value that is not a string both give nullopt, while an empty string stays a
// present value.
std::optional<std::string> textMember(engine::Dictionary* item, const char* key) {
    if (auto* s = dynamic_cast<engine::String*>(item->objectForKey(key))) return s->getString();
    return std::nullopt;
}

// The text members of an item record, for the shared classification.
InfoItem readItem(engine::Dictionary* item) {
    InfoItem out;
    out.text = textMember(item, "text");
    out.title = textMember(item, "title");
    out.heading = textMember(item, "heading");
    out.indent = textMember(item, "indent");
    out.linktext = textMember(item, "linktext");
    out.link = textMember(item, "link");
    out.yes = textMember(item, "yes");
    out.no = textMember(item, "no");
    // Only presence counts: even a Bool holding false marks the item as a confirm row.
    out.confirm = item->objectForKey("confirm") != nullptr;
    return out;
}

// Absent members get no key, so readItem() finds them absent again. The yes, no and confirm
// members are not carried over.
engine::Dictionary* toDictionary(const InfoItem& item) {
    engine::Dictionary* dict = engine::Dictionary::create();
    const auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value) dict->setObject(engine::String::create(*value), key);
    };
    put("text", item.text);
    put("title", item.title);
    put("heading", item.heading);
    put("indent", item.indent);
    put("linktext", item.linktext);
    put("link", item.link);
    if (item.image) {
        if (Node* picture = InfoDialog::loadPicture(*item.image)) {
            dict->setObject(picture, "image");
        } else {
            // A picture that cannot be loaded is logged and left out, and the item keeps its text
            // members.
            engine::log("dialog picture not found: %s", item.image->c_str());
        }
    }
    return dict;
}

// Appends to the given array and returns that same array; a new one is made only when none is
// passed.
engine::Array* toArray(const std::vector<InfoItem>& items, engine::Array* into = nullptr) {
    engine::Array* array = into ? into : engine::Array::create();
    for (const InfoItem& item : items) array->addObject(toDictionary(item));
    return array;
}

// The wrap width is clamped because a caption beside a wide picture can be left with less than
// nothing: 830 - 900 becomes 0. The top-left anchor makes the label's y its upper edge.
engine::Label* makeLabel(const std::string& text, float size, float wrap) {
    engine::Label* label = engine::Label::create(text, FONT, size, std::max(wrap, 0.f));
    if (!label) return nullptr;
    label->setColor(engine::Color3B::WHITE);
    label->setAnchorPoint(Vec2(0, 1));
    return label;
}

// Content size leaves out the node's scale, so layout uses these: 200 wide at scale 0.5 counts as
// 100.
float widthOf(const Node* node) { return node->getContentSize().width * node->getScaleX(); }
float heightOf(const Node* node) { return node->getContentSize().height * node->getScaleY(); }

}  // namespace

void InfoDialog::setProjectPathSource(std::function<std::string()> source) { projectPathSource() = std::move(source); }

void InfoDialog::setPresentHook(std::function<void()> hook) { presentHook() = std::move(hook); }

// Balances the retains in init(). A pointer is still null when init() stopped before creating that
// part, hence the checks. The two menus are not retained here and so not released.
InfoDialog::~InfoDialog() {
    if (m_mask) m_mask->release();
    if (m_panel) m_panel->release();
    if (m_content) m_content->release();
    if (m_closeButton) m_closeButton->release();
}

bool InfoDialog::init(int backgroundType, int confirmButtonType) {
    if (!InputLayer::init()) return false;
    const float m = RenderConstants::getMultiplier();
    const float a = RenderConstants::getAssetsMultiplier();
    setTouchEnabled(true);
    setTag(TAG);

    m_mask = DialogMask::create();
    if (!m_mask) return false;
    m_mask->retain();
    m_mask->setTouchPriority(TOUCH_PRIORITY);
    addChild(m_mask);

    m_confirmButtonType = confirmButtonType;
    // The default for the array and markup forms, which setPadding() can change before show();
    // showConfirm() and showPlain() overwrite it.
    m_padding = 50 * m;

    if (backgroundType == BACKGROUND_PARENTGATE) {
        // The last rectangle is the part that stretches. With a = 1 it is a single unit starting
        // 25 in, leaving borders of 25 and 26 that keep their shape.
        m_panel = engine::Scale9Sprite::create("parentgate/dialog.png", Rect(0, 0, 52 * a, 52 * a),
                                               Rect(25 * a, 25 * a, 1, 1));
    } else {
        m_panel = engine::Scale9Sprite::create("controls/dialog.png", Rect(0, 0, 40 * a, 40 * a),
                                               Rect(18 * a, 18 * a, 2 * a, 2 * a));
    }
    if (!m_panel) return false;
    m_panel->retain();
    m_panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The width is final, but the height only stands in until show() knows the content.
    m_panel->setContentSize(Size(950 * m, 50 * m));
    const Size win = engine::Director::instance().getWinSize();
    // With the centre anchor the lower edge is half a panel height above the window, so the new
    // panel starts out of sight.
    m_panel->setPosition(win.width / 2, win.height + m_panel->getContentSize().height);
    addChild(m_panel);

    m_content = engine::ScrollView::create(Size(850 * m, 50 * m));
    if (!m_content) return false;
    m_content->retain();
    m_content->setAnchorPoint(Vec2(0, 0));
    m_content->setDirection(engine::ScrollView::Direction::VERTICAL);
    m_content->setTouchPriority(TOUCH_PRIORITY);
    m_panel->addChild(m_content);

    m_closeButton = engine::MenuItemImage::create("controls/dialog-close.png", "controls/dialog-close.png", this,
                                                  &InfoDialog::dismiss);
    if (!m_closeButton) return false;
    m_closeButton->retain();
    m_closeMenu = engine::Menu::create(m_closeButton);
    m_closeMenu->setTouchPriority(TOUCH_PRIORITY);
    m_closeMenu->setPosition(0, 0);
    m_panel->addChild(m_closeMenu, 1);
    return true;
}

// show() reads these flags while laying out, so they must be set before it. centreLink also
// affects the yes/no pair: when centrePair is off, it chooses between a centred pair and one at
// the right edge.
void InfoDialog::setButtonConfiguration(bool centreLink, bool naturalWidths, bool centrePair, bool anchorBottom) {
    m_centreLink = centreLink;
    m_naturalWidths = naturalWidths;
    m_centrePair = centrePair;
    m_anchorBottom = anchorBottom;
}

void InfoDialog::setMaskAlpha(float alpha) { m_mask->setAlpha(alpha); }

// The name is checked before either lookup, since it becomes part of a path. The log capture lasts
// to the end of the method, so a miss in the project folder is quiet as well.
Node* InfoDialog::loadPicture(const std::string& name) {
    if (!InfoDialogMarkup::isSafePictureName(name)) return nullptr;
    engine::ScopedLogCapture quiet;  // a miss in the resources is expected
    if (Node* picture = engine::Sprite::create(name)) return picture;
    std::string folder =
        projectPathSource() ? projectPathSource()() : runtime::Runtime::sharedInstance()->getProjectPath();
    if (folder.empty()) return nullptr;
    // Adds the separator only when it is lacking: "/p/game" and "/p/game/" both lead to
    // "/p/game/assets/cat.png" for "cat.png".
    if (folder.back() != '/') folder += '/';
    return engine::Sprite::create(folder + "assets/" + name);
}

engine::Dictionary* InfoDialog::makeItem(const std::string& key, const std::string& value) {
    engine::Dictionary* item = engine::Dictionary::create();
    item->setObject(engine::String::create(value), key);
    return item;
}

engine::Array* InfoDialog::getLines(const std::string& text, engine::Array* array) {
    return toArray(InfoDialogMarkup::lines(text), array);
}

void InfoDialog::show(const std::string& markup) {
    std::vector<InfoItem> items = InfoDialogMarkup::parse(markup);
    if (items.empty()) {
        // Removal may release the last reference to the dialog, so nothing may touch a member
        // after it; the other early exits return at once for the same reason.
        removeFromParent();
        return;
    }
    show(toArray(items));
}

void InfoDialog::showConfirm(const std::string& message, const std::string& yesText, const std::string& noText) {
    if (message.empty()) {
        removeFromParent();
        return;
    }
    engine::Dictionary* confirm = engine::Dictionary::create();
    confirm->setObject(engine::Bool::create(true), "confirm");
    confirm->setObject(engine::String::create(yesText), "yes");
    confirm->setObject(engine::String::create(noText), "no");
    engine::Array* items = engine::Array::create();
    items->addObject(makeItem("text", message));
    items->addObject(confirm);
    // Has to be set before show(), which derives the row width from it: 850·m less twice 10·m
    // leaves 830·m.
    m_padding = 10 * RenderConstants::getMultiplier();
    show(items);
}

void InfoDialog::showPlain(const std::string& imageName, const std::string& message, const std::string& linkText,
                           const std::string& link) {
    if (imageName.empty() && message.empty()) {
        removeFromParent();
        return;
    }
    // Message and picture share one dictionary so that they can form a single row with the text as
    // caption. A picture that fails to load is just left out.
    engine::Dictionary* first = engine::Dictionary::create();
    if (!message.empty()) first->setObject(engine::String::create(message), "text");
    if (!imageName.empty()) {
        if (Node* picture = loadPicture(imageName)) first->setObject(picture, "image");
    }
    engine::Array* items = engine::Array::create();
    items->addObject(first);
    if (!linkText.empty()) {
        // The address is stored beside its caption in one item, so the button made from it can
        // carry it. Without an address the button still leaves through the accept target.
        engine::Dictionary* second = makeItem("linktext", linkText);
        if (!link.empty()) second->setObject(engine::String::create(link), "link");
        items->addObject(second);
    }
    m_padding = 10 * RenderConstants::getMultiplier();
    show(items);
}

// Works in two passes: it first builds and measures all rows relative to their own tops, then
// places them. Heights count upwards from the bottom of the content, so no final y is known before
// the total height is.
void InfoDialog::show(engine::Array* items) {
    if (!items || items->count() == 0) {
        removeFromParent();
        return;
    }
    const float m = RenderConstants::getMultiplier();
    const float h = RenderConstants::getFontFactor();
    const float w = 850 * m - 2 * m_padding;
    const float rowGap = 32 * m;

    // 1. A fresh container with the buttons' menu.
    Node* container = m_content->getContainer();
    // This also removes the menu of an earlier call, which is why m_contentMenu is pointed at a
    // new one right after.
    container->removeAllChildren();
    m_contentMenu = engine::Menu::create();
    m_contentMenu->setTouchPriority(TOUCH_PRIORITY);
    m_contentMenu->setPosition(0, 0);
    container->addChild(m_contentMenu, 1);

    // 2. One row per item: its nodes, placed relative to the row's top
    // (y = 0 there, negative below), and its height.
    struct Placed {
        Node* node;
        Vec2 position;  // x in the content; y from the row's top
        bool inMenu;
    };
    struct Row {
        std::vector<Placed> nodes;
        float height = 0;
        float gap = 0;  // below the row, except after the last one
    };
    std::vector<Row> rows;
    bool rightMargin = false, bottomMargin = false;
    const std::size_t n = items->count();
    for (std::size_t index = 0; index < n; ++index) {
        auto* dict = dynamic_cast<engine::Dictionary*>(items->objectAt(index));
        if (!dict) continue;
        const InfoItem item = readItem(dict);
        Node* code = dynamic_cast<Node*>(dict->objectForKey("code"));
        // A "code" node takes precedence, and "image" is then not looked at.
        Node* image = code ? nullptr : dynamic_cast<Node*>(dict->objectForKey("image"));
        Node* picture = code ? code : image;
        if (picture && picture->getParent()) picture = nullptr;  // already shown elsewhere
        Row row;
        row.gap = rowGap;
        const auto place = [&](Node* node, float x, float y, bool inMenu = false) {
            row.nodes.push_back(Placed{node, Vec2(x, y), inMenu});
        };
        // A case that breaks out before placing a node leaves the row empty, and an empty row is
        // dropped below, so a failed button or label costs neither height nor gap.
        switch (classifyInfoItem(item, picture != nullptr)) {
            case InfoItemKind::LINK: {
                auto* button = SystemButton::create(SystemButton::KIND_CONFIRM, *item.linktext, FONT, 28 * h,
                                                    engine::Color3B::WHITE,
                                                    engine::menuSelector(this, &InfoDialog::buttonPress));
                if (!button) break;
                // The address travels on the button itself, and buttonPress() reads it back from
                // there.
                if (item.link) button->setUserObject(engine::String::create(*item.link));
                const float bw = widthOf(button), bh = heightOf(button);
                float x = w / 2;
                if (!m_centreLink) {
                    x = w - bw / 2;
                    rightMargin = true;
                }
                // Both branches fill the span from 0 down to -bh; only the anchor differs. For a
                // height of 40 the y is -40 at the bottom edge or -20 at the centre. The centred
                // form also asks for the bottom margin.
                if (m_anchorBottom) {
                    button->setAnchorPoint(Vec2(0.5f, 0));
                    place(button, x, -bh, true);
                } else {
                    bottomMargin = true;
                    place(button, x, -bh / 2, true);
                }
                row.height = bh;
                break;
            }
            case InfoItemKind::CONFIRM: {
                auto* yes = SystemButton::create(SystemButton::KIND_CONFIRM, item.yes.value_or("Yes"), FONT, 28 * h,
                                                 engine::Color3B::WHITE,
                                                 engine::menuSelector(this, &InfoDialog::accept));
                auto* no = SystemButton::create(SystemButton::KIND_CANCEL, item.no.value_or("No"), FONT, 28 * h,
                                                engine::Color3B::WHITE,
                                                engine::menuSelector(this, &InfoDialog::cancel));
                if (!yes || !no) break;
                // Both buttons take the wider one's width, so 90 and 140 become 140 and 140. This
                // has to come before the widths are measured for placing.
                if (!m_naturalWidths) {
                    const float wide = std::max(yes->getContentSize().width, no->getContentSize().width);
                    yes->setWidth(wide);
                    no->setWidth(wide);
                }
                // One value serves as the scale and, times m, as the gap: at 0.8 the buttons
                // shrink to 80% with 0.8·m between them. Turning this on therefore calls for a
                // spacing that also suits as a scale.
                if (m_relativeButtonScaling) {
                    yes->setScale(m_yesNoSpacing);
                    no->setScale(m_yesNoSpacing);
                }
                const float wy = widthOf(yes), wn = widthOf(no);
                const float spacing = m * m_yesNoSpacing;
                const float total = wy + wn + spacing;
                float yesX, noX;
                // Yes on the left, centred as a pair. With w = 830, widths 100 and 80 and spacing
                // 10, the pair starts at 320, putting yes at 370 and no at 470.
                if (m_centrePair) {
                    yesX = w / 2 - total / 2 + wy / 2;
                    noX = w / 2 - total / 2 + wy + spacing + wn / 2;
                } else if (m_centreLink) {
                    // Also centred, but with no on the left: the same numbers give no at 360 and
                    // yes at 460.
                    noX = w / 2 - total / 2 + wn / 2;
                    yesX = w / 2 - total / 2 + wn + spacing + wy / 2;
                } else {
                    // Yes ends at the right edge with no to its left: the same numbers give 780
                    // and 680.
                    yesX = w - wy / 2;
                    noX = w - wy - spacing - wn / 2;
                    rightMargin = true;
                }
                for (SystemButton* button : {yes, no}) {
                    const float bh = heightOf(button);
                    const float x = button == yes ? yesX : noX;
                    if (m_anchorBottom) {
                        button->setAnchorPoint(Vec2(0.5f, 0));
                        place(button, x, -bh, true);
                    } else {
                        place(button, x, -bh / 2, true);
                    }
                }
                if (!m_anchorBottom) bottomMargin = true;
                row.height = heightOf(yes);
                break;
            }
            case InfoItemKind::PICTURE_WITH_CAPTION: {
                picture->setAnchorPoint(Vec2(0, 1));
                // Only an "image" node is rescaled; a "code" node keeps its own scale. The
                // caption's x depends on the scaled width, so this comes first.
                if (image) image->setScale(RenderConstants::m_bIsHD ? 1.f : 0.5f);
                const float captionX = widthOf(picture) + 16 * m;
                engine::Label* caption = makeLabel(*infoItemCaption(item), 26 * h, w - captionX);
                place(picture, 0, 0);
                if (caption) place(caption, captionX, 0);
                row.height = std::max(heightOf(picture), caption ? heightOf(caption) : 0.f);
                break;
            }
            case InfoItemKind::PICTURE: {
                // Shrinks a picture that is too wide and leaves smaller ones alone. The new scale
                // replaces the old one, so it is computed from the unscaled width: 1000 in 830
                // gives 0.83.
                if (widthOf(picture) > w) picture->setScale(w / picture->getContentSize().width);
                const float ph = heightOf(picture);
                if (code) {
                    picture->setAnchorPoint(Vec2(0, 0));
                    place(picture, 0, -ph);
                } else {
                    picture->setAnchorPoint(Vec2(0.5f, 1));
                    place(picture, w / 2, 0);
                }
                row.height = ph;
                break;
            }
            case InfoItemKind::TITLE:
            case InfoItemKind::HEADING:
            case InfoItemKind::INDENT:
            case InfoItemKind::TEXT: {
                const InfoItemKind kind = classifyInfoItem(item, false);
                float size = 26 * h, x = 0, wrap = w - 16 * m;
                // Titles come to 46.8·h and headings to 31.2·h against 26·h for plain text.
                if (kind == InfoItemKind::TITLE) size = 26 * h * 1.8f;
                if (kind == InfoItemKind::HEADING) size = 26 * h * 1.2f;
                // The wrap width shrinks by as much as the text moves right, so long lines still
                // end within w. The gap below is half the usual one, which keeps runs of indented
                // lines together.
                if (kind == InfoItemKind::INDENT) {
                    x = 40 * m;
                    wrap = w - 40 * m;
                }
                engine::Label* label = makeLabel(*infoItemCaption(item), size, wrap);
                if (!label) break;
                place(label, x, 0);
                row.height = heightOf(label);
                row.gap = kind == InfoItemKind::INDENT ? 16 * m : rowGap;
                break;
            }
            case InfoItemKind::NOTHING:
                break;
        }
        if (!row.nodes.empty()) rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        removeFromParent();
        return;
    }
    // Without this the content would end in an empty gap below its last row.
    rows.back().gap = 0;

    // 3. The content's height and whether it scrolls.
    float contentHeight = 0;
    // Rows of 40 and 60 with a gap of 32 make 132. The minimum is applied before the scroll test,
    // so a short text still gets a view 50·m high.
    for (const Row& row : rows) contentHeight += row.height + row.gap;
    contentHeight = std::max(contentHeight, MIN_CONTENT_HEIGHT * m);
    m_contentHeight = contentHeight;
    // With m = 1, a content height of 900 scrolls in a view of 650, while exactly 650 is shown
    // whole without scrolling.
    m_scrolling = contentHeight > MAX_SHOWN_HEIGHT * m;
    m_shownHeight = m_scrolling ? MAX_SHOWN_HEIGHT * m : contentHeight;
    m_content->setScrollEnabled(m_scrolling);

    // 4. Content and view sizes; scrolled to the top.
    const float right = rightMargin ? 24 * m : 0;
    const float bottom = bottomMargin ? 24 * m : 0;
    const float viewWidth = 850 * m - 2 * m_padding + right;
    m_content->setViewSize(Size(viewWidth, m_shownHeight + bottom));
    m_content->setContentSize(Size(viewWidth, contentHeight + bottom));

    // 6. Rows from the top of the content down.
    float top = contentHeight + bottom;
    for (const Row& row : rows) {
        for (const Placed& placed : row.nodes) {
            placed.node->setPosition(placed.position.x, top + placed.position.y);
            // Buttons have to sit in the menu to receive presses. The menu is at (0, 0), so their
            // coordinates match those of the container's other nodes.
            if (placed.inMenu) {
                m_contentMenu->addChild(placed.node);
            } else {
                container->addChild(placed.node);
            }
        }
        top -= row.height + row.gap;
    }
    m_content->scrollToTop();

    // 5. The panel around it, the close button in its top-right corner.
    const float panelWidth = m_panel->getContentSize().width;
    // Shown height, padding above and below, and room for the close button: 132 + 20 + 40 = 192.
    // The view is then centred, margins included, leaving 30 above and below when there is no
    // bottom margin.
    const float panelHeight = m_shownHeight + 2 * m_padding + heightOf(m_closeButton);
    m_panel->setContentSize(Size(panelWidth, panelHeight));
    m_content->setPosition((panelWidth - viewWidth) / 2, (panelHeight - (m_shownHeight + bottom)) / 2);
    m_closeButton->setPosition(panelWidth - widthOf(m_closeButton) / 2, panelHeight - heightOf(m_closeButton) / 2);

    present();
}

void InfoDialog::present() {
    // 7. Slides in from above the window.
    Dialog::slideIn(m_panel);
    // 8. The studio's message panel makes way.
    if (presentHook()) presentHook()();
}

void InfoDialog::dismiss(engine::Ref*) { leave(m_dismissTarget, false); }

void InfoDialog::accept(engine::Ref*) { leave(m_acceptTarget, false); }

void InfoDialog::cancel(engine::Ref*) { leave(m_cancelTarget, false); }

// The check comes before m_url is written, so another press during the slide cannot change the
// address that finish() will open.
void InfoDialog::buttonPress(engine::Ref* sender) {
    if (m_leaving) return;
    if (auto* button = dynamic_cast<Node*>(sender)) {
        if (auto* link = dynamic_cast<engine::String*>(button->getUserObject())) m_url = link->getString();
    }
    leave(m_acceptTarget, true);
}

// The flag admits only the first way out, and disabling both menus stops further presses while the
// panel slides. The target runs after LEAVE_DELAY, not at the press.
void InfoDialog::leave(const DialogTarget& target, bool openUrl) {
    if (m_leaving) return;
    m_leaving = true;
    m_closeMenu->setEnabled(false);
    if (m_contentMenu) m_contentMenu->setEnabled(false);
    Dialog::slideOut(m_panel);
    // Points at the dialog's own member, which is read only when finish() runs, so a target set
    // during the delay is the one called.
    const DialogTarget* which = &target;
    Node::runAction(engine::Sequence::create(engine::DelayTime::create(LEAVE_DELAY),
                                             engine::CallFunc::create([this, which, openUrl] { finish(which, openUrl); })));
}

// The target runs first, while the dialog is still in its parent and getUrl() already holds the
// pressed link. The link opens next, and removal comes last. A link button without an address
// leaves m_url empty and opens nothing.
void InfoDialog::finish(const DialogTarget* target, bool openUrl) {
    // The target may drop the last other reference to the dialog.
    engine::RefPtr<InfoDialog> keep(this);
    (*target)(this);
    if (openUrl && !m_url.empty()) data::CppUtil::openURL(m_url);
    removeFromParent();
}

}  // namespace appui
