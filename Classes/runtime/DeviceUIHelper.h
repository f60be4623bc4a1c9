#pragma once
// What the runtime and the actors ask about devices (toy robots, drones,
// smart-home devices). This player connects to none: an actor stands for a
// device only by its variables ("hardware_<kind>_id"), which the answers are
// read from; every device operation does nothing.
//
// The helper has no state; callers make one whenever they need it.

#include "runtime/BlockUtils.h"

namespace engine {
class Node;
}

namespace runtime {

class Runtime;
class Sprite;

class DeviceUIHelper {
public:
    // The help pages of the device kinds.
    enum HelpId {
        HELP_NONE = -1,
        HELP_DRONE = 0,
        HELP_SPHERO = 1,
        HELP_OLLIE = 2,
        HELP_HUE = 3,
        HELP_BB8 = 4,
        HELP_JUMPING_SUMO = 5,
        HELP_WEDO2 = 6,
    };

    // Any of the eight kind variables.
    bool hasHardware(const Sprite* actor) const;
    // Robots and drones that would follow the project's start and stop.
    bool requiresRuntimeEvents(const Sprite* actor) const;
    int getHardwareHelpId(const Sprite* actor) const;
    // 0: not connected (connected is 2).
    int getConnectionState(const Sprite* actor) const;
    // -1: unknown.
    int getBatteryLevel(const Sprite* actor) const;
    engine::Node* getPanelForDevice(const Sprite* actor) const;

    void runtimeEvent(Sprite* actor, const char* event, const char* subject, const char* detail);
    void shutdownHardware();
    void updateHardwareDiscovery();
    void stopHardwareWhenStoppingProject();
    void stopHardwareOnRuntimeCleanup();
};

// One per device kind; their unsupported() ends every block of the kind.
extern const BlockUtils gJumpingSumoHW;
extern const BlockUtils gMiniDroneHW;

// A device command's step: it asks the kind's helper, which refuses every
// device here, and is done.
BlockValue* refusedDeviceCommand(const BlockUtils& device, Script* script);

}  // namespace runtime
