// The sound check without a sound card: SDL's disk audio driver writes what
// SDL2_mixer mixes into a file, and sox measures it. A note sample of the
// app is heard (not silence), and at volume 0.25 it is a quarter as loud as
// at full volume.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/SdlAudio.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// The peak amplitude (0..1) of the mixer's output while one effect plays
// at that volume; negative when sox cannot read it.
double peakWhilePlaying(const std::string& sample, float volume, const std::string& dir) {
    const std::string out = dir + "/mixed-" + std::to_string(volume) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // faster than real time: the test waits less
    {
        std::unique_ptr<SdlAudio> audio = SdlAudio::open();
        if (!audio) return -1;
        unsigned id = audio->playEffect(sample, false, volume);
        if (id == 0) return -1;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (audio->isEffectPlaying(id) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }  // closing the device flushes the file
    // The mixer's format: 44.1 kHz, 16-bit signed, stereo.
    std::string command = "sox -t raw -r 44100 -e signed -b 16 -c 2 '" + out + "' -n stat 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    double peak = -1;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::sscanf(line, "Maximum amplitude: %lf", &peak);
    }
    pclose(pipe);
    return peak;
}

TEST(SdlAudioDiskTest, NotesAreHeardAndFollowTheirVolume) {
    const std::string sample = quibly_test::sourceDir() + "/Resources/sounds/instruments/1/C4.mp3";
    const std::string dir = quibly_test::makeTempDir();
    double full = peakWhilePlaying(sample, 1.0f, dir);
    double quarter = peakWhilePlaying(sample, 0.25f, dir);
    quibly_test::removeTree(dir);
    ASSERT_GE(full, 0) << "SDL's disk driver or sox did not run (./quibly setup installs sox)";
    ASSERT_GE(quarter, 0);
    EXPECT_GT(full, 0.3) << full;  // the sample peaks at -3 dB
    EXPECT_NEAR(quarter / full, 0.25, 0.03) << quarter << " against " << full;
}

}  // namespace
