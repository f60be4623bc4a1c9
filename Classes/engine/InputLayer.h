#pragma once
// A layer that takes input: touches (one at a time, with a priority and
// swallowing), the accelerometer and the back and menu keys.
//
// The layer registers when it enters the running scene and unregisters when
// it leaves; switching input on or off, or changing the priority, while it
// runs re-registers it. It registers before its children enter, so at equal
// priority the children (registered later) are served first.

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace engine {

class InputLayer : public Layer, public TouchDelegate, public AccelerometerDelegate, public KeypadDelegate {
public:
    static InputLayer* create() { return make<InputLayer>(); }
    bool init() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    // Called on entry when touches are on; override to register differently.
    virtual void registerWithTouchDispatcher();

    void setAccelerometerEnabled(bool on);
    bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    void onEnter() override;
    void onExit() override;

    // Defaults: claim nothing, ignore readings and keys.
    bool touchBegan(Touch* touch) override;
    void didAccelerate(const Acceleration& reading) override;

protected:
    void unregisterTouches();

    bool m_touchEnabled = false;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
    bool m_accelerometerEnabled = false;
    bool m_keypadEnabled = false;
};

}  // namespace engine
