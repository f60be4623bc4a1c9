#include "engine/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// SDL_mixer reports the end of music on its audio thread.
std::atomic<unsigned> g_musicEnds{0};
std::atomic<bool> g_musicStopping{false};
bool g_open = false;

void onMusicFinished() {
    if (!g_musicStopping.load()) g_musicEnds.fetch_add(1);
}

int toMixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

struct SdlAudio::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (g_open) {
        log("audio: the device is open already");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: cannot start SDL audio: %s", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log("audio: cannot open the audio device: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(CHANNELS);
    Mix_HookMusicFinished(onMusicFinished);
    g_open = true;
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->m_channelEffect.assign(CHANNELS, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    freeMusic();
    Mix_HookMusicFinished(nullptr);
    m_chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

void SdlAudio::freeMusic() {
    if (!m_music) return;
    g_musicStopping = true;
    Mix_HaltMusic();
    g_musicStopping = false;
    Mix_FreeMusic(static_cast<Mix_Music*>(m_music));
    m_music = nullptr;
    m_musicPaused = false;
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    freeMusic();
    std::string full = FileUtils::instance().fullPathForFilename(path);
    Mix_Music* music = Mix_LoadMUS(full.c_str());
    if (!music) {
        log("audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    m_music = music;
    Mix_VolumeMusic(toMixVolume(m_musicVolume));
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) log("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void SdlAudio::stopMusic() { freeMusic(); }

void SdlAudio::pauseMusic() {
    if (!m_music || !Mix_PlayingMusic()) return;
    Mix_PauseMusic();
    m_musicPaused = true;
}

void SdlAudio::resumeMusic() {
    if (!m_musicPaused) return;
    Mix_ResumeMusic();
    m_musicPaused = false;
}

bool SdlAudio::isMusicPlaying() { return m_music && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudio::setMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeMusic(toMixVolume(m_musicVolume));
}

unsigned SdlAudio::getMusicEndCount() const { return g_musicEnds.load(); }

SdlAudio::Chunk* SdlAudio::chunkFor(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it != m_chunks.end()) return it->second.get();
    std::string full = FileUtils::instance().fullPathForFilename(path);
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk) {
        log("audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    auto owned = std::make_unique<Chunk>();
    owned->chunk = chunk;
    Chunk* raw = owned.get();
    m_chunks.emplace(path, std::move(owned));
    return raw;
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop) {
    Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk->chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(m_channelEffect.size())) {
        log("audio: no free channel for %s", path.c_str());
        return 0;
    }
    Mix_Volume(channel, toMixVolume(m_effectsVolume));
    unsigned id = m_nextEffectId++;
    m_channelEffect[channel] = id;
    return id;
}

void SdlAudio::stopEffect(unsigned id) {
    if (id == 0) return;
    for (size_t ch = 0; ch < m_channelEffect.size(); ++ch) {
        if (m_channelEffect[ch] != id) continue;
        Mix_HaltChannel(static_cast<int>(ch));
        m_channelEffect[ch] = 0;
    }
}

void SdlAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(m_channelEffect.begin(), m_channelEffect.end(), 0u);
}

bool SdlAudio::isEffectPlaying(unsigned id) {
    if (id == 0) return false;
    for (size_t ch = 0; ch < m_channelEffect.size(); ++ch)
        if (m_channelEffect[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;  // stopped, or its channel went to a later effect
}

void SdlAudio::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(-1, toMixVolume(m_effectsVolume));
}

}  // namespace engine
