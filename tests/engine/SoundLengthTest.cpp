// Sound lengths read from file headers (WAV, MP3 with and without a LAME
// header or ID3 tag, Ogg Vorbis) and the silent backend that ends sounds by
// them on the virtual clock. The MP3 lengths are those libmpg123 (SDL's MP3
// decoder) plays: every frame, less the delay and padding a LAME header names.
#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/SoundLength.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

std::string lengths(const std::string& file) { return quibly_test::sourceDir() + "/tests/fixtures/sound/lengths/" + file; }

struct LengthCase {
    std::string path;
    double seconds;
};

TEST(SoundLengthTest, HeadersGiveThePlayedLength) {
    const std::string dir = quibly_test::makeTempDir();
    quibly_test::writeFile(dir + "/misnamed.mp3", quibly_test::readFile(lengths("tone.ogg")));
    quibly_test::writeFile(dir + "/junk.mp3", std::string(3000, '\xff'));
    quibly_test::writeFile(dir + "/empty.wav", "");
    quibly_test::writeFile(dir + "/text.ogg", "OggS but no page");
    quibly_test::writeFile(dir + "/cut.mp3", quibly_test::readFile(lengths("titled.mp3")).substr(0, 60));
    const LengthCase cases[] = {
        {lengths("tone.wav"), 16538 / 22050.0},
        {lengths("tone.ogg"), 16538 / 22050.0},
        {dir + "/misnamed.mp3", 16538 / 22050.0},  // by content, not by name
        {lengths("stereo.mp3"), 0.5},              // the LAME header's delay and padding left out
        {lengths("tone.mp3"), 31 * 576 / 22050.0},   // no LAME header: every frame
        {lengths("titled.mp3"), 31 * 576 / 22050.0}, // an ID3v2 tag first
        {dir + "/junk.mp3", 0},
        {dir + "/empty.wav", 0},
        {dir + "/text.ogg", 0},
        {dir + "/cut.mp3", 0},  // the tag claims more than the file holds
        {dir + "/missing.mp3", 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_NEAR(soundDurationSeconds(c.path), c.seconds, 1e-9);
    }
    quibly_test::removeTree(dir);
}

class SilentAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::instance().useVirtualTime(0);
        Audio::setBackend(nullptr);
        audio = Audio::silent();
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override {
        audio->stopAllEffects();
        audio->stopMusic();
        audio->clearJournal();
        Clock::instance().useVirtualTime();
    }
    // Frames until the effect ends (at most `limit`).
    int framesPlaying(unsigned id, int limit = 600) {
        int n = 0;
        while (audio->isEffectPlaying(id) && n < limit) {
            Clock::instance().advanceFrame();
            ++n;
        }
        return n;
    }
    SilentAudio* audio = nullptr;
};

TEST_F(SilentAudioTest, SoundsEndOnTheFrameTheirLengthGives) {
    // 0.5 s of MP3 music is over at frame 30, 0.750023 s of Ogg at frame 46.
    audio->playMusic(lengths("stereo.mp3"), false);
    for (int i = 0; i < 29; ++i) Clock::instance().advanceFrame();
    EXPECT_TRUE(audio->isMusicPlaying());
    Clock::instance().advanceFrame();
    EXPECT_FALSE(audio->isMusicPlaying());

    EXPECT_EQ(framesPlaying(audio->playEffect(lengths("tone.ogg"), false, 1)), 46);
    // A missing or unreadable file plays for no time, as a real backend
    // cannot play it either; a loop plays until stopped.
    EXPECT_EQ(framesPlaying(audio->playEffect("/no/such.mp3", false, 1)), 0);
    audio->playMusic("/no/such.mp3", false);
    EXPECT_FALSE(audio->isMusicPlaying());
    unsigned loop = audio->playEffect(lengths("tone.ogg"), true, 1);
    EXPECT_EQ(framesPlaying(loop, 200), 200);
    audio->stopEffect(loop);
    EXPECT_FALSE(audio->isEffectPlaying(loop));
}

TEST_F(SilentAudioTest, PausedEffectsKeepTheirTimeLeft) {
    unsigned id = audio->playEffect(lengths("stereo.mp3"), false, 0.5f);
    for (int i = 0; i < 6; ++i) Clock::instance().advanceFrame();  // 100 ms of its 500
    audio->pauseAllEffects();
    for (int i = 0; i < 100; ++i) Clock::instance().advanceFrame();
    EXPECT_TRUE(audio->isEffectPlaying(id));
    audio->resumeAllEffects();
    EXPECT_EQ(framesPlaying(id), 24);
    EXPECT_EQ(audio->journal().front(), "playEffect " + lengths("stereo.mp3") + " loop=0 id=" + std::to_string(id) +
                                            " volume=0.5");
}

TEST_F(SilentAudioTest, TheJournalKeepsTheLatestCallsAndGoesWithTheCache) {
    for (std::size_t i = 0; i < SilentAudio::MAX_JOURNAL + 10; ++i) audio->stopEffect(static_cast<unsigned>(i));
    EXPECT_LE(audio->journal().size(), SilentAudio::MAX_JOURNAL);
    EXPECT_EQ(audio->journal().back(), "stopEffect " + std::to_string(SilentAudio::MAX_JOURNAL + 9));
    audio->releaseCache();
    EXPECT_TRUE(audio->journal().empty());
}

}  // namespace
