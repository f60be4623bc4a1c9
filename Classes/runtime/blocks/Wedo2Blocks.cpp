// Block functions of the category "hardware-wedo2".
#include "runtime/blocks/Wedo2Blocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_WEDO2_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
