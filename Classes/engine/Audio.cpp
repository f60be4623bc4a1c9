#include "engine/Audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/Clock.h"
#include "engine/FileUtils.h"

namespace engine {

namespace {

std::unique_ptr<AudioBackend>& backendSlot() {
    static std::unique_ptr<AudioBackend> backend(new SilentAudio());
    return backend;
}

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

}  // namespace

AudioBackend& Audio::get() { return *backendSlot(); }

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backendSlot() = backend ? std::move(backend) : std::unique_ptr<AudioBackend>(new SilentAudio());
}

SilentAudio* Audio::silent() { return dynamic_cast<SilentAudio*>(backendSlot().get()); }

double wavDurationSeconds(const std::string& path) {
    std::ifstream in(FileUtils::instance().fullPathForFilename(path), std::ios::binary);
    if (!in) return 0;
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12)) return 0;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return 0;
    uint32_t byteRate = 0;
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

void SilentAudio::playMusic(const std::string& path, bool loop) {
    m_journal.push_back("playMusic " + path + " loop=" + (loop ? "1" : "0"));
    double seconds = loop ? 0 : wavDurationSeconds(path);
    m_musicOn = true;
    m_musicPaused = false;
    m_musicEndMs = seconds > 0 ? nowMs() + seconds * 1000 : -1;
}

void SilentAudio::stopMusic() {
    m_journal.push_back("stopMusic");
    m_musicOn = false;
    m_musicPaused = false;
}

void SilentAudio::pauseMusic() {
    m_journal.push_back("pauseMusic");
    if (!isMusicPlaying()) return;
    m_musicPaused = true;
    m_musicRemainMs = m_musicEndMs < 0 ? -1 : m_musicEndMs - nowMs();
}

void SilentAudio::resumeMusic() {
    m_journal.push_back("resumeMusic");
    if (!m_musicOn || !m_musicPaused) return;
    m_musicPaused = false;
    m_musicEndMs = m_musicRemainMs < 0 ? -1 : nowMs() + m_musicRemainMs;
}

bool SilentAudio::isMusicPlaying() {
    if (!m_musicOn || m_musicPaused) return false;
    if (m_musicEndMs >= 0 && nowMs() >= m_musicEndMs) m_musicOn = false;
    return m_musicOn;
}

void SilentAudio::setMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    m_journal.push_back("setMusicVolume " + std::to_string(m_musicVolume));
}

unsigned SilentAudio::playEffect(const std::string& path, bool loop) {
    unsigned id = m_nextEffectId++;
    m_journal.push_back("playEffect " + path + " loop=" + (loop ? "1" : "0") + " id=" + std::to_string(id));
    double seconds = loop ? 0 : wavDurationSeconds(path);
    m_effects.push_back(Effect{id, loop ? -1.0 : nowMs() + seconds * 1000});
    return id;
}

void SilentAudio::stopEffect(unsigned id) {
    m_journal.push_back("stopEffect " + std::to_string(id));
    m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(), [id](const Effect& e) { return e.id == id; }),
                    m_effects.end());
}

void SilentAudio::stopAllEffects() {
    m_journal.push_back("stopAllEffects");
    m_effects.clear();
}

bool SilentAudio::isEffectPlaying(unsigned id) {
    double now = nowMs();
    for (const auto& e : m_effects)
        if (e.id == id) return e.endMs < 0 || now < e.endMs;
    return false;
}

void SilentAudio::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    m_journal.push_back("setEffectsVolume " + std::to_string(m_effectsVolume));
}

}  // namespace engine
