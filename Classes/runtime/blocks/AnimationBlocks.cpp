// Block functions of the category "animation".
#include "runtime/blocks/AnimationBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_ANIMATION_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
