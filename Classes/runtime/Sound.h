#pragma once
// One named sound of an actor: the file name as the project writes it, the
// file it resolves to, and playing it as an effect or as background music
// through the engine's audio (the silent backend when headless).

#include <string>

#include "engine/Ref.h"

namespace runtime {

class Sound : public engine::Ref {
public:
    static constexpr int NEVER_PLAYED = -2;
    static constexpr int AS_MUSIC = -1;

    // Resolves the file at once: the media look-up when that file exists,
    // else the project's "commit/" folder.
    static Sound* create(const std::string& name, const std::string& url);
    bool init(const std::string& name, const std::string& url);

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getUrl() const { return m_url; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }
    // The path through the engine's search paths.
    std::string getAbsolutePath() const;

    // As music: replaces the background music (not looping). As an effect:
    // stops this sound's previous effect and plays it once. Either starts at
    // the sound's volume.
    void playSound(bool asMusic);
    // Plays it as an effect that isPlaying() follows to its end.
    void playUntilDone();
    void stopSound();
    // While it plays as the background music or as the effect of
    // playUntilDone(); other effects always answer false.
    bool isPlaying() const;
    // −2 never played, −1 played as music, else the last effect's id.
    int getPlayId() const { return m_playId; }

    // 0..1. Music follows a change at once; an effect keeps the volume it
    // started with.
    float getVolume() const { return m_volume; }
    void setVolume(float volume);

private:
    std::string m_name;
    std::string m_url;
    std::string m_path;
    int m_playId = NEVER_PLAYED;
    float m_volume = 1.0f;
    bool m_awaited = false;  // the last effect is one of playUntilDone
};

}  // namespace runtime
