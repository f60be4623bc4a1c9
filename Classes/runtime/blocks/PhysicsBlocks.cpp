// Block functions of the category "physics".
#include "runtime/blocks/PhysicsBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_PHYSICS_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
