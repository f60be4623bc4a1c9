#include "runtime/Sound.h"

#include "engine/FileUtils.h"
#include "runtime/Costume.h"
#include "runtime/Runtime.h"

namespace runtime {

Sound* Sound::create(const std::string& name, const std::string& url) { return engine::make<Sound>(name, url); }

bool Sound::init(const std::string& name, const std::string& url) {
    m_name = name;
    m_url = url;
    std::string found = Costume::findAssetPath(url, true);
    m_path = engine::FileUtils::instance().isFileExist(found) ? found
                                                              : Runtime::sharedInstance()->getProjectPath() + "commit/" + url;
    return true;
}

}  // namespace runtime
