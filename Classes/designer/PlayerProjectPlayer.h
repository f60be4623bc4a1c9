#pragma once
// The layer that opens one project folder in the studio: it loads the
// project document into the runtime, shows the stage through the viewer,
// the project's description, and the play/stop control that saves the stage
// when play is pressed and restores it on stop. Stopping leaves the player
// unless the folder holds "autostart.txt"; the back key closes an open
// dialog of the project first, else leaves.

#include <string>

#include "designer/Designer.h"
#include "engine/Array.h"

namespace engine {
class Menu;
class MenuItemImage;
class MenuItemToggle;
}  // namespace engine

namespace player_editor {

class PlayerProjectPlayer : public editor::Designer {
public:
    static constexpr int MENU_Z = 5;
    static constexpr int DESCRIPTION_Z = 200;
    // The tag of the dialog the looks blocks open on the studio.
    static constexpr int PROJECT_DIALOG_TAG = static_cast<int>(0xabcdef12u);
    static constexpr float DESCRIPTION_DELAY = 0.05f;
    static constexpr float STOP_BUTTON_SCALE = 0.6666667f;
    static const char* const AUTOSTART_FILE;  // "autostart.txt"
    static const char* const PLAYONLY_FILE;   // "playonly.txt"
    static const char* const INDEX_FILE;      // "index.json"
    static const char* const SHOW_CHROME;     // "quibly.showchrome"

    static PlayerProjectPlayer* create(const std::string& projectDir, bool showDescription = true);
    using editor::Designer::init;
    bool init(const std::string& projectDir, bool showDescription);
    ~PlayerProjectPlayer() override;

    std::string logId() const override { return "PlayerProjectPlayer"; }

    // Loads the project and, when asked or when the folder holds
    // "autostart.txt", starts it. A document that cannot be read leaves the
    // empty project (getLoadError says why).
    void start(bool autostart);
    const std::string& getLoadError() const { return m_loadError; }
    const std::string& getProjectDir() const { return m_projectDir; }

    void reset() override;
    void layout() override;
    void configure(const std::string& json) override;
    void showPlayStop(bool show) override;

    // Shows the stop button and, unless scripts are running already, saves
    // the stage and schedules the start scripts.
    void onStartPlayingFromDialog();
    // The play/stop control's handler.
    void playSelected(engine::Ref* item);
    // Leave the player for the project's details.
    void stopPressed(engine::Ref* item);
    void backButtonPressed(engine::Ref* item);
    void keyBackClicked() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void runtimeEvent(const char* event, const char* subject, const char* detail) override;

    bool hasAutostartFile() const;
    bool hasPlayOnlyFile() const;
    engine::MenuItemToggle* getPlayStopToggle() const { return m_playStopToggle; }
    engine::Menu* getPlayStopMenu() const { return m_playStopMenu; }
    bool isShowingStop() const;
    engine::Array* getSavedStates() const { return m_savedStates; }

private:
    void _startPlaying();
    void stopPlaying();
    void onProjectLoadComplete();
    void leave();
    std::string assetsPath() const { return m_projectDir + "/assets"; }
    engine::Vec2 togglePosition() const;

    std::string m_projectDir;
    bool m_showDescription = true;
    std::string m_loadError;
    engine::RefPtr<engine::Array> m_savedStates;
    engine::RefPtr<engine::MenuItemToggle> m_playStopToggle;
    engine::RefPtr<engine::Menu> m_playStopMenu;
    engine::RefPtr<engine::MenuItemImage> m_playButton;
    engine::RefPtr<engine::MenuItemImage> m_stopButton;
};

}  // namespace player_editor
