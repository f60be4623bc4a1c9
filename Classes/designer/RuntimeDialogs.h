#pragma once
// The runtime's dialogs made of the app's widgets: the information dialog
// for the dialog blocks and the dialog mask for the ask prompt's
// tap-to-continue. Installed once at start-up (the studio does, and so does
// the player command); it keeps no state.

namespace editor {

void installRuntimeDialogs();

}  // namespace editor
