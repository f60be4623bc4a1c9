/*
 * Keeps a layer's input switches and mirrors them into the global dispatchers while the layer
 * runs. The setters store the new value first and touch a dispatcher only if isRunning();
 * otherwise onEnter picks the value up later. onExit undoes the registrations for the switches
 * that are on.
 */
#include "engine/InputLayer.h"

namespace engine {

bool InputLayer::init() { return Layer::init(); }

void InputLayer::registerWithTouchDispatcher() {
    TouchDispatcher::instance().addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

void InputLayer::unregisterTouches() { TouchDispatcher::instance().removeDelegate(this); }

void InputLayer::setTouchEnabled(bool on) {
    if (on == m_touchEnabled) return;
    m_touchEnabled = on;
    if (!isRunning()) return;
    if (on) registerWithTouchDispatcher();
    else unregisterTouches();
}

void InputLayer::setTouchPriority(int priority) {
    if (priority == m_touchPriority) return;
    m_touchPriority = priority;
    // Changes the existing registration in place, unlike the swallow setting below.
    if (m_touchEnabled && isRunning()) TouchDispatcher::instance().setPriority(priority, this);
}

void InputLayer::setSwallowsTouches(bool swallows) {
    if (swallows == m_swallowsTouches) return;
    m_swallowsTouches = swallows;
    if (m_touchEnabled && isRunning()) {
        // The swallow flag is handed over only at registration, so the layer is removed and added
        // again.
        unregisterTouches();
        registerWithTouchDispatcher();
    }
}

void InputLayer::setAccelerometerEnabled(bool on) {
    if (on == m_accelerometerEnabled) return;
    m_accelerometerEnabled = on;
    if (!isRunning()) return;
    Accelerometer& acc = Accelerometer::instance();
    if (on) acc.setDelegate(this);
    else if (acc.getDelegate() == this) acc.setDelegate(nullptr);
}

void InputLayer::setKeypadEnabled(bool on) {
    if (on == m_keypadEnabled) return;
    m_keypadEnabled = on;
    if (!isRunning()) return;
    if (on) KeypadDispatcher::instance().addDelegate(this);
    else KeypadDispatcher::instance().removeDelegate(this);
}

void InputLayer::onEnter() {
    // Registration comes before Layer::onEnter(), which keeps this layer ahead of its children in
    // registration order.
    if (m_touchEnabled) registerWithTouchDispatcher();
    if (m_accelerometerEnabled) Accelerometer::instance().setDelegate(this);
    if (m_keypadEnabled) KeypadDispatcher::instance().addDelegate(this);
    Layer::onEnter();
}

void InputLayer::onExit() {
    if (m_touchEnabled) unregisterTouches();
    if (m_accelerometerEnabled && Accelerometer::instance().getDelegate() == this)
        Accelerometer::instance().setDelegate(nullptr);
    if (m_keypadEnabled) KeypadDispatcher::instance().removeDelegate(this);
    Layer::onExit();
}

bool InputLayer::touchBegan(Touch*) { return false; }

void InputLayer::didAccelerate(const Acceleration&) {}

}  // namespace engine
