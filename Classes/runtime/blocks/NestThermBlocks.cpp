// Block functions of the category "hardware-nesttherm".
#include "runtime/blocks/NestThermBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_NEST_THERM_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
