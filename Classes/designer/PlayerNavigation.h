#pragma once
// Where leaving the project player leads. The app shell's navigation takes
// this call over; until it does, the handler set here runs (the play
// command ends its window, tests record the call).

#include <functional>
#include <string>

namespace player_editor {

// Logs the navigation and hands the project's folder to the handler.
void goBackAndShowProjectDetails(const std::string& projectDir);
// None: leaving does nothing more than log.
void setLeaveHandler(std::function<void(const std::string& projectDir)> handler);

}  // namespace player_editor
