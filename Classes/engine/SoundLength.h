#pragma once
// How long a sound file plays, read from its headers without decoding it:
// the silent audio backend ends sounds on the right frame with it.
//
// Each answers seconds, and 0 when the file is missing or is not of its
// kind. Paths go through the engine's file look-up.

#include <string>

namespace engine {

// WAV: the data chunk's size over the byte rate.
double wavDurationSeconds(const std::string& path);
// MP3 (MPEG audio layers I to III, with or without ID3v2 tags): every frame's
// samples, less the encoder's delay and padding that a LAME header names, as
// a gapless decoder plays it.
double mp3DurationSeconds(const std::string& path);
// Ogg Vorbis and Ogg Opus: the last page's granule position over the rate
// (Opus: less its pre-skip, at 48 kHz).
double oggDurationSeconds(const std::string& path);
// By the file's content (RIFF, Ogg, else MPEG audio).
double soundDurationSeconds(const std::string& path);

}  // namespace engine
