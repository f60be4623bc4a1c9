/*
 * Works out how long a sound lasts by reading its headers, without decoding any audio.
 * soundDurationSeconds() looks at the first four bytes and hands the path to the WAV, Ogg or MPEG
 * reader, which opens the file anew. WAV divides bytes by a byte rate, Ogg takes the sample
 * position of its last page, and MPEG uses a stored frame count or walks the frames. A result of 0
 * also stands for a file that can't be opened or understood.
 */
#include "engine/SoundLength.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/FileUtils.h"

namespace engine {

namespace {

// The top byte is widened before the shift, because a value of 128 or more shifted by 24 would not
// fit a signed int.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint32_t be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
uint64_t le64(const unsigned char* p) { return le32(p) | (uint64_t(le32(p + 4)) << 32); }

std::ifstream openSound(const std::string& path) {
    return std::ifstream(FileUtils::instance().fullPathForFilename(path), std::ios::binary);
}

// clear() comes first because a read that hit the end of the file leaves the stream failed, and
// every later seek would fail too. A short read returns false.
bool readAt(std::ifstream& in, std::streamoff at, unsigned char* out, std::size_t n) {
    in.clear();
    in.seekg(at);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
}

// ---- MPEG audio ----

struct FrameHeader {
    int version = 0;  // 1: MPEG-1, 2: MPEG-2, 25: MPEG-2.5
    int layer = 0;
    int sampleRate = 0;
    int samples = 0;  // per frame
    int length = 0;   // bytes, header included
    bool mono = false;
};

// Rejects reserved values and the free-format bitrate, whose frame length can't be computed from
// the header. Example: FF FB 90 00 is MPEG-1 Layer III at 128 kbit/s and 44100 Hz without padding,
// so 1152 / 8 * 128000 / 44100 gives 417 bytes.
bool parseFrameHeader(const unsigned char* h, FrameHeader& f) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    int versionBits = (h[1] >> 3) & 3, layerBits = (h[1] >> 1) & 3;
    int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    f.layer = 4 - layerBits;
    static const int kRates[3] = {44100, 48000, 32000};
    f.sampleRate = kRates[rateIndex] / (f.version == 1 ? 1 : f.version == 2 ? 2 : 4);
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    int bitrate = kBitrates[f.version == 1 ? 0 : 1][f.layer - 1][bitrateIndex] * 1000;
    if (f.layer == 1) {
        f.samples = 384;
        f.length = (12 * bitrate / f.sampleRate + padding) * 4;
    } else {
        f.samples = (f.layer == 3 && f.version != 1) ? 576 : 1152;
        f.length = f.samples / 8 * bitrate / f.sampleRate + padding;
    }
    f.mono = (h[3] >> 6) == 3;
    return f.length > 4;
}

// The frame count and LAME delay and padding of a Xing/Info frame; false
// when the frame is an ordinary one.
bool parseInfoFrame(const unsigned char* frame, std::size_t size, const FrameHeader& f, uint32_t& frames,
                    int& delay, int& padding) {
    // The tag sits behind the 4-byte header and the side information, whose size depends on
    // version and channels: offset 36 for MPEG-1 stereo.
    std::size_t at = 4 + (f.version == 1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17));
    if (at + 8 > size || (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0)) {
        return false;
    }
    uint32_t flags = be32(frame + at + 4);
    std::size_t p = at + 8;
    frames = 0;
    if (flags & 1) {
        // Still an info frame, but with a count of 0, which makes the caller count the frames
        // itself.
        if (p + 4 > size) return true;
        frames = be32(frame + p);
        p += 4;
    }
    if (flags & 2) p += 4;
    if (flags & 4) p += 100;
    if (flags & 8) p += 4;
    if (p + 24 <= size && std::memcmp(frame + p, "LAME", 4) == 0) {
        // Two 12-bit numbers share three bytes: 24 01 23 (hex) gives a delay of 0x240 = 576 and a
        // padding of 0x123 = 291.
        delay = (frame[p + 21] << 4) | (frame[p + 22] >> 4);
        padding = ((frame[p + 22] & 0x0F) << 8) | frame[p + 23];
    }
    return true;
}

// ---- Ogg ----

// The granule position of the last page of the file, or -1.
int64_t lastGranule(std::ifstream& in, std::streamoff size) {
    // An Ogg page is at most 65307 bytes long, so this window reaches back to the start of a last
    // page that ends the file.
    const std::streamoff window = std::min<std::streamoff>(size, 65536 + 27);
    std::vector<unsigned char> tail(static_cast<std::size_t>(window));
    if (!readAt(in, size - window, tail.data(), tail.size())) return -1;
    for (std::size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
        if (std::memcmp(&tail[i], "OggS", 4) != 0 || tail[i + 4] != 0) continue;
        uint64_t granule = le64(&tail[i + 6]);
        // All ones means that no packet ends on this page, so the search goes on to an earlier
        // one. Masking the top bit keeps a found position from being mistaken for -1.
        if (granule != ~uint64_t(0)) return static_cast<int64_t>(granule & 0x7FFFFFFFFFFFFFFFull);
    }
    return -1;
}

}  // namespace

