// Sound blocks, run from the hand-written project sound/tune on the virtual
// clock with the silent audio backend: notes, drums and rests wait their
// beats at the actor's tempo and play the app's samples; instruments,
// tempo and volume are clamped; every effect starts at its actor's volume;
// "play until done" waits as long as the file lasts, WAV and MP3 alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "runtime/AppResources.h"
#include "runtime/BlockProjectTest.h"
#include "runtime/Sound.h"
#include "runtime/SoundSamples.h"
#include "runtime/Sprite.h"

using namespace runtime;

namespace {

class SoundTest : public quibly_test::BlockProjectTest {
protected:
    void SetUp() override {
        resources = std::make_unique<quibly_test::ScopedAppResources>();
        engine::Audio::setBackend(nullptr);
        audio = engine::Audio::silent();
        load("sound/tune");
        a = actor("A");
        b = actor("B");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    void TearDown() override {
        BlockProjectTest::TearDown();
        resources.reset();
    }
    // Frames stepped until the line is printed: 0 when it already is.
    int framesUntilPrinted(const std::string& line, int limit = 300) {
        for (int n = 0; n <= limit; ++n) {
            if (printed(line) > 0) return n;
            frames(1);
        }
        return limit + 1;
    }
    // The journal's effects since the last call, as "file volume" (the file
    // from "sounds/instruments/" on, or the project's file name).
    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> played;
        for (const std::string& line : audio->journal()) {
            if (line.rfind("playEffect ", 0) != 0) continue;
            std::string path = line.substr(11, line.find(" loop=") - 11);
            std::size_t at = path.find("sounds/instruments/");
            path = at != std::string::npos ? path.substr(at + 19) : path.substr(path.rfind('/') + 1);
            played.push_back(path + " " + line.substr(line.find("volume=") + 7));
        }
        audio->clearJournal();
        return played;
    }
    double number(const char* name) { return var(name)->getDouble(); }

    std::unique_ptr<quibly_test::ScopedAppResources> resources;  // the note and drum samples
    engine::SilentAudio* audio = nullptr;
    Sprite* a = nullptr;
    Sprite* b = nullptr;
};

TEST_F(SoundTest, NotesDrumsAndRestsWaitTheirBeatsAtTheTempo) {
    struct BeatCase {
        const char* message;
        const char* done;
        int tempo;
        double beats;
        int frames;
    };
    const BeatCase cases[] = {
        {"rest", "rested", 60, 0.5, 30},   {"rest", "rested", 120, 0.5, 15}, {"rest", "rested", 60, 0.2, 12},
        {"note", "noted", 60, 0.5, 30},    {"note", "noted", 120, 0.5, 15},  {"drum", "drummed", 60, 0.5, 30},
        {"drum", "drummed", 120, 0.5, 15}, {"note", "noted", 60, 0, 0},      {"rest", "rested", 60, -1, 0},
        {"rest", "rested", 60, 0, 0},      {"rest", "rested", 60, std::numeric_limits<double>::infinity(), 0},
        {"rest", "rested", 60, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const BeatCase& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " of " + std::to_string(c.beats) + " at " + std::to_string(c.tempo));
        setNumber("n", c.tempo);
        send("tempo");
        setNumber("beats", c.beats);
        log->clear();
        send(c.message);
        EXPECT_EQ(framesUntilPrinted(c.done), c.frames);
    }
    // The note's sample is cut where its beats end.
    setNumber("n", 60);
    send("tempo");
    setNumber("beats", 0.5);
    audio->clearJournal();
    send("note");
    ASSERT_EQ(audio->journal().size(), 1u);
    const std::string& started = audio->journal().front();
    std::string id = started.substr(started.find(" id=") + 4);
    id = id.substr(0, id.find(' '));
    frames(29);
    EXPECT_EQ(audio->journal().size(), 1u);
    frames(1);
    EXPECT_EQ(audio->journal().back(), "stopEffect " + id);
}

TEST_F(SoundTest, NotesAndDrumsPlayTheAppsSamples) {
    struct SampleCase {
        const char* message;
        int instrument;
        int number;            // the note or the drum
        const char* sample;    // what plays, empty for nothing
    };
    const SampleCase cases[] = {
        {"note", 1, 60, "1/C4.mp3"},    {"note", 25, 60, "25/C4.mp3"}, {"note", 3, 60, "1/C4.mp3"},
        {"note", 1, 69, "1/A4.mp3"},    {"note", 25, 96, "25/C7.mp3"}, {"note", 1, 5, ""},
        {"note", 1, 200, ""},           {"note", 1, -1, ""},           {"note", 1, 20, ""},  // Ab0: no sample
        {"drum", 1, 40, "drums/40.mp3"}, {"drum", 1, 57, "drums/57.mp3"}, {"drum", 1, 41, "drums/27.mp3"},
        {"drum", 1, 87, "drums/27.mp3"}, {"drum", 1, 20, ""},          {"drum", 1, 88, ""},
    };
    setNumber("beats", 0.1);
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.number) + " on instrument " +
                     std::to_string(c.instrument));
        setNumber("n", c.instrument);
        send("instrument");
        setNumber(c.message[0] == 'n' ? "note" : "drum", c.number);
        effectsPlayed();
        log->clear();
        send(c.message);
        std::vector<std::string> want;
        if (*c.sample) want.push_back(std::string(c.sample) + " 1");
        EXPECT_EQ(effectsPlayed(), want);
        EXPECT_EQ(framesUntilPrinted(c.message[0] == 'n' ? "noted" : "drummed"), 6);  // waits without a sample too
    }
}

