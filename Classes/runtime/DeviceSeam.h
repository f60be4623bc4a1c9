#pragma once
// What the runtime asks of the device layer (toy robots, drones, smart-home
// devices): which actors want run-time events, and a fresh look for devices
// after a level change. Stopping devices at a full stop is its lifecycle's
// onCleanup.

#include "runtime/Seam.h"

namespace runtime {

class Sprite;

class DeviceSeam : public Seam<DeviceSeam> {
public:
    virtual bool wantsRuntimeEvents(Sprite* actor) { (void)actor; return false; }
    virtual void updateDiscovery() {}
};

}  // namespace runtime
