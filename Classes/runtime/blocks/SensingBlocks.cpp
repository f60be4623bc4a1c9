// Block functions of the category "sensing".
#include "runtime/blocks/SensingBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_SENSING_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
