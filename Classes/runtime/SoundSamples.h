#pragma once
// The app's note and drum samples that the sound blocks play (made by
// tools/sounds/make_samples.py under "sounds/instruments/"), the note names,
// and the sound subsystem's part in the runtime's life.

#include <string>

namespace runtime {

class Runtime;

// Note names by number: 12 is "C0", 60 "C4", 69 "A4", 131 "B9"; 0 to 11 are
// the empty text.
constexpr int NUM_NOTES = 132;
extern const char* const g_pszNotes[NUM_NOTES];
// None outside 0 … 131.
const char* getNoteForId(int n);

// "sounds/instruments/drums/N.mp3": drums 40, 43, 50, 56 and 57 have their
// own, every other drum of 27 … 87 plays 27's; empty outside that range.
std::string drumSamplePath(int drum);
// "sounds/instruments/F/NAME.mp3", F being 25 for instrument 25 and 1 for
// any other; empty for a note without a name.
std::string noteSamplePath(int instrument, int note);
// Plays a sample once as an effect at the volume (0..1): its effect id, 0
// when there is no such file (logged once per run).
unsigned playSample(const std::string& path, float volume);

// The engine's audio forgets what it kept of the last project's files at
// every reset.
void installSounds(Runtime& runtime);

}  // namespace runtime