double wavDurationSeconds(const std::string& path) {
    std::ifstream in = openSound(path);
    if (!in) return 0;
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12)) return 0;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return 0;
    uint32_t byteRate = 0;
    // Chunks are walked in file order, at most 64 of them, and "fmt " has to come before "data" to
    // supply the byte rate. Odd-sized chunks are followed by a pad byte, which the seeks step
    // over.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return 0;
        uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
            byteRate = le32(fmt + 8);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return byteRate ? static_cast<double>(size) / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

double mp3DurationSeconds(const std::string& path) {
    std::ifstream in = openSound(path);
    if (!in) return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    std::streamoff at = 0;
    unsigned char h[10];
    // ID3v2 tags (several may follow each other) come before the audio.
    while (readAt(in, at, h, 10) && std::memcmp(h, "ID3", 3) == 0) {
        // Each size byte carries only 7 bits: 00 00 02 01 means 2 * 128 + 1 = 257. The 10-byte
        // header, and the footer if flagged, are not included in it.
        std::streamoff tag = (std::streamoff(h[6] & 0x7F) << 21) | ((h[7] & 0x7F) << 14) | ((h[8] & 0x7F) << 7) |
                             (h[9] & 0x7F);
        at += 10 + tag + ((h[5] & 0x10) ? 10 : 0);
    }
    // The first frame may follow some junk; look for it in the next 64 KB.
    FrameHeader f;
    const std::streamoff searchEnd = std::min(size, at + 65536);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::max<std::streamoff>(0, searchEnd - at)));
    if (buffer.size() < 4 || !readAt(in, at, buffer.data(), buffer.size())) return 0;
    std::size_t first = 0;
    for (;; ++first) {
        if (first + 4 > buffer.size()) return 0;
        // A header counts when the frame after it starts with a header too
        // (or the file ends there), so a stray 0xFF in junk is not taken.
        if (!parseFrameHeader(&buffer[first], f)) continue;
        FrameHeader next;
        std::size_t after = first + static_cast<std::size_t>(f.length);
        // If the next header lies beyond the buffer, the candidate is accepted unchecked.
        if (at + static_cast<std::streamoff>(after) >= size || after + 4 > buffer.size()) break;
        if (parseFrameHeader(&buffer[after], next) && next.sampleRate == f.sampleRate) break;
    }
    at += static_cast<std::streamoff>(first);
    const int sampleRate = f.sampleRate;

    uint64_t samples = 0;
    int delay = 0, padding = 0;
    std::vector<unsigned char> frame(static_cast<std::size_t>(f.length));
    uint32_t infoFrames = 0;
    bool info = readAt(in, at, frame.data(), frame.size()) &&
                parseInfoFrame(frame.data(), frame.size(), f, infoFrames, delay, padding);
    if (info && infoFrames > 0) {
        samples = uint64_t(infoFrames) * f.samples;
    } else {
        // Every frame, up to the first thing that is no frame (a trailing tag).
        if (info) at += f.length;
        // The header is parsed afresh for each frame because the length changes with bitrate and
        // padding. An accepted length is above 4, so the loop always moves forward.
        while (at + 4 <= size && readAt(in, at, h, 4) && parseFrameHeader(h, f) && f.sampleRate == sampleRate) {
            samples += f.samples;
            at += f.length;
        }
    }
    // Encoder delay and padding are silence around the real sound. With 100 frames of 1152
    // samples, delay 576 and padding 1152, 113472 samples remain, about 2.57 seconds at 44100 Hz.
    uint64_t trimmed = uint64_t(delay) + uint64_t(padding);
    samples = samples > trimmed ? samples - trimmed : 0;
    return static_cast<double>(samples) / sampleRate;
}

double oggDurationSeconds(const std::string& path) {
    std::ifstream in = openSound(path);
    if (!in) return 0;
    unsigned char page[27 + 255];
    if (!readAt(in, 0, page, 27) || std::memcmp(page, "OggS", 4) != 0) return 0;
    unsigned segments = page[26];
    if (!readAt(in, 27, page + 27, segments)) return 0;
    unsigned char packet[19];
    // The first packet starts right after the segment table, which has one byte per segment.
    if (!readAt(in, 27 + segments, packet, sizeof packet)) return 0;
    double rate = 0;
    int64_t skip = 0;
    if (std::memcmp(packet, "\x01vorbis", 7) == 0) {
        rate = le32(packet + 12);
    } else if (std::memcmp(packet, "OpusHead", 8) == 0) {
        rate = 48000;  // Opus granules count at 48 kHz whatever the input rate
        skip = packet[10] | (packet[11] << 8);
    }
    if (rate <= 0) return 0;
    in.clear();
    in.seekg(0, std::ios::end);
    int64_t granule = lastGranule(in, in.tellg());
    // This also catches the -1 of a failed search, as skip is never negative. For Opus, granule
    // 96312 with skip 312 gives 96000 / 48000 = 2 seconds.
    if (granule < skip) return 0;
    return static_cast<double>(granule - skip) / rate;
}

// MPEG audio has no single signature, since it may open with a tag, junk or a frame, so it takes
// whatever the other two don't claim.
double soundDurationSeconds(const std::string& path) {
    std::ifstream in = openSound(path);
    unsigned char magic[4];
    if (!in || !in.read(reinterpret_cast<char*>(magic), 4)) return 0;
    if (std::memcmp(magic, "RIFF", 4) == 0) return wavDurationSeconds(path);
    if (std::memcmp(magic, "OggS", 4) == 0) return oggDurationSeconds(path);
    return mp3DurationSeconds(path);
}

}  // namespace engine
