// Block functions of the category "sound".
#include "runtime/blocks/SoundBlocks.h"

#include "runtime/blocks/StepPlaceholder.h"

namespace runtime {

// Rows not built yet: each does nothing and logs "not implemented" once.
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundPlay)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundPlayUntilDone)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundStopAll)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundStopActor)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundPlayDrum)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundRest)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundPlayNote)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundSetInstrument)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundChangeVolume)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundSetVolume)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueSoundVolume)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundChangeTempo)
QUIBLY_STEP_NOT_IMPLEMENTED(blockSoundSetTempo)
QUIBLY_REPORTER_NOT_IMPLEMENTED(valueSoundTempo)

}  // namespace runtime
