// The SDL2_mixer backend under SDL's dummy audio driver: the driver consumes
// samples in real time, so a short sound really comes to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "engine/Core.h"
#include "engine/SdlAudio.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

void put16(std::string& s, uint16_t v) { s += char(v & 0xff); s += char(v >> 8); }
void put32(std::string& s, uint32_t v) { put16(s, v & 0xffff); put16(s, v >> 16); }

// A mono 16-bit square wave of `ms` milliseconds at 22050 Hz.
std::string makeWav(int ms) {
    const uint32_t rate = 22050, samples = rate * ms / 1000;
    std::string wav = "RIFF";
    put32(wav, 36 + samples * 2);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) put16(wav, (i / 25) % 2 ? 0x2000 : 0xe000);
    return wav;
}

// Waits in real time (the sound card's clock) until `done` holds.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = quibly_test::makeTempDir();
        shortWav = dir + "/beep.wav";
        longWav = dir + "/long.wav";
        quibly_test::writeFile(shortWav, makeWav(150));
        quibly_test::writeFile(longWav, makeWav(3000));
        audio = SdlAudio::open();
        ASSERT_TRUE(audio) << "the dummy audio driver did not open";
    }
    void TearDown() override {
        audio.reset();
        quibly_test::removeTree(dir);
    }
    std::string dir, shortWav, longWav;
    std::unique_ptr<SdlAudio> audio;
};

}  // namespace

TEST_F(SdlAudioTest, MusicPlaysAndReportsItsEnd) {
    unsigned endsBefore = audio->getMusicEndCount();
    audio->playMusic(shortWav, false);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_TRUE(waitFor([&] { return !audio->isMusicPlaying(); }, 5000));
    EXPECT_TRUE(waitFor([&] { return audio->getMusicEndCount() == endsBefore + 1; }, 1000));

    // Stopping is not an end; pause and resume keep the music.
    audio->playMusic(longWav, false);
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(audio->getMusicEndCount(), endsBefore + 1);

    audio->setMusicVolume(3);
    EXPECT_EQ(audio->getMusicVolume(), 1.0f);
}

TEST_F(SdlAudioTest, EffectsEndAndIdsAreNeverReused) {
    // The long one first: loading it takes a while under ThreadSanitizer,
    // long enough for the 150 ms one to end before it is looked at.
    unsigned b = audio->playEffect(longWav, false, 1.0f);
    unsigned a = audio->playEffect(shortWav, false, 1.0f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_TRUE(waitFor([&] { return !audio->isEffectPlaying(a); }, 5000));
    EXPECT_TRUE(audio->isEffectPlaying(b));

    // The freed channel goes to a new effect with a new id; the old id stays ended.
    unsigned c = audio->playEffect(shortWav, true, 1.0f);
    EXPECT_GT(c, b);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(c));
    audio->stopEffect(c);
    EXPECT_FALSE(audio->isEffectPlaying(c));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));

    audio->setEffectsVolume(0.25f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.25f);
    ScopedLogCapture capture;
    EXPECT_EQ(audio->playEffect(dir + "/missing.wav", false, 1.0f), 0u);
    EXPECT_TRUE(capture.contains("missing.wav"));
}

TEST_F(SdlAudioTest, DecodedEffectsAreBoundedAndNeverStale) {
    // A file changed on disk is decoded again, not played as it was.
    audio->playEffect(shortWav, false, 1.0f);
    std::size_t shortBytes = audio->getCachedChunkBytes();
    audio->stopAllEffects();
    quibly_test::writeFile(shortWav, makeWav(3000));
    audio->playEffect(shortWav, false, 1.0f);
    EXPECT_EQ(audio->getCachedChunkCount(), 1u);
    EXPECT_GT(audio->getCachedChunkBytes(), shortBytes * 10);
    audio->stopAllEffects();

    // Many files keep only the latest; what plays is never freed.
    unsigned playing = audio->playEffect(longWav, true, 1.0f);  // looping: still playing however slow the loads
    for (std::size_t i = 0; i < SdlAudio::MAX_CHUNKS + 6; ++i) {
        std::string file = dir + "/tick" + std::to_string(i) + ".wav";
        quibly_test::writeFile(file, makeWav(20));
        unsigned id = audio->playEffect(file, false, 1.0f);
        ASSERT_NE(id, 0u) << file;
        audio->stopEffect(id);
    }
    EXPECT_EQ(audio->getCachedChunkCount(), SdlAudio::MAX_CHUNKS);
    EXPECT_TRUE(audio->isEffectPlaying(playing));
    audio->releaseCache();
    EXPECT_EQ(audio->getCachedChunkCount(), 1u);  // the one still playing
    audio->stopAllEffects();
    audio->releaseCache();
    EXPECT_EQ(audio->getCachedChunkCount(), 0u);
}

TEST_F(SdlAudioTest, InstalledBackendServesTheEngine) {
    Audio::setBackend(std::move(audio));
    EXPECT_EQ(Audio::silent(), nullptr);
    Audio::get().playMusic(shortWav, false);
    EXPECT_TRUE(Audio::get().isMusicPlaying());
    Audio::setBackend(nullptr);  // back to the silent default
    EXPECT_NE(Audio::silent(), nullptr);
}
