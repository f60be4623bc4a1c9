#pragma once
// The project-player layer the studio scene hosts: a screen layer that hears
// the runtime's events. The operations are those of an editing studio; the
// player answers most of them with nothing (see PlayerProjectPlayer).

#include <string>

#include "engine/InputLayer.h"
#include "runtime/RuntimeListener.h"

namespace runtime {
class Sprite;
}

namespace editor {

class Designer : public engine::InputLayer, public runtime::RuntimeListener {
public:
    bool init() override;

    // The screen's name in analytics events.
    virtual std::string logId() const { return "Designer"; }

    virtual void reset() {}
    virtual void layout() {}
    virtual void editSprite(runtime::Sprite* sprite) { (void)sprite; }
    virtual void onSpriteSelected(runtime::Sprite* sprite) { editSprite(sprite); }
    virtual runtime::Sprite* getEditingSprite() const { return nullptr; }
    virtual engine::Node* getEditor() const { return nullptr; }
    virtual engine::Node* getActors() const { return nullptr; }
    virtual engine::Node* getTools() const { return nullptr; }
    virtual engine::Node* getProperties() const { return nullptr; }
    virtual engine::Node* getDragLayer() const { return nullptr; }
    virtual void configure(const std::string& json) { (void)json; }
    virtual void showEditor(bool show) { (void)show; }
    virtual void showProperties(bool show) { (void)show; }
    virtual void showPlayStop(bool show) { (void)show; }
    virtual void addAsset() {}
    virtual void deleteCurrentActor() {}
    virtual void cloneCurrentActor() {}
    virtual void setDirty() { m_dirty = true; }
    virtual void clearDirty() { m_dirty = false; }
    virtual bool isDirty() const { return m_dirty; }
    virtual void saveUndo() {}
    virtual void saveState() {}
    virtual void restoreState() {}

    void runtimeEvent(const char* event, const char* subject, const char* detail) override {
        (void)event, (void)subject, (void)detail;
    }

private:
    bool m_dirty = false;
};

}  // namespace editor
