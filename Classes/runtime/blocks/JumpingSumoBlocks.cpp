// Block functions of the category "hardware-jumping-sumo".
#include "runtime/blocks/JumpingSumoBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_JUMPING_SUMO_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
