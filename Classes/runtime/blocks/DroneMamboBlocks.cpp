// Block functions of the category "hardware-drone-mambo".
#include "runtime/blocks/DroneMamboBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_DRONE_MAMBO_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
