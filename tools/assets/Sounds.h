#pragma once
// The app's note and drum samples (Resources/sounds/), which
// tools/sounds/make_samples.py renders: which exist, and their part of
// Resources/ASSETS.md.

#include <string>
#include <vector>

namespace assets {

// Notes 36 … 96 (C2 … C7) of each note folder.
constexpr int FIRST_SAMPLED_NOTE = 36;
constexpr int LAST_SAMPLED_NOTE = 96;
// The note folders (instruments 1 and 25) and the drums with a sample.
const std::vector<int>& sampledInstruments();
const std::vector<int>& sampledDrums();

// The Markdown section on the samples, with their licence.
std::string soundSection();

}  // namespace assets
