#pragma once
// Block functions of the category "sound".

#include "runtime/StepTable.h"

namespace runtime {

BlockValue* blockSoundPlay(Script* script, const StepArgs& args);
BlockValue* blockSoundPlayUntilDone(Script* script, const StepArgs& args);
BlockValue* blockSoundStopAll(Script* script, const StepArgs& args);
BlockValue* blockSoundStopActor(Script* script, const StepArgs& args);
BlockValue* blockSoundPlayDrum(Script* script, const StepArgs& args);
BlockValue* blockSoundRest(Script* script, const StepArgs& args);
BlockValue* blockSoundPlayNote(Script* script, const StepArgs& args);
BlockValue* blockSoundSetInstrument(Script* script, const StepArgs& args);
BlockValue* blockSoundChangeVolume(Script* script, const StepArgs& args);
BlockValue* blockSoundSetVolume(Script* script, const StepArgs& args);
BlockValue* valueSoundVolume(Script* script, const StepArgs& args);
BlockValue* blockSoundChangeTempo(Script* script, const StepArgs& args);
BlockValue* blockSoundSetTempo(Script* script, const StepArgs& args);
BlockValue* valueSoundTempo(Script* script, const StepArgs& args);

}  // namespace runtime
