#pragma once
// Background music and sound effects behind one interface. The default
// backend is silent and keeps a journal of calls (headless runs, tests); the
// window front-end installs a real one.

#include <memory>
#include <string>
#include <vector>

#include "engine/SoundLength.h"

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

    // Effect ids are never reused; 0 means the effect could not start. The
    // volume (0..1) is the effect's own, fixed when it starts; the effects
    // volume scales every effect, playing or not (the player's mute).
    virtual unsigned playEffect(const std::string& path, bool loop, float volume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // Paused effects still count as playing: they have not ended.
    virtual bool isEffectPlaying(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
    virtual float getEffectsVolume() const = 0;

    // Forgets what was kept of the files played so far (a new project
    // starts); what still plays is kept.
    virtual void releaseCache() {}
};

// Silent backend: a sound "plays" from its start for the duration its file's
// headers give (WAV, MP3, Ogg) on the engine clock: forever when looping, not
// at all when the file is missing or unreadable, as a real backend would
// fail to load it. The journal keeps the latest calls.
class SilentAudio : public AudioBackend {
public:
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
    // Empties the journal.
    void releaseCache() override { clearJournal(); }

    // One line per call, e.g. "playMusic song.wav loop=0" or "playEffect
    // beep.mp3 loop=0 id=3 volume=0.25"; the oldest half goes when it holds
    // MAX_JOURNAL lines.
    static constexpr std::size_t MAX_JOURNAL = 4096;
    const std::vector<std::string>& journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }

private:
    struct Effect {
        unsigned id;
        double endMs;  // < 0: until stopped; while paused, the time left
    };
    void note(std::string line);
    std::vector<std::string> m_journal;
    std::vector<Effect> m_effects;
    unsigned m_nextEffectId = 1;
    bool m_musicOn = false;
    bool m_musicPaused = false;
    double m_musicEndMs = -1;     // < 0: until stopped
    double m_musicRemainMs = -1;  // while paused
    bool m_effectsPaused = false;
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

}  // namespace engine
