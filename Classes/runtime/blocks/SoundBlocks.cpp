// Block functions of the category "sound".
#include "runtime/blocks/SoundBlocks.h"

namespace runtime {

// The rows still TODO in the list: each does nothing and logs "not implemented" once.
QUIBLY_SOUND_ROWS(QUIBLY_PLACEHOLDER_ROW)

}  // namespace runtime
