#!/usr/bin/env python3
"""Renders the note and drum samples of the sound blocks into Resources/sounds/.

Each sample is one General MIDI note played by Debian's fluidsynth with the
TimGM6mb soundfont, made mono, trimmed to a fixed length with a short fade
and encoded as MP3 with lame. Every file lasts at least 2 s: a note block
cuts its sample at the end of its beats, so the sample must outlast the
longest note a project usually plays.

    tools/sounds/make_samples.py [RESOURCES_DIR]

Needs the Debian packages fluidsynth, timgm6mb-soundfont, sox and lame
(tools/debian-packages.txt). The output is committed; re-run it only when the
recipe changes and commit what it changes.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
RATE = 22050
LENGTH = 2.2    # seconds kept of each rendering (at least 2 s)
FADE = 0.15     # seconds of fade at the end of the kept part
HELD = 1.6      # seconds the key is held before its release
PEAK = -3.0     # dBFS every sample is normalised to
BITRATE = 40    # kbit/s of the MP3 files

# The note folders: folder name -> General MIDI program (0-based).
INSTRUMENTS = {1: 0, 25: 24}    # acoustic grand piano, acoustic guitar (nylon)
NOTES = range(36, 97)            # C2 .. C7
# The drums that have a sample of their own (27 stands in for the others).
DRUMS = (27, 40, 43, 50, 56, 57)

PITCH_CLASSES = ("C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B")


def note_name(n):
    return "%s%d" % (PITCH_CLASSES[n % 12], n // 12 - 1)


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def midi_file(channel, program, note):
    """A one-track MIDI file: the program, one note held for HELD seconds, and
    the end of the track after LENGTH seconds so the release rings out."""
    ticks = 480                      # per quarter note; the default tempo is 120 bpm
    per_second = ticks * 2
    held = int(HELD * per_second)
    rest = int(LENGTH * per_second) - held
    events = b""
    if program is not None:
        events += variable_length(0) + bytes([0xC0 | channel, program])
    events += variable_length(0) + bytes([0x90 | channel, note, 100])
    events += variable_length(held) + bytes([0x80 | channel, note, 0])
    events += variable_length(rest) + b"\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks)
    return header + b"MTrk" + struct.pack(">I", len(events)) + events


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def render(midi, target, work):
    mid = os.path.join(work, "note.mid")
    raw = os.path.join(work, "raw.wav")
    cut = os.path.join(work, "cut.wav")
    with open(mid, "wb") as f:
        f.write(midi)
    # Chorus and reverb off: each file is the dry instrument, the same on every run.
    run("fluidsynth", "-ni", "-C", "0", "-R", "0", "-g", "1.0", "-r", str(RATE), "-F", raw, SOUNDFONT, mid)
    # -R: the same dither on every run, so unchanged samples stay unchanged.
    run("sox", "-R", raw, "-c", "1", cut, "trim", "0", str(LENGTH), "pad", "0", str(LENGTH),
        "trim", "0", str(LENGTH), "fade", "t", "0", str(LENGTH), str(FADE), "norm", str(PEAK))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    run("lame", "--quiet", "-m", "m", "-b", str(BITRATE), "--resample", str(RATE / 1000), cut, target)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "Resources")
    for tool in ("fluidsynth", "sox", "lame"):
        if not shutil.which(tool):
            sys.exit("make_samples: %s is missing (./quibly setup installs it)" % tool)
    if not os.path.exists(SOUNDFONT):
        sys.exit("make_samples: %s is missing (./quibly setup installs timgm6mb-soundfont)" % SOUNDFONT)
    base = os.path.join(root, "sounds", "instruments")
    with tempfile.TemporaryDirectory() as work:
        for folder, program in INSTRUMENTS.items():
            for n in NOTES:
                render(midi_file(0, program, n), os.path.join(base, str(folder), note_name(n) + ".mp3"), work)
        for n in DRUMS:
            render(midi_file(9, None, n), os.path.join(base, "drums", "%d.mp3" % n), work)
    print("make_samples: %d note and %d drum samples in %s" % (len(INSTRUMENTS) * len(NOTES), len(DRUMS), base))


if __name__ == "__main__":
    main()
