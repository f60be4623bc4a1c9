// Block functions of the category "hardware-sphero".
#include "runtime/blocks/SpheroBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_SPHERO_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
