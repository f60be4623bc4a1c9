#pragma once
// One named sound of an actor: the file name as the project writes it and
// the file it resolves to. Playing joins with the audio of the stage display.

#include <string>

#include "engine/Ref.h"

namespace runtime {

class Sound : public engine::Ref {
public:
    static Sound* create(const std::string& name, const std::string& url);
    bool init(const std::string& name, const std::string& url);

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getUrl() const { return m_url; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    // 0..1.
    float getVolume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }

private:
    std::string m_name;
    std::string m_url;
    std::string m_path;
    float m_volume = 1.0f;
};

}  // namespace runtime
