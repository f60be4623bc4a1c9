#pragma once
// Frames of the runtime as the player runs them: through the director, with
// the runtime's stage in a running scene (visited, not painted), then the
// virtual clock moves on by one frame.

#include "runtime/HeadlessStage.h"

namespace quibly_test {

inline runtime::HeadlessStage& headlessStage() {
    // Kept for the whole test program (the director may outlive any one test).
    static auto* stage = new runtime::HeadlessStage();
    return *stage;
}

inline void runtimeFrames(int n = 1) {
    for (int i = 0; i < n; ++i) headlessStage().step(false);
}

}  // namespace quibly_test
