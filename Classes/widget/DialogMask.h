#pragma once
// A full-window layer that dims what lies below and swallows touches while
// its parent is visible. With a handler it reports a tap anywhere; it can
// show the hint "Tap anywhere to continue" after 5 s and then tap by itself
// after a set number of seconds.

#include <functional>

#include "engine/InputLayer.h"

namespace engine {
class Label;
}

class DialogMask : public engine::InputLayer {
public:
    static constexpr int DEFAULT_PRIORITY = -128;
    static constexpr float HINT_DELAY = 5;  // seconds after setHandler
    static const char* const HINT_TEXT;

    using Handler = std::function<void(DialogMask*)>;

    static DialogMask* create() { return engine::make<DialogMask>(); }
    bool init() override;

    // The handler's target is not retained: it usually owns the mask.
    // An empty handler removes it (and a pending hint).
    void setHandler(Handler handler, bool showHint);
    template <class T>
    void setHandler(T* target, void (T::*selector)(engine::Ref*), bool showHint) {
        setHandler([target, selector](DialogMask* mask) { (target->*selector)(mask); }, showHint);
    }
    bool hasHandler() const { return bool(m_handler); }

    void setAlpha(float alpha) { m_alpha = alpha; }
    float getAlpha() const { return m_alpha; }
    // Components 0 to 1.
    void setColor(float red, float green, float blue, float alpha);
    engine::Color4F getMaskColor() const { return {m_red, m_green, m_blue, m_alpha}; }
    // Seconds after the hint before the mask taps by itself; 0 is off.
    void setAutoContinue(int seconds) { m_autoContinue = seconds; }
    int getAutoContinue() const { return m_autoContinue; }
    // Where the last tap that reached the handler began (window points).
    const engine::Vec2& getLastTouchStart() const { return m_lastTouchStart; }
    // The hint label once shown, else none.
    engine::Label* getHintLabel() const { return m_hint; }

    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void draw() override;

private:
    void showInfo(float dt);
    void autoContinue(float dt);
    void callHandler();

    float m_red = 0, m_green = 0, m_blue = 0, m_alpha = 0.5f;
    Handler m_handler;
    int m_autoContinue = 0;
    engine::Vec2 m_lastTouchStart;
    engine::Label* m_hint = nullptr;  // a child
};
