/*
 * Opens a project folder, runs it and puts the stage back afterwards. init builds the controls
 * around the shared viewer, and start then loads the document and may begin play at once. Each run
 * records the looks of the background and the sprites in m_savedStates before the scripts start,
 * and stopping reads them back by position. The toggle's selected index tells whether the next
 * press means play or stop. The viewer, the runtime and the file search paths are shared with the
 * rest of the program, so leaving and exiting take this project's assets folder out again.
 */
#include "designer/PlayerProjectPlayer.h"

#include <cstring>
#include <sys/stat.h>

#include "appui/InfoDialog.h"
#include "data/CppUtil.h"
#include "designer/PlayerNavigation.h"
#include "designer/StageBridge.h"
#include "designer/Studio.h"
#include "designer/ViewerLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "runtime/AskPrompt.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "util/RenderConstants.h"

namespace player_editor {

using editor::ProjectState;
using editor::Studio;
using editor::ViewerLayer;
using runtime::Runtime;

const char* const PlayerProjectPlayer::AUTOSTART_FILE = "autostart.txt";
const char* const PlayerProjectPlayer::PLAYONLY_FILE = "playonly.txt";
const char* const PlayerProjectPlayer::INDEX_FILE = "index.json";
const char* const PlayerProjectPlayer::SHOW_CHROME = "quibly.showchrome";

namespace {

// True for regular files only: a folder with the marker's name does not count.
bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

PlayerProjectPlayer* PlayerProjectPlayer::create(const std::string& projectDir, bool showDescription) {
    return engine::make<PlayerProjectPlayer>(projectDir, showDescription);
}

bool PlayerProjectPlayer::init(const std::string& projectDir, bool showDescription) {
    if (!editor::Designer::init()) return false;
    // Trailing slashes go because every path below adds its own: "games/a//" becomes "games/a",
    // while a lone "/" stays as it is.
    m_projectDir = projectDir;
    while (m_projectDir.size() > 1 && m_projectDir.back() == '/') m_projectDir.pop_back();
    m_showDescription = showDescription;
    setKeypadEnabled(true);

    // The viewer is a shared instance, so this layer takes it over rather than creating one.
    ViewerLayer* viewer = ViewerLayer::sharedInstance();
    if (!viewer) return false;
    viewer->setAnchorPoint(engine::Vec2(0, 0));
    viewer->setPosition(0, 0);
    viewer->addToParent(this, 0);

    m_playButton = engine::MenuItemImage::create("ide/play.png", "ide/play.png");
    m_stopButton = engine::MenuItemImage::create("ide/stop.png", "ide/stop.png");
    if (!m_playButton || !m_stopButton) return false;
    m_stopButton->setScale(STOP_BUTTON_SCALE);
    // The order of the items matters: index 0 is play and index 1 is stop, which reset,
    // onStartPlayingFromDialog and isShowingStop rely on.
    m_playStopToggle = engine::MenuItemToggle::create(this, &PlayerProjectPlayer::playSelected,
                                                      {m_playButton.get(), m_stopButton.get()});
    if (!m_playStopToggle) return false;
    m_playStopToggle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_playStopToggle->setPosition(togglePosition());
    m_playStopMenu = engine::Menu::create(m_playStopToggle.get());
    if (!m_playStopMenu) return false;
    m_playStopMenu->setPosition(0, 0);
    addChild(m_playStopMenu, MENU_Z);

    m_savedStates = engine::Array::create();
    return true;
}

PlayerProjectPlayer::~PlayerProjectPlayer() = default;

// Measured from the right and bottom edges: with a multiplier of 1 and a window 480 wide, the
// inset is about 36.7 and x is about 443.3.
engine::Vec2 PlayerProjectPlayer::togglePosition() const {
    const float inset = 110.f / 3.f * RenderConstants::getAssetsMultiplier();
    return engine::Vec2(engine::Director::instance().getWinSize().width - inset, inset);
}

// Looks at the disk on each call, so the answer at stop time reflects the folder as it is then,
// not as it was at start.
bool PlayerProjectPlayer::hasAutostartFile() const { return fileExists(m_projectDir + "/" + AUTOSTART_FILE); }
bool PlayerProjectPlayer::hasPlayOnlyFile() const { return fileExists(m_projectDir + "/" + PLAYONLY_FILE); }
bool PlayerProjectPlayer::isShowingStop() const { return m_playStopToggle->getSelectedIndex() == 1; }

void PlayerProjectPlayer::start(bool autostart) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.addSearchPath(assetsPath());
    Runtime* rt = Runtime::sharedInstance();
    // The runtime is given the folder with its closing slash, which init trimmed from
    // m_projectDir.
    rt->init((m_projectDir + "/").c_str());
    files.setConfinedFolder(m_projectDir);

