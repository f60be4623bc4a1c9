// Block functions of the category "hardware-drone-swing".
#include "runtime/blocks/DroneSwingBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_DRONE_SWING_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
