// Block functions of the category "hardware-hue".
#include "runtime/blocks/HueBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_HUE_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
