#pragma once
// The runtime's dialogs made of the app's widgets: the information dialog
// for the dialog blocks, and for the ask prompt the dialog mask of its
// tap-to-continue, the buttons of its button band and its dialog form.
// Installed once at start-up (the studio does, and so does
// the player command); it keeps no state.

namespace editor {

void installRuntimeDialogs();

}  // namespace editor
