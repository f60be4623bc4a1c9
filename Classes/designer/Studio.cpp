/*
 * Creates the scene on first use and ties it to the runtime, both as a listener and as the place
 * where the looks blocks' dialogs and speech appear. The label holds the text and the panel is
 * sized around it, so new text goes through setMessage, which measures again, while showMessage
 * only slides or places the panel. Both slides carry the same action tag, so a later call can stop
 * whichever one is in progress. Runtime events and editor calls go on to the current Designer and
 * are dropped when there is none.
 */
#include "designer/Studio.h"

#include "appui/InfoDialog.h"
#include "designer/Designer.h"
#include "designer/RuntimeDialogs.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "runtime/Runtime.h"
#include "runtime/blocks/LooksBlocks.h"
#include "util/RenderConstants.h"

namespace editor {

namespace {
Studio* s_studio = nullptr;  // retained
const int MESSAGE_ACTION_TAG = 0x5e55;

float multiplier() { return RenderConstants::getMultiplier(); }

// The looks and ask blocks' dialogs go on the studio, the stage's speech
// shows in its message panel, and typing an answer hides the play/stop control.
class StudioPresenter : public runtime::LooksPresenter {
public:
    engine::Node* getDialogParent() override { return s_studio; }
    void setMessage(const char* text) override {
        if (s_studio) s_studio->setMessage(text);
    }
    void showMessage(bool show, bool animated) override {
        if (s_studio) s_studio->showMessage(show, animated);
    }
    void showPlayStop(bool show) override {
        if (s_studio) s_studio->showPlayStop(show);
    }
};
StudioPresenter s_presenter;
engine::Size window() { return engine::Director::instance().getWinSize(); }
}  // namespace

// A null result from make is left in place, so the next call tries again. The pointer is also
// still null while init runs.
Studio* Studio::sharedInstance() {
    if (!s_studio) {
        s_studio = engine::make<Studio>();
        if (s_studio) s_studio->retain();
    }
    return s_studio;
}

void Studio::purgeSharedInstance() {
    if (!s_studio) return;
    // The designer goes first, while the message panel that setProjectEditor resets still exists.
    // The present hook stays installed after the purge, but it tests s_studio and does nothing
    // once that is null.
    s_studio->setProjectEditor(nullptr);
    runtime::setLooksPresenter(nullptr);
    s_studio->release();
    s_studio = nullptr;
}

bool Studio::init() {
    if (!engine::Scene::init()) return false;
    const float m = multiplier();
    const engine::Size w = window();
    m_soundPolicies = engine::Array::create();

    // The label is made before the panel because resizePanel measures it to find the panel's size.
    m_messageLabel = engine::Label::create("", "exo-bold.ttf", 36 * m, 0.5f * w.width, engine::TextAlignment::CENTER);
    if (!m_messageLabel) return false;
    m_messageLabel->setColor(engine::Color3B(255, 255, 255));
    m_messageLabel->setAnchorPoint(engine::Vec2(0, 0));
    m_messageLabel->setPosition(50 * m, 25 * m);

    m_messagePanel = engine::Scale9Sprite::create("ide/message.png", engine::Rect(0, 0, 55 * m, 56 * m),
                                                  engine::Rect(22 * m, 22 * m, 11 * m, 12 * m));
    if (!m_messagePanel) return false;
    m_messagePanel->addChild(m_messageLabel);
    m_messagePanel->setAnchorPoint(engine::Vec2(0.5f, 0));
    resizePanel();
    m_messagePanel->setVisible(false);
    m_messagePanel->setPosition(w.width / 2, restingY());
    addChild(m_messagePanel, MESSAGE_PANEL_Z);

    runtime::Runtime::sharedInstance()->addRuntimeListener(this);
    runtime::setLooksPresenter(&s_presenter);
    installRuntimeDialogs();
    // A dialog coming up covers the top of the screen: the message makes way.
    appui::InfoDialog::setPresentHook([] {
        if (s_studio) s_studio->showMessage(false, true);
    });
    return true;
}

Studio::~Studio() {
    // The runtime may already be gone at this point, so it is asked for only if it exists.
    if (runtime::Runtime::hasSharedInstance()) runtime::Runtime::sharedInstance()->removeRuntimeListener(this);
    if (m_projectEditor) m_projectEditor->release();
}

// The panel is anchored at its bottom centre, so these heights are for its lower edge. With a
// window 768 high and a multiplier of 1, it rests hidden at 778, just above the window. A panel 86
// high is shown at 768 - 10 - 86 = 672, which leaves 10 between its top and the window's.
float Studio::restingY() const { return window().height + 10 * multiplier(); }
float Studio::shownY() const {
    return window().height - 10 * multiplier() - m_messagePanel->getContentSize().height;
}

// The label sits at (50, 25) inside the panel, so adding twice those margins centres it. At a
// multiplier of 1, a 200 by 36 label gives a 300 by 86 panel.
void Studio::resizePanel() {
    const float m = multiplier();
    const engine::Size label = m_messageLabel->getContentSize();
    m_messagePanel->setPreferredSize(engine::Size(label.width + 100 * m, label.height + 50 * m));
}

// Passing the current designer again changes nothing, not even the message panel. Otherwise the
// panel is hidden without a slide but the text is kept, so a later showMessage(true) can bring it
// back.
void Studio::setProjectEditor(Designer* designer) {
    if (designer == m_projectEditor) return;
    if (m_projectEditor) {
        m_projectEditor->removeFromParent();
        m_projectEditor->release();
        m_projectEditor = nullptr;
    }
    if (designer) {
        designer->retain();
        m_projectEditor = designer;
        designer->setAnchorPoint(engine::Vec2(0, 0));
        designer->setPosition(0, 0);
        addChild(designer, PROJECT_EDITOR_Z);
    }
    m_messagePanel->stopActionByTag(MESSAGE_ACTION_TAG);
    m_messagePanel->setVisible(false);
    m_messagePanel->setPosition(window().width / 2, window().height + 25 * multiplier());
}

// Changes the text without showing a hidden panel; that takes showMessage. Null or empty text
// hides the panel at once, with no slide.
void Studio::setMessage(const char* text) {
    m_messagePanel->stopActionByTag(MESSAGE_ACTION_TAG);
    if (!text || !*text) {
        m_message.clear();
        m_messageLabel->setString("");
        resizePanel();
        m_messagePanel->setVisible(false);
        m_messagePanel->setPosition(window().width / 2, restingY());
        return;
    }
    m_message = text;
    m_messageLabel->setString(m_message);
    resizePanel();
    // The new text may have changed the panel's height, so a visible panel is placed again to keep
    // its gap to the top. If it was sliding out, the stop above also cancelled the final hide, and
    // it stays up with the new text.
    m_messagePanel->setPosition(window().width / 2, m_messagePanel->isVisible() ? shownY() : restingY());
}

bool Studio::isMessageShown() const { return m_messagePanel->isVisible(); }

void Studio::showMessage(bool show, bool animated) {
    const float x = window().width / 2;
    if (show) {
        // An empty label is never shown, so setMessage has to come before this call.
        if (m_messagePanel->isVisible() || m_messageLabel->getString().empty()) return;
        m_messagePanel->stopActionByTag(MESSAGE_ACTION_TAG);
        m_messagePanel->setVisible(true);
        if (animated) {
            m_messagePanel->setPosition(x, restingY());
            engine::Action* slide = engine::MoveTo::create(MESSAGE_SLIDE_SECONDS, engine::Vec2(x, shownY()));
            slide->setTag(MESSAGE_ACTION_TAG);
            m_messagePanel->runAction(slide);
        } else {
            m_messagePanel->setPosition(x, shownY());
        }
        return;
    }
    if (!m_messagePanel->isVisible()) return;
    m_messagePanel->stopActionByTag(MESSAGE_ACTION_TAG);
    if (animated) {
        // The panel stays visible until the slide ends, and Hide then runs as the last member.
        // Until that moment isMessageShown still returns true.
        engine::Action* slide = engine::Sequence::create(
            engine::MoveTo::create(MESSAGE_SLIDE_SECONDS, engine::Vec2(x, restingY())), engine::Hide::create());
        slide->setTag(MESSAGE_ACTION_TAG);
        m_messagePanel->runAction(slide);
    } else {
        m_messagePanel->setVisible(false);
        m_messagePanel->setPosition(x, restingY());
    }
}

void Studio::layout() {
    m_messagePanel->setPositionX(window().width / 2);
    m_messagePanel->setPositionY(m_messagePanel->isVisible() ? shownY() : restingY());
    if (m_projectEditor) m_projectEditor->layout();
}

void Studio::runtimeEvent(const char* event, const char* subject, const char* detail) {
    if (m_projectEditor) m_projectEditor->runtimeEvent(event, subject, detail);
}

void Studio::showPlayStop(bool show) {
    if (m_projectEditor) m_projectEditor->showPlayStop(show);
}
void Studio::showEditor(bool show) {
    if (m_projectEditor) m_projectEditor->showEditor(show);
}
void Studio::showProperties(bool show) {
    if (m_projectEditor) m_projectEditor->showProperties(show);
}

}  // namespace editor
