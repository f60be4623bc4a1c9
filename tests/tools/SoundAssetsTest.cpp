// The note and drum samples under Resources/sounds/ are the ones the sound
// blocks ask for and Resources/ASSETS.md lists: every sampled note of both
// note folders and every drum with a sample, nothing else, each at least 2 s
// long (a note is cut at the end of its beats, never before).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "Sounds.h"
#include "engine/SoundLength.h"
#include "runtime/SoundSamples.h"
#include "support/TestSupport.h"

namespace {

TEST(SoundAssets, EverySampleTheBlocksAskForAndNoOther) {
    const std::filesystem::path root = quibly_test::sourceDir() + "/Resources";
    std::set<std::string> expected;
    for (int instrument : assets::sampledInstruments()) {
        for (int note = assets::FIRST_SAMPLED_NOTE; note <= assets::LAST_SAMPLED_NOTE; ++note) {
            expected.insert(runtime::noteSamplePath(instrument, note));
        }
    }
    for (int drum : assets::sampledDrums()) expected.insert(runtime::drumSamplePath(drum));
    EXPECT_EQ(expected.size(), 2u * 61 + 6);

    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "sounds")) {
        if (entry.is_regular_file()) found.insert(std::filesystem::relative(entry.path(), root).string());
    }
    EXPECT_EQ(found, expected);
    for (const std::string& file : found) {
        EXPECT_GE(engine::mp3DurationSeconds((root / file).string()), 2.0) << file;
    }
}

}  // namespace
