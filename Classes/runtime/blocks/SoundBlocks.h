#pragma once
// Block functions of the category "sound".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "sound", in table order (see BlockRows.h).
#define QUIBLY_SOUND_ROWS(ROW) \
    ROW(TODO, blockSoundPlay, "play sound {sounds:select sound}", COMMAND) \
    ROW(TODO, blockSoundPlayUntilDone, "play sound {sounds:select sound} until done", COMMAND) \
    ROW(TODO, blockSoundStopAll, "stop all sounds", COMMAND) \
    ROW(TODO, blockSoundStopActor, "stop actor sounds", COMMAND) \
    ROW(TODO, blockSoundPlayDrum, "play drum {choice:drums} for {number:0.2} beats", COMMAND) \
    ROW(TODO, blockSoundRest, "rest for {number:0.2} beats", COMMAND) \
    ROW(TODO, blockSoundPlayNote, "play note {number:60} for {number:0.5} beats", COMMAND) \
    ROW(TODO, blockSoundSetInstrument, "set instrument to {choice:instruments}", COMMAND) \
    ROW(TODO, blockSoundChangeVolume, "change volume by {number:-10}", COMMAND) \
    ROW(TODO, blockSoundSetVolume, "set volume to {number:100}%", COMMAND) \
    ROW(TODO, valueSoundVolume, "volume", REPORTER | STACKS) \
    ROW(TODO, blockSoundChangeTempo, "change tempo by {number:20}", COMMAND) \
    ROW(TODO, blockSoundSetTempo, "set tempo to {number:60} bpm", COMMAND) \
    ROW(TODO, valueSoundTempo, "tempo", REPORTER)

namespace runtime {

QUIBLY_SOUND_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
