#pragma once
// What the player host needs of the project model: reading the project
// document, showing the runtime's stage in a panel, and one actor's look to
// save and restore around a run. Kept apart so the host does not depend on
// how the model stores these.

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {
class Node;
}

namespace runtime {
class Sprite;
}

namespace editor {

// One actor's look: position (stage coordinates), rotation, scale,
// visibility and costume index.
class ProjectState : public engine::Ref {
public:
    static ProjectState* create() { return engine::make<ProjectState>(); }
    bool init() { return true; }

    float x = 0, y = 0;
    float rotation = 0;
    float scale = 1;
    bool hidden = false;
    int costume = 0;
};

namespace stage_bridge {

// Reads a plain project document into the runtime; false when it was refused
// (with the reason in `error`).
bool readProjectDocument(const std::string& text, std::string& error);
// Puts the runtime's current stage into `panel` (anchor and position 0, 0)
// with `viewport` as its viewport.
void showStage(engine::Node* panel, const engine::Size& viewport);
void setViewportSize(const engine::Size& viewport);

// The actor's look now; the background's uses only its costume.
void saveLook(runtime::Sprite* actor, ProjectState& state);
void restoreLook(runtime::Sprite* actor, const ProjectState& state);
void restoreCostume(runtime::Sprite* actor, int costume);

}  // namespace stage_bridge
}  // namespace editor
