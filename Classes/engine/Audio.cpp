/*
 * Keeps the one installed audio backend and implements the silent one, which plays nothing but
 * tracks what would still be sounding. Each start stores an end time from the engine clock and the
 * file's length, and queries compare that time with now, so no timer or callback is involved.
 * Pausing turns end times into time left and resuming turns them back. Calls that change playback
 * or volume are also written to the journal.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/Clock.h"

namespace engine {

namespace {

// Built on first use, so the backend exists however early a caller asks for it.
std::unique_ptr<AudioBackend>& backendSlot() {
    static std::unique_ptr<AudioBackend> backend(new SilentAudio());
    return backend;
}

}  // namespace

AudioBackend& Audio::get() { return *backendSlot(); }

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null brings back a silent backend, so the slot is not left empty for get() to dereference.
    backendSlot() = backend ? std::move(backend) : std::unique_ptr<AudioBackend>(new SilentAudio());
}

SilentAudio* Audio::silent() { return dynamic_cast<SilentAudio*>(backendSlot().get()); }

void SilentAudio::note(std::string line) {
    // Headless runs of a long project must not keep every call.
    if (m_journal.size() >= MAX_JOURNAL) m_journal.erase(m_journal.begin(), m_journal.begin() + MAX_JOURNAL / 2);
    m_journal.push_back(std::move(line));
}

void SilentAudio::playMusic(const std::string& path, bool loop) {
    note("playMusic " + path + " loop=" + (loop ? "1" : "0"));
    m_musicOn = true;
    m_musicPaused = false;
    // A 2.5 s track started at 1000 ms ends at 3500; -1 marks a loop, which has no end.
    m_musicEndMs = loop ? -1 : nowMs() + soundDurationSeconds(path) * 1000;
}

void SilentAudio::stopMusic() {
    note("stopMusic");
    m_musicOn = false;
    m_musicPaused = false;
}

void SilentAudio::pauseMusic() {
    note("pauseMusic");
    // The query also clears m_musicOn for a track that has run out, so a finished track cannot be
    // paused and later resumed.
    if (!isMusicPlaying()) return;
    m_musicPaused = true;
    // With an end at 3500, pausing at 2000 keeps 1500; resuming at 10000 then sets the end to
    // 11500.
    m_musicRemainMs = m_musicEndMs < 0 ? -1 : m_musicEndMs - nowMs();
}

void SilentAudio::resumeMusic() {
    note("resumeMusic");
    if (!m_musicOn || !m_musicPaused) return;
    m_musicPaused = false;
    m_musicEndMs = m_musicRemainMs < 0 ? -1 : nowMs() + m_musicRemainMs;
}

bool SilentAudio::isMusicPlaying() {
    if (!m_musicOn || m_musicPaused) return false;
    // The end of a track is noticed only here, when somebody asks.
    if (m_musicEndMs >= 0 && nowMs() >= m_musicEndMs) m_musicOn = false;
    return m_musicOn;
}

void SilentAudio::setMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    note("setMusicVolume " + std::to_string(m_musicVolume));
}

unsigned SilentAudio::playEffect(const std::string& path, bool loop, float volume) {
    unsigned id = m_nextEffectId++;
    char shown[16];
    std::snprintf(shown, sizeof shown, "%g", std::clamp(volume, 0.0f, 1.0f));
    note("playEffect " + path + " loop=" + (loop ? "1" : "0") + " id=" + std::to_string(id) + " volume=" + shown);
    // Effects that ended are forgotten here, so the list stays as short as
    // what still plays.
    double now = nowMs();
    // While paused, endMs holds time left, which must not be compared with the clock.
    if (!m_effectsPaused) {
        m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(),
                                       [now](const Effect& e) { return e.endMs >= 0 && now >= e.endMs; }),
                        m_effects.end());
    }
    double ms = loop ? -1.0 : soundDurationSeconds(path) * 1000;
    // An effect started during a pause stores its full length as time left, and resumeAllEffects
    // adds the clock to it later.
    m_effects.push_back(Effect{id, ms < 0 ? -1.0 : (m_effectsPaused ? ms : now + ms)});
    return id;
}

void SilentAudio::stopEffect(unsigned id) {
    note("stopEffect " + std::to_string(id));
    m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(), [id](const Effect& e) { return e.id == id; }),
                    m_effects.end());
}

void SilentAudio::stopAllEffects() {
    note("stopAllEffects");
    m_effects.clear();
}

bool SilentAudio::isEffectPlaying(unsigned id) {
    double now = nowMs();
    for (const auto& e : m_effects) {
        if (e.id == id) return e.endMs < 0 || m_effectsPaused || now < e.endMs;
    }
    return false;
}

void SilentAudio::pauseAllEffects() {
    note("pauseAllEffects");
    if (m_effectsPaused) return;
    double now = nowMs();
    // An effect that ended before the pause stays ended.
    m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(),
                                   [now](const Effect& e) { return e.endMs >= 0 && now >= e.endMs; }),
                    m_effects.end());
    // Loops keep their negative mark; the others change from end time to time left.
    for (auto& e : m_effects)
        if (e.endMs >= 0) e.endMs -= now;
    m_effectsPaused = true;
}

void SilentAudio::resumeAllEffects() {
    note("resumeAllEffects");
    // Without this check a second resume would add the clock to end times that are already
    // absolute.
    if (!m_effectsPaused) return;
    double now = nowMs();
    for (auto& e : m_effects)
        if (e.endMs >= 0) e.endMs += now;
    m_effectsPaused = false;
}

void SilentAudio::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    note("setEffectsVolume " + std::to_string(m_effectsVolume));
}

}  // namespace engine
