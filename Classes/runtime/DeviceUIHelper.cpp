#include "runtime/DeviceUIHelper.h"

#include "engine/Log.h"
#include "runtime/DeviceSeam.h"
#include "runtime/Runtime.h"
#include "runtime/RuntimeLifecycle.h"
#include "runtime/Sprite.h"
#include "runtime/Subsystems.h"

namespace runtime {

const BlockUtils gJumpingSumoHW("jumpingsumo");
const BlockUtils gMiniDroneHW("minidrone");

namespace {

// The variables that make an actor stand for a device of each kind.
const char* const KIND_VARIABLES[] = {
    "hardware_drone_id",     "hardware_sphero_id",    "hardware_ollie_id",        "hardware_hue_id",
    "hardware_nesttherm_id", "hardware_nestsmoke_id", "hardware_jumping_sumo_id", "hardware_wedo2_id",
};

bool has(const Sprite* actor, const char* variable) {
    return actor && actor->getVariables() && actor->getVariables()->hasKey(variable);
}

// The runtime asks the helper which actors hear its events and when to look
// for devices again; a full stop would stop the devices.
class Devices : public DeviceSeam, public RuntimeLifecycle {
public:
    bool wantsRuntimeEvents(Sprite* actor) override { return DeviceUIHelper().requiresRuntimeEvents(actor); }
    void updateDiscovery() override { DeviceUIHelper().updateHardwareDiscovery(); }
    void onCleanup() override { DeviceUIHelper().stopHardwareOnRuntimeCleanup(); }
};

}  // namespace

void installDevices(Runtime& runtime) {
    static Devices s_devices;
    DeviceSeam::set(&s_devices);
    runtime.addLifecycle(&s_devices);
}

bool DeviceUIHelper::hasHardware(const Sprite* actor) const {
    for (const char* variable : KIND_VARIABLES)
        if (has(actor, variable)) return true;
    return false;
}

bool DeviceUIHelper::requiresRuntimeEvents(const Sprite* actor) const {
    return has(actor, "hardware_ollie_id") || has(actor, "hardware_drone_id") || has(actor, "hardware_wedo2_id");
}

int DeviceUIHelper::getHardwareHelpId(const Sprite* actor) const {
    if (has(actor, "hardware_drone_id")) return HELP_DRONE;
    if (has(actor, "hardware_sphero_id")) return HELP_SPHERO;
    if (has(actor, "hardware_ollie_id")) return actor->getHardwareModel() == "bb8" ? HELP_BB8 : HELP_OLLIE;
    if (has(actor, "hardware_hue_id")) return HELP_HUE;
    if (has(actor, "hardware_jumping_sumo_id")) return HELP_JUMPING_SUMO;
    if (has(actor, "hardware_wedo2_id")) return HELP_WEDO2;
    return HELP_NONE;
}

BlockValue* refusedDeviceCommand(const BlockUtils& device, Script* script) {
    // Only a connected device could be driven, and this player connects none.
    if (!device.unsupported(script)) engine::log("%s: no device to drive", device.getDeviceName().c_str());
    return nullptr;
}

int DeviceUIHelper::getConnectionState(const Sprite*) const { return 0; }

int DeviceUIHelper::getBatteryLevel(const Sprite*) const { return -1; }

engine::Node* DeviceUIHelper::getPanelForDevice(const Sprite*) const { return nullptr; }

// No device is ever connected, so there is nothing to tell, shut down, find
// or stop.
void DeviceUIHelper::runtimeEvent(Sprite*, const char*, const char*, const char*) {}
void DeviceUIHelper::shutdownHardware() {}
void DeviceUIHelper::updateHardwareDiscovery() {}
void DeviceUIHelper::stopHardwareWhenStoppingProject() {}
void DeviceUIHelper::stopHardwareOnRuntimeCleanup() {}

}  // namespace runtime