TEST_F(SoundTest, InstrumentTempoAndVolumeStayInTheirRanges) {
    const std::pair<int, int> instruments[] = {{1, 1}, {128, 128}, {0, 128}, {129, 1}, {-1, 127},
                                               {257, 1}, {INT_MIN, 128}, {INT_MAX, 127}};
    for (const auto& i : instruments) {
        setNumber("n", i.first);
        send("instrument");
        EXPECT_EQ(a->getInstrument(), i.second) << i.first;
    }
    struct RangeCase {
        const char* message;
        double n;
        int tempo, volume;  // afterwards
    };
    // From tempo 60 and volume 100; sums are made in 64 bits before the clamp.
    const RangeCase cases[] = {
        {"change tempo", 20, 80, 100},       {"change tempo", INT_MAX, INT_MAX, 100}, {"change tempo", INT_MIN, 1, 100},
        {"tempo", -5, 1, 100},                {"tempo", 1e12, INT_MAX, 100},           {"change volume", -10, 60, 90},
        {"change volume", INT_MAX, 60, 100}, {"change volume", INT_MIN, 60, 0},       {"volume", 150, 60, 100},
        {"volume", -3, 60, 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.n));
        a->setTempo(60);
        a->setVolume(100);
        setNumber("n", c.n);
        send(c.message);
        send("report");
        EXPECT_EQ(number("tempo"), c.tempo);
        EXPECT_EQ(number("vol"), c.volume);
        // The watcher of what the block changed shows the new value.
        bool tempo = std::string(c.message).find("tempo") != std::string::npos;
        EXPECT_EQ(watched(tempo ? "tempo" : "volume"), std::to_string(tempo ? c.tempo : c.volume));
    }
    // An actor without sounds changes its volume too.
    setNumber("n", -30);
    send("B change volume");
    send("B report");
    EXPECT_EQ(b->getVolume(), 70);
    EXPECT_EQ(number("vol"), 70);
}

TEST_F(SoundTest, EveryEffectStartsAtItsActorsVolume) {
    setNumber("beats", 0.1);
    setNumber("n", 25);
    send("B volume");
    setNumber("n", 0);
    send("volume");
    effectsPlayed();
    send("note");
    send("B note");
    setText("sound", "beep");
    send("play");
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"1/C4.mp3 0", "1/C4.mp3 0.25", "beep.wav 0"}));
    // One actor's volume is no one else's, and the mute stays the player's.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1);
    Runtime::setMute(true);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0);
    setNumber("n", 100);
    send("volume");
    send("play");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"beep.wav 1"});
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0);
    Runtime::setMute(false);
}

TEST_F(SoundTest, PlayUntilDoneWaitsAsLongAsTheFileLasts) {
    // beep.wav 0.5 s, song.mp3 1.071 s (41 MPEG frames of 576 samples at 22
    // kHz), a missing file no time (the script's next turn in the same frame
    // goes on); the stage's chime.wav 0.25 s.
    // A text that names no sound is read as a number: 0 is the last, gone.
    const std::pair<const char*, int> sounds[] = {{"beep", 30}, {"song", 65}, {"gone", 0}, {"2", 65}, {"nothing", 0}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.first);
        setText("sound", s.first);
        log->clear();
        send("play until done");
        EXPECT_EQ(framesUntilPrinted("played"), s.second);
    }
    log->clear();
    send("stage play until done");
    EXPECT_EQ(framesUntilPrinted("stage played"), 15);

    // A sound waited for is not started again by "play".
    log->clear();
    setText("sound", "beep");
    send("play until done");
    effectsPlayed();
    send("play");
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(framesUntilPrinted("played"), 29);
}

TEST_F(SoundTest, StopAllSoundsSilencesEveryActorAndTheStage) {
    log->clear();
    send("stage play until done");
    setText("sound", "song");
    send("play until done");
    setNumber("beats", 2);
    send("note");
    send("stop all sounds");  // the waiting scripts' next turns, in the same frame, see it
    EXPECT_EQ(printed("stage played"), 1);
    EXPECT_EQ(printed("played"), 1);
    std::vector<std::string> journal = audio->journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "stopAllEffects"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "stopMusic"), journal.end());

    // An actor's own stop leaves the stage's sound.
    log->clear();
    send("stage play until done");
    send("play until done");
    send("stop actor sounds");
    EXPECT_EQ(printed("played"), 1);
    EXPECT_EQ(printed("stage played"), 0);
    EXPECT_EQ(framesUntilPrinted("stage played"), 13);  // 15 frames after it began
}

// The sample project's tune: six piano and three guitar notes over six
// beats of two drums and a crash, every sample one the app has.
TEST_F(SoundTest, TheDancePartySamplePlaysItsTuneWithDrums) {
    ASSERT_TRUE(project_test::loadFolder(quibly_test::sourceDir() + "/samples/dance-party"));
    audio->clearJournal();
    log->clear();
    rt()->startScripts();
    frames(300);
    std::map<std::string, int> played;
    for (const std::string& effect : effectsPlayed()) ++played[effect.substr(0, effect.find('/'))];
    EXPECT_EQ(played, (std::map<std::string, int>{{"1", 6}, {"25", 3}, {"drums", 13}}));
    EXPECT_FALSE(log->contains("not found: sounds/"));
    EXPECT_EQ(rt()->getSpriteByName("Kiki")->getText(), "Ta-da!");
    EXPECT_FALSE(rt()->hasAnimations());
}

}  // namespace
