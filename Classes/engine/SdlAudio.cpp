/*
 * Plays one piece of music and up to CHANNELS effects at once through SDL_mixer. An effect goes
 * from its path to a decoded chunk in a cache, then to a free channel, and the caller gets an id
 * that is noted for that channel. The cache is bounded by number and bytes, and chunks being
 * played are not evicted. The mixer is global to the process, so a flag lets only one instance be
 * open, and open() and the destructor set it up and take it down in opposite order.
 */
#include "engine/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// SDL_mixer reports the end of music on its audio thread.
std::atomic<unsigned> g_musicEnds{0};
// Set while music is halted on purpose, because halting also calls the finished hook and must not
// count as a natural end.
std::atomic<bool> g_musicStopping{false};
bool g_open = false;

void onMusicFinished() {
    if (!g_musicStopping.load()) g_musicEnds.fetch_add(1);
}

// Rounds to the nearest mixer step, with MIX_MAX_VOLUME being 128: 0.7 gives 89.6, which becomes
// 90.
int toMixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

struct SdlAudio::Chunk {
    Mix_Chunk* chunk = nullptr;
    // The file as it was when decoded: a file changed since is decoded again.
    struct stat file {};
    unsigned long lastUse = 0;
    // Freeing a chunk halts the channels that play it.
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {

// Inode and device catch a file replaced by another one, size and the nanosecond time catch one
// rewritten in place.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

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
        // Undoes the subsystem start, so that a failed open leaves nothing running and can be
        // tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(CHANNELS);
    Mix_HookMusicFinished(onMusicFinished);
    g_open = true;
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->m_channelEffect.assign(CHANNELS, 0);
    audio->m_channelVolume.assign(CHANNELS, 1.0f);
    return audio;
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    freeMusic();
    Mix_HookMusicFinished(nullptr);
    // Cleared by hand while the mixer is open; left to member destruction, the chunks would be
    // freed only after Mix_CloseAudio and Mix_Quit.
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
    // Otherwise a later resumeMusic() would act on a pause that belonged to the freed music.
    m_musicPaused = false;
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    // The old music goes first, so a file that fails to load leaves silence, not the previous
    // piece.
    freeMusic();
    std::string full = FileUtils::instance().fullPathForFilename(path);
    Mix_Music* music = Mix_LoadMUS(full.c_str());
    if (!music) {
        log("audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    m_music = music;
    Mix_VolumeMusic(toMixVolume(m_musicVolume));
    // Mix_PlayMusic takes the number of plays, so 1 is once, while Mix_PlayChannel below takes the
    // number of repeats, so 0 is once. For both, -1 loops forever.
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

// Mix_PlayingMusic stays true during a pause, hence the separate check.
bool SdlAudio::isMusicPlaying() { return m_music && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudio::setMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeMusic(toMixVolume(m_musicVolume));
}

unsigned SdlAudio::getMusicEndCount() const { return g_musicEnds.load(); }

bool SdlAudio::isChunkPlaying(const Chunk& chunk) const {
    for (int ch = 0; ch < CHANNELS; ++ch) {
        // Mix_GetChunk returns the channel's last chunk even after it has finished, so only
        // together with Mix_Playing does it mean in use. A paused channel still counts as playing.
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk.chunk) return true;
    }
    return false;
}

void SdlAudio::freeChunk(std::map<std::string, std::unique_ptr<Chunk>>::iterator it) {
    // The channels and the byte count are settled before the erase, which destroys the chunk they
    // are compared with and measured by.
    Mix_Chunk* chunk = it->second->chunk;
    for (int ch = 0; ch < CHANNELS; ++ch) {
        if (Mix_GetChunk(ch) == chunk) m_channelEffect[static_cast<std::size_t>(ch)] = 0;
    }
    m_chunkBytes -= chunk ? chunk->alen : 0;
    m_chunks.erase(it);
}

void SdlAudio::trimCache(const Chunk* keep) {
    while (m_chunks.size() > MAX_CHUNKS || m_chunkBytes > MAX_CHUNK_BYTES) {
        auto oldest = m_chunks.end();
        for (auto it = m_chunks.begin(); it != m_chunks.end(); ++it) {
            // The chunk just loaded is not on a channel yet, so without this exception it could be
            // evicted before playEffect() starts it.
            if (it->second.get() == keep || isChunkPlaying(*it->second)) continue;
            if (oldest == m_chunks.end() || it->second->lastUse < oldest->second->lastUse) oldest = it;
        }
        // The cache may therefore stay above its limits until a later load trims it again.
        if (oldest == m_chunks.end()) return;  // everything else is playing
        freeChunk(oldest);
    }
}

void SdlAudio::releaseCache() {
    for (auto it = m_chunks.begin(); it != m_chunks.end();) {
        // Taken before freeChunk(), which invalidates only the iterator it erases.
        auto next = std::next(it);
        if (!isChunkPlaying(*it->second)) freeChunk(it);
        it = next;
    }
}

SdlAudio::Chunk* SdlAudio::chunkFor(const std::string& path) {
    std::string full = FileUtils::instance().fullPathForFilename(path);
    struct stat file {};
    // The state is read before decoding: if the file changes in between, the next lookup sees a
    // difference and decodes it again.
    bool found = stat(full.c_str(), &file) == 0;
    auto it = m_chunks.find(path);
    if (it != m_chunks.end()) {
        if (found && sameFile(it->second->file, file)) {
            it->second->lastUse = ++m_chunkUses;
            return it->second.get();
        }
        // Reached when the file has changed or can no longer be read; channels still playing the
        // old chunk are halted by this.
        freeChunk(it);
    }
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk) {
        log("audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    auto owned = std::make_unique<Chunk>();
    owned->chunk = chunk;
    owned->file = file;
    owned->lastUse = ++m_chunkUses;
    Chunk* raw = owned.get();
    m_chunks.emplace(path, std::move(owned));
    m_chunkBytes += chunk->alen;
    trimCache(raw);
    return raw;
}

void SdlAudio::applyChannelVolume(int channel) {
    // An effect started at 0.5 under an overall volume of 0.5 plays at 0.25, mixer step 32.
    Mix_Volume(channel, toMixVolume(m_channelVolume[static_cast<std::size_t>(channel)] * m_effectsVolume));
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float volume) {
    Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    // Channel -1 asks for the first free one, and the call fails when all are busy. The volume can
    // be set only afterwards, once the channel is known.
    int channel = Mix_PlayChannel(-1, chunk->chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(m_channelEffect.size())) {
        log("audio: no free channel for %s", path.c_str());
        return 0;
    }
    m_channelVolume[static_cast<std::size_t>(channel)] = std::clamp(volume, 0.0f, 1.0f);
    applyChannelVolume(channel);
    unsigned id = m_nextEffectId++;
    m_channelEffect[static_cast<std::size_t>(channel)] = id;
    return id;
}

void SdlAudio::stopEffect(unsigned id) {
    // 0 marks a channel without an effect, so letting it through would halt all such channels.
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

void SdlAudio::pauseAllEffects() { Mix_Pause(-1); }

void SdlAudio::resumeAllEffects() { Mix_Resume(-1); }

void SdlAudio::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    // Each channel keeps its effect's own volume, so the balance between effects survives a change
    // of the overall one.
    for (int ch = 0; ch < CHANNELS; ++ch) applyChannelVolume(ch);
}

}  // namespace engine
