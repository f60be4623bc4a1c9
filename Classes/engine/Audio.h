#pragma once
// Background music and sound effects behind one interface. The default
// backend is silent and keeps a journal of calls (headless runs, tests); the
// window front-end installs a real one.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1
    virtual float getMusicVolume() const = 0;

    // Effect ids are never reused; 0 means the effect could not start.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual bool isEffectPlaying(unsigned id) = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
    virtual float getEffectsVolume() const = 0;
};

// Silent backend: music "plays" until start + its WAV duration on the engine
// clock (forever when looping or when the duration is unknown).
class SilentAudio : public AudioBackend {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return m_musicVolume; }

    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    bool isEffectPlaying(unsigned id) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }

    // One line per call, e.g. "playMusic song.wav loop=0".
    const std::vector<std::string>& journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }

private:
    struct Effect {
        unsigned id;
        double endMs;  // < 0: until stopped
    };
    std::vector<std::string> m_journal;
    std::vector<Effect> m_effects;
    unsigned m_nextEffectId = 1;
    bool m_musicOn = false;
    bool m_musicPaused = false;
    double m_musicEndMs = -1;     // < 0: until stopped
    double m_musicRemainMs = -1;  // while paused
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
};

class Audio {
public:
    // The installed backend (a SilentAudio until another is set).
    static AudioBackend& get();
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    // The silent backend when it is the one installed, else none.
    static SilentAudio* silent();
};

// Seconds of sound in a WAV file from its header; 0 when unknown.
double wavDurationSeconds(const std::string& path);

}  // namespace engine
