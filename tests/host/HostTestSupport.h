#pragma once
// Runs the engine's next frame, which delivers what host callbacks queued.
#include "engine/Clock.h"
#include "engine/Director.h"

namespace quibly_test {

inline void runNextFrame() {
    engine::Clock::instance().advanceFrame();
    engine::Director::instance().mainLoop();
}

}  // namespace quibly_test
