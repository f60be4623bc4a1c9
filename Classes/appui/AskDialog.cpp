/*
 * Builds a modal dialog that asks a question and reports the answer as a string. Both factories
 * lead to one init(), which stacks the picture, the question and then a text field or choice
 * buttons downwards from y = 0, so nearly everything sits at negative heights until layout() sizes
 * the body and shifts it in. A button or the return key enters submit(), which reports the answer
 * and then dismisses; the callback set in init() reports once more through dismissDialog().
 * Whether m_editBox exists decides if the answer is its text or m_result.
 */
#include "appui/AskDialog.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "util/ButtonRows.h"
#include "util/RenderConstants.h"
#include "widget/SystemButton.h"

namespace appui {

namespace {

const char* const FONT = "exo-bold.ttf";

float m() { return RenderConstants::getMultiplier(); }
float a() { return RenderConstants::getAssetsMultiplier(); }
float pad() { return 25 * m(); }

engine::Size window() { return engine::Director::instance().getWinSize(); }

// The centre anchor matters to init(), which computes button positions as centres. Null is passed
// on, so callers check before using the item.
SystemButton* button(const std::string& caption, AskDialog* dialog) {
    SystemButton* item = SystemButton::create(SystemButton::KIND_CONFIRM, caption, FONT,
                                              28 * RenderConstants::getFontFactor(), engine::Color3B::WHITE,
                                              engine::menuSelector(dialog, &AskDialog::submit));
    if (item) item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return item;
}

// The tag lets layout() recognise the menu, and its position (0, 0) keeps item coordinates equal
// to those of its siblings.
engine::Menu* buttonMenu() {
    engine::Menu* menu = engine::Menu::create();
    menu->setTag(AskDialog::MENU_TAG);
    menu->setTouchPriority(AskDialog::TOUCH_PRIORITY);
    menu->setPosition(0, 0);
    return menu;
}

// Smallest rectangle holding both: (0, -40) sized 100 x 40 and (120, -60) sized 50 x 60 give (0,
// -60) sized 170 x 60.
engine::Rect unite(const engine::Rect& r, const engine::Rect& s) {
    const float x0 = std::min(r.getMinX(), s.getMinX()), y0 = std::min(r.getMinY(), s.getMinY());
    const float x1 = std::max(r.getMaxX(), s.getMaxX()), y1 = std::max(r.getMaxY(), s.getMaxY());
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

AskDialog* AskDialog::createInput(engine::Texture* picture, const std::string& question) {
    return engine::make<AskDialog>(picture, question, std::vector<std::string>(), true);
}

// The flag, not the list, picks the form: an empty list of choices still gets no text field.
AskDialog* AskDialog::createChoices(engine::Texture* picture, const std::string& question,
                                    const std::vector<std::string>& choices) {
    return engine::make<AskDialog>(picture, question, choices, false);
}

// Laid out top-down from y = 0 in the content area; layout() then moves it
// all into place.
bool AskDialog::init(engine::Texture* picture, const std::string& question, const std::vector<std::string>& choices,
                     bool input) {
    // A provisional size that bounds text wrapping and button rows; layout() later replaces it
    // with one fitted to the content.
    const engine::Size win = window();
    const engine::Size size(win.width - 80 * a(), win.height - 80 * a());
    if (!Dialog::init(input ? "Prompt" : "Choices", size, false, false, true)) return false;

    engine::Size pictureSize;
    if (picture) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(picture);
        if (sprite) {
            const float limit = 100 * m();
            sprite->setAnchorPoint(engine::Vec2(0, 1));
            sprite->setPosition(0, 0);
            const engine::Size natural = sprite->getContentSize();
            // Shrinks to fit a square and never enlarges. With a limit of 100, a 200 x 400 picture
            // gets 0.5 from its width, is still 200 high, and so ends at 0.25, or 50 x 100.
            float scale = 1;
            if (natural.width > limit) scale = limit / natural.width;
            if (natural.height * scale > limit) scale = limit / natural.height;
            sprite->setScale(scale);
            pictureSize = engine::Size(natural.width * scale, natural.height * scale);
            addChild(sprite);
            m_picture = sprite;
        }
    }
    const float besidePicture = m_picture ? pictureSize.width + pad() : 0;
    m_questionLabel = engine::Label::create(question, FONT, 28 * a(), std::max(size.width - 2 * pad() - besidePicture, 1.f));
    if (!m_questionLabel) return false;
    m_questionLabel->setColor(engine::Color3B::WHITE);
    m_questionLabel->setAnchorPoint(engine::Vec2(0, 1));
    m_questionLabel->setPosition(besidePicture, 0);
    addChild(m_questionLabel);
    // The lower edge of the taller of question and picture: heights 60 and 100 give -100.
    const float top = -std::max(m_questionLabel->getContentSize().height, pictureSize.height);

    engine::Menu* menu = buttonMenu();
    if (input) {
        const engine::Size field(size.width - 2 * pad(), 50 * a());
        m_editBox = engine::EditBox::create(field, "parentgate/input.png");
        if (!m_editBox) return false;
        m_editBox->setAnchorPoint(engine::Vec2(0, 1));
        m_editBox->setPosition(0, top - 20 * m());
        m_editBox->setFont("Helvetica", 28 * a());
        m_editBox->setFontColor(engine::Color3B::BLACK);
        m_editBox->setPlaceHolder("");
        m_editBox->setInputMode(engine::EditBoxInputMode::SINGLE_LINE);
        m_editBox->setInputFlag(engine::EditBoxInputFlag::SENSITIVE);
        m_editBox->setReturnType(engine::KeyboardReturnType::DONE);
        m_editBox->setTouchPriority(TOUCH_PRIORITY);
        m_editBox->setDelegate(this);
        addChild(m_editBox);
        SystemButton* ok = button("OK", this);
        if (!ok) return false;
        // Upper edge of the button. With both multipliers 1 and top -100, the field spans -120 to
        // -170, this is -190, and a button 40 high is centred at -210.
        const float below = top - 20 * m() - field.height - 20 * m();
        ok->setPosition(field.width / 2, below - ok->getContentSize().height / 2);
        menu->addChild(ok);
    } else {
        std::vector<SystemButton*> buttons;
        std::vector<float> widths;
        for (const std::string& choice : choices) {
            SystemButton* item = button(choice, this);
            if (!item) return false;
            buttons.push_back(item);
            widths.push_back(item->getContentSize().width);
        }
        // The places are read by button index, one per width. With m = 1, top -100 and buttons 40
        // high, row 0 is centred at -150 and row 1 at -200.
        std::vector<util::ButtonPlace> places = util::layoutButtonRows(widths, size.width, pad());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const float h = buttons[i]->getContentSize().height;
            buttons[i]->setPosition(places[i].x, top - 30 * m() - float(places[i].row) * (h + 10 * m()) - h / 2);
            menu->addChild(buttons[i]);
        }
        // Gives a dismissal before any press an answer to report.
        if (!choices.empty()) m_result = choices[0];
    }
    addChild(menu);

