#include "runtime/Sound.h"

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "runtime/Costume.h"
#include "runtime/Runtime.h"

namespace runtime {

Sound* Sound::create(const std::string& name, const std::string& url) { return engine::make<Sound>(name, url); }

bool Sound::init(const std::string& name, const std::string& url) {
    m_name = name;
    m_url = url;
    std::string found = Costume::findAssetPath(url, true);
    if (found.empty()) {
        m_path.clear();  // a refused name plays nothing
    } else {
        auto& files = engine::FileUtils::instance();
        m_path = files.isFileExist(found) ? found : Runtime::sharedInstance()->getProjectPath() + "commit/" + url;
        // The players open what they are given: a FIFO would hold them, a
        // device or a huge file fill the memory, a link read outside the project.
        std::string why;
        if (!files.isReadableFile(m_path, &why) && why != "missing") {
            engine::log("sound file not played, %s: %s", why.c_str(), m_path.c_str());
            m_path.clear();
        }
    }
    return true;
}

std::string Sound::getAbsolutePath() const { return engine::FileUtils::instance().fullPathForFilename(m_path); }

void Sound::playSound(bool asMusic) {
    engine::AudioBackend& audio = engine::Audio::get();
    std::string path = getAbsolutePath();
    m_awaited = false;
    if (asMusic) {
        audio.stopMusic();
        // A muted player keeps the music silent.
        if (!Runtime::isMute()) audio.setMusicVolume(m_volume);
        audio.playMusic(path, false);
        m_playId = AS_MUSIC;
        return;
    }
    if (m_playId >= 0) audio.stopEffect(static_cast<unsigned>(m_playId));
    m_playId = static_cast<int>(audio.playEffect(path, false, m_volume));
}

void Sound::playUntilDone() {
    playSound(false);
    m_awaited = true;
}

void Sound::stopSound() {
    engine::AudioBackend& audio = engine::Audio::get();
    if (m_playId == AS_MUSIC) audio.stopMusic();
    else if (m_playId >= 0) audio.stopEffect(static_cast<unsigned>(m_playId));
}

bool Sound::isPlaying() const {
    engine::AudioBackend& audio = engine::Audio::get();
    if (m_playId == AS_MUSIC) return audio.isMusicPlaying();
    return m_awaited && m_playId > 0 && audio.isEffectPlaying(static_cast<unsigned>(m_playId));
}

void Sound::setVolume(float volume) {
    m_volume = volume > 0 ? (volume < 1 ? volume : 1) : 0;
    // Each effect keeps its own volume; a muted player stays silent.
    if (m_playId == AS_MUSIC && !Runtime::isMute()) engine::Audio::get().setMusicVolume(m_volume);
}

}  // namespace runtime