    files.setPopupNotify(false);
    m_loadError.clear();
    const std::string indexPath = m_projectDir + "/" + INDEX_FILE;
    std::string text;
    std::string why;
    // Three failures are told apart: a file that cannot be read, an empty one and a refused
    // document. Each puts the path into m_loadError, so the text is never empty after a failure,
    // and loading goes on to show the stage.
    if (!files.getFileData(indexPath, text, &why)) {
        m_loadError = why == "missing" ? "no project document: " + indexPath : indexPath + ": " + why;
    } else if (text.empty()) {
        m_loadError = "empty project document: " + indexPath;
    } else if (!editor::stage_bridge::readProjectDocument(text, m_loadError)) {
        m_loadError = indexPath + ": " + m_loadError;
    }
    if (!m_loadError.empty()) engine::log("player: %s", m_loadError.c_str());

    reset();
    layout();
    // layout has just switched interactions on; they go off again here so that the loaded stage
    // takes no touches until _startPlaying enables them.
    rt->enableInteractions(false);
    if (autostart || hasAutostartFile()) onStartPlayingFromDialog();
}

// Returns the controls to their state before play: the shared viewer is attached here again, the
// studio's message is cleared and the toggle shows play. The project document is not read again.
void PlayerProjectPlayer::reset() {
    ViewerLayer* viewer = ViewerLayer::sharedInstance();
    viewer->addToParent(this, 0);
    viewer->reset();
    setVisible(true);
    Studio::sharedInstance()->setMessage(nullptr);
    m_playStopToggle->setSelectedIndex(0);
    m_playStopMenu->setVisible(true);
}

void PlayerProjectPlayer::layout() {
    engine::Director& director = engine::Director::instance();
    // The design resolution comes first because the panel size and the toggle's position are both
    // computed from the window size it yields.
    director.reapplyDesignResolution();
    Runtime::sharedInstance()->enableInteractions(true);
    ViewerLayer* viewer = ViewerLayer::sharedInstance();
    viewer->setPosition(0, 0);
    viewer->setPanelSize(director.getWinSize());
    viewer->allowEdit(false);
    m_playStopToggle->setScale(1);
    m_playStopToggle->setPosition(togglePosition());
}

// The text is ignored; any configuration only resets the view.
void PlayerProjectPlayer::configure(const std::string& json) {
    (void)json;
    reset();
}

void PlayerProjectPlayer::showPlayStop(bool show) { m_playStopMenu->setVisible(show); }

// No tap has switched the toggle on this path, so it is set to stop by hand before play begins.
void PlayerProjectPlayer::onStartPlayingFromDialog() {
    m_playStopToggle->setSelectedIndex(1);
    _startPlaying();
}

void PlayerProjectPlayer::_startPlaying() {
    Runtime* rt = Runtime::sharedInstance();
    // A second start during a run must not go further: it would replace the saved looks with those
    // of a stage the scripts have already changed.
    if (rt->isRunning()) return;
    data::CppUtil::logEvent("projectstart", {{"path", m_projectDir}});
    data::CppUtil::setShouldLockOrientation(true);
    rt->enableInteractions(true);

    // The stage as it is now: the background's costume first, then each actor.
    m_savedStates->removeAllObjects();
    ProjectState* background = ProjectState::create();
    editor::stage_bridge::saveLook(rt->getBackground(), *background);
    m_savedStates->addObject(background);
    // The background holds entry 0, so sprite i lands in entry i + 1: three sprites give four
    // entries, with sprite 2 in entry 3.
    for (int i = 0; i < rt->getSpriteCount(); ++i) {
        ProjectState* state = ProjectState::create();
        editor::stage_bridge::saveLook(rt->getSprite(i), *state);
        m_savedStates->addObject(state);
    }
    // Play begins only after all looks are saved, so the start scripts cannot alter what
    // stopPlaying restores.
    rt->setPlaying(true);
    rt->triggerFlag();
}

void PlayerProjectPlayer::playSelected(engine::Ref* item) {
    (void)item;
    // The toggle has switched to its other item already.
    if (isShowingStop()) {
        _startPlaying();
        return;
    }
    stopPlaying();
}

// Ends the run in a fixed order: interactions off, scripts stopped, looks restored, and only then
// the departure. Restoring before the scripts stop would let them move the actors again.
void PlayerProjectPlayer::stopPlaying() {
    data::CppUtil::logEvent("projectstop", {{"path", m_projectDir}});
    data::CppUtil::setShouldLockOrientation(false);
    Runtime* rt = Runtime::sharedInstance();
    rt->enableInteractions(false);
    // The play state stays on; with interactions off the stopped stage takes no touches.
    rt->setPlaying(true);
    rt->stopScripts(nullptr, nullptr);
    engine::endRepeatedLogs();  // the run ends here

    // With nothing saved there is nothing to restore, not even a background entry to read.
    if (m_savedStates->count() > 0) {
        editor::stage_bridge::restoreCostume(rt->getBackground(), m_savedStates->at<ProjectState>(0)->costume);
        for (std::size_t i = 1; i < m_savedStates->count(); ++i) {
            // Entry i belongs to sprite i - 1, the reverse of the order used when saving. A
            // position that no longer has a sprite is skipped, so the match depends on sprites
            // keeping their order during the run.
            runtime::Sprite* actor = rt->getSprite(int(i) - 1);
            if (actor) editor::stage_bridge::restoreLook(actor, *m_savedStates->at<ProjectState>(i));
        }
    }
    if (!hasAutostartFile()) stopPressed(nullptr);
}

// Takes the assets folder off the search paths before the handler runs, since the handler may end
// the player.
void PlayerProjectPlayer::leave() {
    engine::FileUtils::instance().removeSearchPath(assetsPath());
    goBackAndShowProjectDetails(m_projectDir);
}

void PlayerProjectPlayer::stopPressed(engine::Ref* item) {
    (void)item;
    leave();
}

void PlayerProjectPlayer::backButtonPressed(engine::Ref* item) {
    (void)item;
    data::CppUtil::logEvent("projectback", {{"path", m_projectDir}});
    leave();
}

// One press does one thing: with a dialog open it closes the dialog and stays in the project, and
// the next press leaves.
void PlayerProjectPlayer::keyBackClicked() {
    Studio* studio = Studio::sharedInstance();
    if (engine::Node* dialog = studio->getChildByTag(PROJECT_DIALOG_TAG)) {
        data::CppUtil::logEvent("projectdialogclose", {{"path", m_projectDir}});
        // The dialog held a question open: closing it answers that.
        dialog->removeFromParent();
        runtime::AskPrompt::removeAskPrompt();
        return;
    }
    backButtonPressed(nullptr);
}

void PlayerProjectPlayer::onEnter() {
    editor::Designer::onEnter();
    data::CppUtil::setLockOrientation(12);
}

void PlayerProjectPlayer::onEnterTransitionDidFinish() {
    editor::Designer::onEnterTransitionDidFinish();
    // Waits 0.05 seconds after the transition, so the dialog is added to a scene that has finished
    // entering.
    scheduleOnce("description", [this](float) { onProjectLoadComplete(); }, DESCRIPTION_DELAY);
}

void PlayerProjectPlayer::onProjectLoadComplete() {
    const std::string& description = Runtime::sharedInstance()->getDescription();
    // An empty description or a caller that asked for none means no dialog, and play then waits
    // for the toggle or for autostart.
    if (description.empty() || !m_showDescription) return;
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return;
    appui::InfoDialog* dialog = appui::InfoDialog::create(appui::InfoDialog::BACKGROUND_DIALOG,
                                                          appui::InfoDialog::CONFIRM_DEFAULT);
    if (!dialog) return;
    engine::Array* items = appui::InfoDialog::getLines(description);
    // The start link is appended after the description's own lines, so it comes last in the
    // dialog.
    items->addObject(appui::InfoDialog::makeItem("linktext", "Start playing"));
    dialog->setPadding(RenderConstants::m_bIsHD ? 20 : 10);
    // Accepting the dialog takes the same path as autostart, including the switch of the toggle to
    // stop.
    dialog->setAcceptTarget(this, [this](engine::Ref*) { onStartPlayingFromDialog(); });
    scene->addChild(dialog, DESCRIPTION_Z);
    dialog->show(items);
}

void PlayerProjectPlayer::onExit() {
    // Covers exits that did not go through leave, such as another scene replacing this one.
    engine::FileUtils::instance().removeSearchPath(assetsPath());
    stopAllActions();
    m_stopButton->stopAllActions();
    editor::Designer::onExit();
}

void PlayerProjectPlayer::runtimeEvent(const char* event, const char* subject, const char* detail) {
    if (event != Runtime::RT_BROADCAST || !subject || std::strcmp(subject, SHOW_CHROME) != 0) return;
    // Only the exact detail "hide" hides the control; any other detail, or none, shows it.
    m_playStopMenu->setVisible(!(detail && std::strcmp(detail, "hide") == 0));
}

}  // namespace player_editor
