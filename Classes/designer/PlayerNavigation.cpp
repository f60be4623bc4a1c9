/*
 * Logs each departure from the player, then passes the project folder to one replaceable handler.
 */
#include "designer/PlayerNavigation.h"

#include "data/CppUtil.h"

namespace player_editor {

namespace {
// A function-local static exists from its first use, whichever caller comes first.
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> h;
    return h;
}
}  // namespace

void goBackAndShowProjectDetails(const std::string& projectDir) {
    data::CppUtil::logEvent("projectdetails", {{"path", projectDir}});
    if (handler()) handler()(projectDir);
}

void setLeaveHandler(std::function<void(const std::string&)> h) { handler() = std::move(h); }

}  // namespace player_editor
