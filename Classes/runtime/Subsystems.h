#pragma once
// The start-up of the subsystems that plug into the runtime: their
// lifecycles, their entries in the frame's phases, their seams. Each install
// function lives in its subsystem's own files; startSubsystems calls them
// once, in this order, when the runtime is made.

namespace runtime {

class Runtime;

// The engine's program slot runs the runtime's frame while the runtime's
// stage is in the running scene (Subsystems.cpp).
void installProgramSlot(Runtime& runtime);
// The engine's texture caches go with every reset (Stage.cpp).
void installStageCaches(Runtime& runtime);
// The open question is forgotten at a reset and a full stop (AskPrompt.cpp).
void installAskPrompt(Runtime& runtime);
// Which actors stand for devices, and the devices' stop at a full stop
// (DeviceUIHelper.cpp).
void installDevices(Runtime& runtime);
// The physics world: its step and collision hats in the frame, a fresh world
// at every reset, its watchers, the display objects' seam (PhysicsInstall.cpp).
void installPhysics(Runtime& runtime);
// What the motion, looks and volume watchers show when all are refreshed
// (WatcherRefreshers.cpp).
void installWatcherRefreshers(Runtime& runtime);
// The audio's decoded sounds and journal go with every reset (SoundSamples.cpp).
void installSounds(Runtime& runtime);

void startSubsystems(Runtime& runtime);

}  // namespace runtime
