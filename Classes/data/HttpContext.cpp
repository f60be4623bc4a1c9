/*
 * Stores request details as engine strings in a dictionary, with flags as texts, and derives a
 * project's parent folder from its stored path.
 */
#include "data/HttpContext.h"

#include "engine/Boxed.h"
#include "engine/Log.h"

namespace data {

std::string HttpContext::errorMessage(const std::string& key) { return "*HttpContext must have a " + key; }

void HttpContext::setText(const std::string& key, const std::string& value) {
    setObject(engine::String::create(value), key);
}

bool HttpContext::hasText(const std::string& key) const { return get<engine::String>(key) != nullptr; }

std::string HttpContext::getText(const std::string& key) const {
    if (auto* text = get<engine::String>(key)) return text->getString();
    engine::logAssert(__FILE__, __func__, __LINE__, "hasText(key)", errorMessage(key).c_str());
    return "";
}

void HttpContext::setFlag(const std::string& key) { setText(key, "true"); }

bool HttpContext::getFlag(const std::string& key) const {
    // Reads the entry directly instead of through getText, so an unset flag is simply false and
    // logs no assertion.
    auto* text = get<engine::String>(key);
    return text && text->getString() == "true";
}

std::string ProjectHttpContext::getProjectParentDir() const {
    const std::string dir = getProjectDir();
    const std::size_t last = dir.empty() ? std::string::npos : dir.find_last_of('/', dir.size() - 1);
    // For a/b/c/ last is 5 and cut is 3, giving a/b/. Without the closing slash, a/b/c gives a/.
    // The test for 0 keeps last - 1 from wrapping round to a search of the whole text.
    const std::size_t cut = (last == std::string::npos || last == 0) ? std::string::npos : dir.find_last_of('/', last - 1);
    if (cut == std::string::npos) {
        engine::logAssert(__FILE__, __func__, __LINE__, "cut != npos", "getProjectParentDir: directory should contain /");
        return "";
    }
    return dir.substr(0, cut) + "/";
}

}  // namespace data
