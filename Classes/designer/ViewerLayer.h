#pragma once
// The one opaque panel the running project's stage is shown in: it gives
// the stage its size as the viewport and clips all drawing to itself.

#include "engine/Scene.h"
#include "runtime/RuntimeListener.h"

namespace editor {

class ViewerLayer : public engine::LayerColor, public runtime::RuntimeListener {
public:
    static ViewerLayer* sharedInstance();
    // Forgets the shared viewer (tests; the next sharedInstance makes a new one).
    static void purgeSharedInstance();

    bool init() override;
    ~ViewerLayer() override;

    // Moves the viewer from its parent (if any) into `node` at z-order `z`.
    void addToParent(engine::Node* node, int z);
    // Gives a changed size to the stage as its viewport and takes it as its own.
    void setPanelSize(const engine::Size& size);
    // Empties the panel and shows the runtime's current stage in it.
    void reset();

    void allowEdit(bool allow) { m_allowEdit = allow; }
    bool isAllowEdit() const { return m_allowEdit; }

    void visit() override;
    // Ignored while editing is off, which it always is in the player.
    void runtimeEvent(const char* event, const char* subject, const char* detail) override;

private:
    bool m_allowEdit = false;
};

}  // namespace editor
