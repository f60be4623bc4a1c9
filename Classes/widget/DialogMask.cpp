/*
 * Draws a coloured rectangle over the window and turns a tap, or a timeout, into a call of one
 * handler. setHandler starts the chain of timers: showInfo shows the hint, then may schedule
 * autoContinue, which calls the handler just as touchEnded does.
 */
#include "widget/DialogMask.h"

#include "engine/Director.h"
#include "engine/DrawPrimitives.h"
#include "engine/Label.h"
#include "engine/Touch.h"
#include "util/RenderConstants.h"

const char* const DialogMask::HINT_TEXT = "Tap anywhere to continue";

bool DialogMask::init() {
    if (!InputLayer::init()) return false;
    setTouchPriority(DEFAULT_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void DialogMask::setColor(float red, float green, float blue, float alpha) {
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_alpha = alpha;
}

void DialogMask::setHandler(Handler handler, bool showHint) {
    m_handler = std::move(handler);
    // Timers of the previous handler must not fire for the new one, so both are cancelled even
    // when the new handler is empty.
    unschedule(&DialogMask::showInfo);
    unschedule(&DialogMask::autoContinue);
    if (m_handler && showHint) scheduleOnce(&DialogMask::showInfo, HINT_DELAY);
}

bool DialogMask::touchBegan(engine::Touch*) {
    // A hidden owner lets the touch through to what lies below.
    return getParent() && isVisibleInTree(getParent());
}

void DialogMask::touchEnded(engine::Touch* touch) {
    if (!m_handler) return;
    // Stored before the call because the handler may ask where the tap began, as Dialog::dismiss
    // does.
    m_lastTouchStart = touch->getStartLocation();
    callHandler();
}

void DialogMask::callHandler() {
    // The handler may remove the mask or replace itself.
    engine::RefPtr<DialogMask> keep(this);
    Handler handler = m_handler;
    handler(this);
}

void DialogMask::showInfo(float) {
    // Replaces whatever colour and alpha were set before with half-transparent black.
    setColor(0, 0, 0, 0.5f);
    if (!m_hint) {
        const bool hd = RenderConstants::m_bIsHD;
        m_hint = engine::Label::create(HINT_TEXT, "exo-bold.ttf", hd ? 60.f : 30.f);
        if (m_hint) {
            m_hint->setAnchorPoint(engine::Vec2(0.5f, 0));
            m_hint->setPosition(getContentSize().width / 2, hd ? 40.f : 20.f);
            addChild(m_hint);
        }
    }
    // The wait counts from the hint: a value of 3 calls the handler 8 s after setHandler. Without
    // a hint it never starts.
    if (m_autoContinue > 0) scheduleOnce(&DialogMask::autoContinue, m_autoContinue);
}

void DialogMask::autoContinue(float) {
    if (m_handler) callHandler();
}

void DialogMask::draw() {
    if (m_alpha <= 0) return;
    const engine::Size win = engine::Director::instance().getWinSize();
    engine::DrawPrimitives::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(win.width, win.height),
                                          engine::Color4F(m_red, m_green, m_blue, m_alpha));
}
