#pragma once
// The app's one modal message panel: a column of paragraphs, titles,
// headings, indented lines, pictures, a link button or a yes/no pair on a
// nine-slice panel that slides in from above, scrolls when tall, and slides
// out through its close button (dismiss), its link button (accept, then the
// link opens through the host) or its yes/no buttons (accept, cancel).
//
// Content is an array of item dictionaries (keys "text", "title",
// "heading", "indent" and "linktext", "link", "yes", "no" with text values,
// "image" and "code" with picture nodes, "confirm" with any object) or one
// text in the dialog markup (InfoDialogMarkup). The caller adds the dialog
// to a scene (usually at z 10) and then shows it once.

#include <functional>
#include <string>

#include "engine/InputLayer.h"
#include "widget/Dialog.h"

namespace engine {
class Array;
class Dictionary;
class Menu;
class MenuItemImage;
class Scale9Sprite;
class ScrollView;
}  // namespace engine

class DialogMask;

namespace appui {

class InfoDialog : public engine::InputLayer {
public:
    static constexpr int TAG = 65450;
    static constexpr int TOUCH_PRIORITY = -140;
    static constexpr float MAX_SHOWN_HEIGHT = 650;  // ·m: taller content scrolls
    static constexpr float MIN_CONTENT_HEIGHT = 50;  // ·m
    static constexpr float LEAVE_DELAY = 0.8f;  // the slides are Dialog::slideIn and slideOut

    enum BackgroundType { BACKGROUND_DIALOG = 0, BACKGROUND_PARENTGATE = 1 };
    enum ConfirmButtonType { CONFIRM_DEFAULT = 0 };

    static InfoDialog* create(int backgroundType, int confirmButtonType) {
        return engine::make<InfoDialog>(backgroundType, confirmButtonType);
    }
    using engine::InputLayer::init;
    bool init(int backgroundType, int confirmButtonType);
    ~InfoDialog() override;

    // Lays out and presents the items; none or an empty array removes the dialog.
    void show(engine::Array* items);
    // The markup form; an empty text removes the dialog.
    void show(const std::string& markup);
    // A paragraph and a yes/no pair (padding 10·m); an empty message removes the dialog.
    void showConfirm(const std::string& message, const std::string& yesText, const std::string& noText);
    // A paragraph with a picture, then a link button when linkText is not empty
    // (padding 10·m); neither picture name nor message removes the dialog.
    void showPlain(const std::string& imageName, const std::string& message, const std::string& linkText,
                   const std::string& link);

    // One item per line of the text, appended to the array (a new one when none).
    static engine::Array* getLines(const std::string& text, engine::Array* array = nullptr);
    // An item dictionary with one text member.
    static engine::Dictionary* makeItem(const std::string& key, const std::string& value);
    // A picture by name: the app's resources, then the project's "assets/"
    // folder; none when neither has it or the name is not a safe one.
    static engine::Node* loadPicture(const std::string& name);

    // Where project pictures are looked up: the running project's folder
    // (the runtime's project path) unless a source is set; none restores it.
    static void setProjectPathSource(std::function<std::string()> source);
    // Called as a dialog is presented (the studio hides its message panel).
    static void setPresentHook(std::function<void()> hook);

    template <class T>
    void setDismissTarget(T* target, void (T::*selector)(engine::Ref*)) { m_dismissTarget.set(target, selector); }
    template <class T>
    void setAcceptTarget(T* target, void (T::*selector)(engine::Ref*)) { m_acceptTarget.set(target, selector); }
    template <class T>
    void setCancelTarget(T* target, void (T::*selector)(engine::Ref*)) { m_cancelTarget.set(target, selector); }
    void setDismissTarget(engine::Ref* target, std::function<void(engine::Ref*)> call) {
        m_dismissTarget.set(target, std::move(call));
    }
    void setAcceptTarget(engine::Ref* target, std::function<void(engine::Ref*)> call) {
        m_acceptTarget.set(target, std::move(call));
    }
    void setCancelTarget(engine::Ref* target, std::function<void(engine::Ref*)> call) {
        m_cancelTarget.set(target, std::move(call));
    }

    void setPadding(float padding) { m_padding = padding; }
    float getPadding() const { return m_padding; }
    void setYesNoButtonSpacing(float spacing) { m_yesNoSpacing = spacing; }
    void setRelativeButtonScaling(bool on) { m_relativeButtonScaling = on; }
    void setButtonConfiguration(bool centreLink, bool naturalWidths, bool centrePair, bool anchorBottom);
    void setMaskAlpha(float alpha);
    int getConfirmButtonType() const { return m_confirmButtonType; }
    const std::string& getUrl() const { return m_url; }

    // Ways out; a second one while leaving does nothing.
    void dismiss(engine::Ref* sender);
    void buttonPress(engine::Ref* sender);
    void accept(engine::Ref* sender);
    void cancel(engine::Ref* sender);
    bool isLeaving() const { return m_leaving; }

    // Parts and layout results, for tests and callers that style them.
    DialogMask* getMask() const { return m_mask; }
    engine::Scale9Sprite* getPanel() const { return m_panel; }
    engine::ScrollView* getContentView() const { return m_content; }
    engine::MenuItemImage* getCloseButton() const { return m_closeButton; }
    // The menu of the content's buttons (none before show).
    engine::Menu* getContentMenu() const { return m_contentMenu; }
    float getContentHeight() const { return m_contentHeight; }  // C, after raising to the minimum
    float getShownHeight() const { return m_shownHeight; }
    bool isScrolling() const { return m_scrolling; }

private:
    void leave(const DialogTarget& target, bool openUrl);
    void finish(const DialogTarget* target, bool openUrl);
    void present();

    DialogMask* m_mask = nullptr;  // retained
    int m_confirmButtonType = 0;
    bool m_relativeButtonScaling = false;
    bool m_centreLink = true, m_naturalWidths = true, m_centrePair = true, m_anchorBottom = true;
    std::string m_url;
    engine::Scale9Sprite* m_panel = nullptr;     // retained
    engine::ScrollView* m_content = nullptr;     // retained
    engine::MenuItemImage* m_closeButton = nullptr;  // retained
    engine::Menu* m_closeMenu = nullptr;         // a child of the panel
    engine::Menu* m_contentMenu = nullptr;       // in the content
    DialogTarget m_dismissTarget, m_acceptTarget, m_cancelTarget;
    float m_padding = 50;
    float m_yesNoSpacing = 10;

    float m_contentHeight = 0, m_shownHeight = 0;
    bool m_scrolling = false;
    bool m_leaving = false;
};

}  // namespace appui
