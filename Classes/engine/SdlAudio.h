#pragma once
// Music and sound effects through SDL2_mixer. The window front-end installs
// it; headless runs and tests keep the silent backend. SDL stays out of this
// header so that including it costs nothing.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class SdlAudio : public AudioBackend {
public:
    // Opens the audio device; none (with a log line) when it cannot be opened.
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return m_musicVolume; }

    unsigned playEffect(const std::string& path, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    bool isEffectPlaying(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    // Frees every decoded effect that is not playing.
    void releaseCache() override;

    // How many times music has come to its end by itself (not stopped).
    unsigned getMusicEndCount() const;
    // Decoded effects kept for playing again.
    std::size_t getCachedChunkCount() const { return m_chunks.size(); }
    std::size_t getCachedChunkBytes() const { return m_chunkBytes; }

    static constexpr int CHANNELS = 32;
    // The decoded effects kept: at most this many, and this many bytes of
    // samples; the least recently played that no channel plays go first.
    static constexpr std::size_t MAX_CHUNKS = 64;
    static constexpr std::size_t MAX_CHUNK_BYTES = 64u << 20;

private:
    SdlAudio() = default;
    struct Chunk;
    Chunk* chunkFor(const std::string& path);
    bool isChunkPlaying(const Chunk& chunk) const;
    void freeChunk(std::map<std::string, std::unique_ptr<Chunk>>::iterator it);
    void trimCache(const Chunk* keep);
    void applyChannelVolume(int channel);
    void freeMusic();

    void* m_music = nullptr;                     // Mix_Music*
    std::map<std::string, std::unique_ptr<Chunk>> m_chunks;
    std::size_t m_chunkBytes = 0;
    unsigned long m_chunkUses = 0;               // the clock of the chunks' last use
    std::vector<unsigned> m_channelEffect;      // effect id last started on each channel
    std::vector<float> m_channelVolume;         // that effect's own volume
    unsigned m_nextEffectId = 1;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    bool m_musicPaused = false;
};

}  // namespace engine
