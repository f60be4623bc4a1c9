// The project model does not show a stage or read documents in this build
// yet: the bridge keeps the player's calls in one place until it does.
#include "designer/StageBridge.h"

namespace editor {
namespace stage_bridge {

bool readProjectDocument(const std::string& text, std::string& error) {
    (void)text;
    error = "this build has no project reader yet";
    return false;
}

void showStage(engine::Node* panel, const engine::Size& viewport) { (void)panel, (void)viewport; }
void setViewportSize(const engine::Size& viewport) { (void)viewport; }
void saveLook(runtime::Sprite* actor, ProjectState& state) { (void)actor, (void)state; }
void restoreLook(runtime::Sprite* actor, const ProjectState& state) { (void)actor, (void)state; }
void restoreCostume(runtime::Sprite* actor, int costume) { (void)actor, (void)costume; }

}  // namespace stage_bridge
}  // namespace editor
