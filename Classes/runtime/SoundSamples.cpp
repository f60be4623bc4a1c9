/*
 * Turns drum and note numbers into paths of mp3 files among the app's assets and plays such a file
 * as a one-shot effect. The path functions answer with an empty text when a number has no file,
 * and playSample takes an empty path as silence, so their results can be passed on unchecked.
 * installSounds ties the release of the audio cache to the runtime's resets.
 */
#include "runtime/SoundSamples.h"

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "runtime/Runtime.h"
#include "runtime/RuntimeLifecycle.h"

namespace runtime {

const char* const g_pszNotes[NUM_NOTES] = {
    "", "", "", "", "", "", "", "", "", "", "", "",
    "C0", "Db0", "D0", "Eb0", "E0", "F0", "Gb0", "G0", "Ab0", "A0", "Bb0", "B0",
    "C1", "Db1", "D1", "Eb1", "E1", "F1", "Gb1", "G1", "Ab1", "A1", "Bb1", "B1",
    "C2", "Db2", "D2", "Eb2", "E2", "F2", "Gb2", "G2", "Ab2", "A2", "Bb2", "B2",
    "C3", "Db3", "D3", "Eb3", "E3", "F3", "Gb3", "G3", "Ab3", "A3", "Bb3", "B3",
    "C4", "Db4", "D4", "Eb4", "E4", "F4", "Gb4", "G4", "Ab4", "A4", "Bb4", "B4",
    "C5", "Db5", "D5", "Eb5", "E5", "F5", "Gb5", "G5", "Ab5", "A5", "Bb5", "B5",
    "C6", "Db6", "D6", "Eb6", "E6", "F6", "Gb6", "G6", "Ab6", "A6", "Bb6", "B6",
    "C7", "Db7", "D7", "Eb7", "E7", "F7", "Gb7", "G7", "Ab7", "A7", "Bb7", "B7",
    "C8", "Db8", "D8", "Eb8", "E8", "F8", "Gb8", "G8", "Ab8", "A8", "Bb8", "B8",
    "C9", "Db9", "D9", "Eb9", "E9", "F9", "Gb9", "G9", "Ab9", "A9", "Bb9", "B9",

};

const char* getNoteForId(int n) { return n >= 0 && n < NUM_NOTES ? g_pszNotes[n] : nullptr; }

std::string drumSamplePath(int drum) {
    if (drum < 27 || drum > 87) return "";
    // Drum 40 gives "drums/40.mp3", while 41 falls back to "drums/27.mp3".
    bool own = drum == 40 || drum == 43 || drum == 50 || drum == 56 || drum == 57;
    return "sounds/instruments/drums/" + std::to_string(own ? drum : 27) + ".mp3";
}

std::string noteSamplePath(int instrument, int note) {
    const char* name = getNoteForId(note);
    // Null comes from a number outside the table and the empty text from 0 to 11; null has to be
    // tested first because the second test reads through the pointer.
    if (!name || !*name) return "";
    return "sounds/instruments/" + std::to_string(instrument == 25 ? 25 : 1) + "/" + name + ".mp3";
}

unsigned playSample(const std::string& path, float volume) {
    if (path.empty()) return 0;
    engine::FileUtils& files = engine::FileUtils::instance();
    // Which notes have a sample is up to the app's assets: a note without
    // one plays nothing, and a tune of them logs it once.
    if (!files.isFileExist(path)) {
        engine::logRepeated("missing sample", "not found: %s", path.c_str());
        return 0;
    }
    return engine::Audio::get().playEffect(files.fullPathForFilename(path), false, volume);
}

namespace {

class SoundLifecycle : public RuntimeLifecycle {
public:
    void onReset() override { engine::Audio::get().releaseCache(); }
};

}  // namespace

void installSounds(Runtime& runtime) {
    // Static, so the pointer handed to the runtime stays valid after this function returns.
    static SoundLifecycle s_lifecycle;
    runtime.addLifecycle(&s_lifecycle);
}

}  // namespace runtime
