/*
 * Ties each sound block's text and kind to its function, and declares the functions from that same
 * list. The braces in a text stand in the order in which the functions read args. For the note
 * block 60 is args[0] and 0.5 is args[1], which at tempo 60 lasts 0.5 * 60 / 60 = 0.5 seconds.
 */
#pragma once
// Block functions of the category "sound".

#include "runtime/blocks/BlockRows.h"

// The rows of the category "sound", in table order (see BlockRows.h).
#define QUIBLY_SOUND_ROWS(ROW) \
    ROW(BUILT, blockSoundPlay, "play sound {sounds:select sound}", COMMAND) \
    ROW(BUILT, blockSoundPlayUntilDone, "play sound {sounds:select sound} until done", COMMAND) \
    ROW(BUILT, blockSoundStopAll, "stop all sounds", COMMAND) \
    ROW(BUILT, blockSoundStopActor, "stop actor sounds", COMMAND) \
    ROW(BUILT, blockSoundPlayDrum, "play drum {choice:drums} for {number:0.2} beats", COMMAND) \
    ROW(BUILT, blockSoundRest, "rest for {number:0.2} beats", COMMAND) \
    ROW(BUILT, blockSoundPlayNote, "play note {number:60} for {number:0.5} beats", COMMAND) \
    ROW(BUILT, blockSoundSetInstrument, "set instrument to {choice:instruments}", COMMAND) \
    ROW(BUILT, blockSoundChangeVolume, "change volume by {number:-10}", COMMAND) \
    ROW(BUILT, blockSoundSetVolume, "set volume to {number:100}%", COMMAND) \
    ROW(BUILT, valueSoundVolume, "volume", REPORTER | STACKS) \
    ROW(BUILT, blockSoundChangeTempo, "change tempo by {number:20}", COMMAND) \
    ROW(BUILT, blockSoundSetTempo, "set tempo to {number:60} bpm", COMMAND) \
    ROW(BUILT, valueSoundTempo, "tempo", REPORTER)

namespace runtime {

// SoundBlocks.cpp needs these declarations early: its watcher helpers name valueSoundVolume and
// valueSoundTempo before defining them.
QUIBLY_SOUND_ROWS(QUIBLY_DECLARE_ROW)

}  // namespace runtime
