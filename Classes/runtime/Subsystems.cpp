/*
 * Plugs the subsystems into a runtime in a fixed order, with the program slot first.
 */
#include "runtime/Subsystems.h"

#include "engine/Director.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"

namespace runtime {

void installProgramSlot(Runtime& runtime) {
    Runtime* rt = &runtime;
    engine::Director::instance().setFrameSlot(engine::FramePhase::PROGRAM, [rt](float) {
        // The slot keeps a bare pointer, so it is compared with the shared instance before
        // anything is read through it.
        if (!Runtime::hasSharedInstance() || Runtime::sharedInstance() != rt) return;
        Stage* stage = rt->getStage();
        if (stage && stage->isRunning() && stage->isUpdating()) rt->runner();
    });
}

void startSubsystems(Runtime& runtime) {
    installProgramSlot(runtime);
    installStageCaches(runtime);
    installAskPrompt(runtime);
    installDevices(runtime);
    installPhysics(runtime);
    installWatcherRefreshers(runtime);
    installSounds(runtime);
}

}  // namespace runtime
