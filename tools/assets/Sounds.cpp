/*
 * Holds which note folders and drums have samples, and builds the Markdown section that describes
 * them. The two lists live in function-local statics and are handed out by reference, so callers
 * share one copy. The text takes its note range from the header's constants but spells out its
 * instrument and drum rows by hand, so a change to either list needs the same change in the text.
 */
#include "Sounds.h"

#include <sstream>

namespace assets {

// Each number is also a folder name in the table below: 1 gives sounds/instruments/1. The list is
// built on the first call.
const std::vector<int>& sampledInstruments() {
    static const std::vector<int> instruments = {1, 25};
    return instruments;
}

const std::vector<int>& sampledDrums() {
    static const std::vector<int> drums = {27, 40, 43, 50, 56, 57};
    return drums;
}

std::string soundSection() {
    std::ostringstream out;
    // The leading newline leaves a blank line before the heading when this follows other text that
    // ends its own line.
    out << "\n## The note and drum samples\n\n"
           "Rendered by `tools/sounds/make_samples.py` (run it, then commit what changes): each file is one General "
           "MIDI note played by Debian's `fluidsynth` (chorus and reverb off) with the soundfont `TimGM6mb.sf2` of "
           "the Debian package `timgm6mb-soundfont`, mono at 22,050 Hz, 2.2 s long (the key held 1.6 s, a 0.15 s "
           "fade at the end), normalised to −3 dB by `sox` and encoded as 40 kbit/s MP3 by `lame`. A note block cuts "
           "its sample at the end of its beats.\n\n"
           "Licence: the samples are made from TimGM6mb.sf2 (© 2004 Tim Brechbill, 2010 David Bolton), which is "
           "under the GNU General Public License, version 2 (on Debian `/usr/share/common-licenses/GPL-2`; see "
           "`/usr/share/doc/timgm6mb-soundfont/copyright`), and are under the same licence.\n\n"
           "| Files | Instrument (General MIDI) | Used by |\n"
           "|---|---|---|\n"
           "| `sounds/instruments/1/C2.mp3` … `sounds/instruments/1/C7.mp3` | acoustic grand piano (program 1), "
           "notes "
        << FIRST_SAMPLED_NOTE << " … " << LAST_SAMPLED_NOTE
        << ", named \"C2\", \"Db2\", \"D2\" … \"C7\" | \"play note\" with any instrument but 25 |\n"
           "| `sounds/instruments/25/C2.mp3` … `sounds/instruments/25/C7.mp3` | acoustic guitar, nylon (program "
           "25), the same notes | \"play note\" with instrument 25 |\n"
           "| `sounds/instruments/drums/40.mp3`, `43.mp3`, `50.mp3`, `56.mp3`, `57.mp3` | percussion: electric "
           "snare, high floor tom, high tom, cowbell, crash cymbal 2 | \"play drum\" with that drum |\n"
           "| `sounds/instruments/drums/27.mp3` | percussion 27 (high Q) | \"play drum\" with any other drum of 27 … "
           "87 |\n\n"
           "A note outside "
        << FIRST_SAMPLED_NOTE << " … " << LAST_SAMPLED_NOTE
        << " has no sample: the block plays nothing and still waits its beats.\n";
    return out.str();
}

}  // namespace assets