    // Must follow the last addChild(), because it measures and moves the children present at that
    // moment.
    layout();
    // Not retained: the dialog holding itself would never go.
    setDismissTarget(nullptr, [this](engine::Ref* sender) { dismissDialog(sender); });
    // With no selector both reporting paths stay silent until the caller sets a target on the
    // finished dialog.
    setTarget(nullptr, nullptr);
    showFromPoint(engine::Vec2(win.width / 2, win.height / 2));
    return true;
}

void AskDialog::layout() {
    // The first rectangle replaces the box instead of being united with it, so the default
    // rectangle never counts as content.
    bool any = false;
    engine::Rect box;
    auto add = [&](const engine::Rect& r) {
        box = any ? unite(box, r) : r;
        any = true;
    };
    for (engine::Node* child : getChildren()) {
        if (child->getTag() == MENU_TAG) {
            // A menu's own size is the window's: its items are what shows.
            for (engine::Node* item : child->getChildren()) {
                engine::Rect r = item->boundingBox();
                r.origin = r.origin + child->getPosition();
                add(r);
            }
        } else {
            add(child->boundingBox());
        }
    }
    if (!any) return;
    setBodySize(engine::Size(box.size.width + 2 * pad(), box.size.height + 2 * pad()));
    const engine::Size content = getBodySize();
    // Brings the box's left edge to pad and its top to pad below the body's top. For a box from
    // (0, -210) to (400, 0) and pad 25, a 450 x 260 body gives a shift of (25, 235). Menu items
    // move along with their menu.
    const engine::Vec2 shift(pad() - box.getMinX(), content.height - pad() - box.getMaxY());
    for (engine::Node* child : getChildren()) child->setPosition(child->getPosition() + shift);
}

void AskDialog::setTarget(engine::Ref* target, Selector selector) {
    m_target = target;
    m_selector = std::move(selector);
}

std::string AskDialog::getResult() const { return m_editBox ? m_editBox->getText() : m_result; }

// The callback may release the dialog, or replace target and selector through setTarget(), so the
// dialog and target are held and the selector is copied before the call. The return key passes
// null, which fails the cast and leaves m_result alone.
void AskDialog::submit(engine::Ref* sender) {
    engine::RefPtr<AskDialog> self(this);
    if (m_selector) {
        if (auto* pressed = dynamic_cast<SystemButton*>(sender); pressed && !m_editBox) m_result = pressed->getCaption();
        Selector call = m_selector;
        engine::RefPtr<engine::Ref> keep(m_target.get());
        call(getResult());
    }
    dismiss(sender);
}

void AskDialog::dismissDialog(engine::Ref*) {
    if (!m_selector) return;
    Selector call = m_selector;
    engine::RefPtr<engine::Ref> keep(m_target.get());
    call(getResult());
}

void AskDialog::editBoxReturn(engine::EditBox*) { submit(nullptr); }

}  // namespace appui
