#pragma once
// The one scene a running project is shown in, for the life of the app: it
// holds the project player, the message panel at the top of the screen (the
// stage's own speech) and the stack of sound policies, and passes the
// runtime's events on to the project player.

#include <string>

#include "engine/Array.h"
#include "engine/Scene.h"
#include "runtime/RuntimeListener.h"

namespace engine {
class Label;
class Scale9Sprite;
}  // namespace engine

namespace editor {

class Designer;

class Studio : public engine::Scene, public runtime::RuntimeListener {
public:
    static constexpr int PROJECT_EDITOR_Z = 1;
    static constexpr int MESSAGE_PANEL_Z = 10;
    static constexpr float MESSAGE_SLIDE_SECONDS = 0.25f;

    static Studio* sharedInstance();
    // Forgets the studio (tests; the next sharedInstance makes a new one).
    static void purgeSharedInstance();

    bool init() override;
    ~Studio() override;

    // Replaces the project player (the old one is removed) and hides the
    // message panel.
    void setProjectEditor(Designer* designer);
    Designer* getProjectEditor() const { return m_projectEditor; }

    // The message panel: the stage's say text.
    void setMessage(const char* text);
    const std::string& getMessage() const { return m_message; }
    void showMessage(bool show, bool animated);
    engine::Scale9Sprite* getMessagePanel() const { return m_messagePanel; }
    engine::Label* getMessageLabel() const { return m_messageLabel; }
    bool isMessageShown() const;

    void layout();

    void runtimeEvent(const char* event, const char* subject, const char* detail) override;

    // Editor calls, passed to the project player when there is one.
    void showPlayStop(bool show);
    void showEditor(bool show);
    void showProperties(bool show);

    engine::Array* getSoundPolicies() const { return m_soundPolicies; }

private:
    float restingY() const;
    float shownY() const;
    void resizePanel();

    Designer* m_projectEditor = nullptr;  // retained
    engine::Scale9Sprite* m_messagePanel = nullptr;
    engine::Label* m_messageLabel = nullptr;
    std::string m_message;
    engine::RefPtr<engine::Array> m_soundPolicies;
};

}  // namespace editor
