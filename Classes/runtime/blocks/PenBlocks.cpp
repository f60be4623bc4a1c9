// Block functions of the category "pen".
#include "runtime/blocks/PenBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_PEN_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
