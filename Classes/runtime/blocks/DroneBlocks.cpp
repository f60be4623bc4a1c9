// Block functions of the category "hardware-drone".
#include "runtime/blocks/DroneBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_DRONE_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
