// Block functions of the category "hardware-nestsmoke".
#include "runtime/blocks/NestSmokeBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_NEST_SMOKE_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
