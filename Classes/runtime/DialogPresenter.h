#pragma once
// What the runtime needs of the app's dialog widgets: the information dialog
// that the looks blocks show, and the ask prompt's tap-to-continue mask,
// choice buttons and ask dialog.
//
// The widgets sit above the runtime, so the app installs its implementation
// at start-up (editor::installRuntimeDialogs); until then the default makes
// none of them: a dialog block then goes on at once, as it does without a
// screen, and so does a question that only they could answer.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class MenuItem;
class Node;
class Ref;
class Texture;
}  // namespace engine

namespace runtime {

class DialogPresenter {
public:
    // Called with the widget that was dismissed, tapped or pressed.
    using Handler = std::function<void(engine::Ref* sender)>;
    // Called with the answer a dialog gives.
    using AnswerHandler = std::function<void(const std::string& answer)>;

    virtual ~DialogPresenter() = default;

    // The installed implementation (one that makes nothing until set); not owned.
    static DialogPresenter& get();
    static void set(DialogPresenter* presenter);

    // Adds to the parent, at z order z and with the tag, an information
    // dialog showing the markup. Its dismissal calls `dismissed` (when set),
    // keeping `target` alive until then. False when no dialog was made.
    virtual bool openInfoDialog(engine::Node* parent, int z, int tag, const std::string& markup, engine::Ref* target,
                                Handler dismissed) {
        (void)parent; (void)z; (void)tag; (void)markup; (void)target; (void)dismissed;
        return false;
    }
    // A clear full-window mask, autoreleased, that swallows touches and calls
    // `tapped` on a tap (nothing of the caller is retained). It shows the hint
    // to tap after a while, and taps by itself `autoContinueSeconds` after
    // the hint when that is above 0. None when no mask was made.
    virtual engine::Node* createTapMask(int autoContinueSeconds, Handler tapped) {
        (void)autoContinueSeconds; (void)tapped;
        return nullptr;
    }
    // The mask calls nothing more, and a pending hint is dropped.
    virtual void silenceTapMask(engine::Node* mask) { (void)mask; }

    // The app's affirmative button with the caption in white "exo-bold.ttf"
    // of that size, anchored at its centre, autoreleased; a tap calls
    // `pressed` (nothing of the caller is retained). None when none was made.
    virtual engine::MenuItem* createPromptButton(const std::string& caption, float fontSize, Handler pressed) {
        (void)caption; (void)fontSize; (void)pressed;
        return nullptr;
    }
    // Adds to the parent at z order z a modal dialog showing the picture
    // (none: no picture) beside the question, with a field to type the
    // answer in (no choices) or one button per choice. Submitting it, and
    // dismissing it in any way, calls `answered` with the typed text, the
    // chosen choice or (dismissed) the first; `target` is kept alive until
    // the dialog is gone. None when no dialog was made.
    virtual engine::Node* openAskDialog(engine::Node* parent, int z, engine::Texture* picture,
                                        const std::string& question, const std::vector<std::string>& choices,
                                        engine::Ref* target, AnswerHandler answered) {
        (void)parent; (void)z; (void)picture; (void)question; (void)choices; (void)target; (void)answered;
        return nullptr;
    }
    // What an ask dialog answers now: the typed text, or the last choice
    // pressed (at first the first choice).
    virtual std::string getAskDialogResult(engine::Node* dialog) {
        (void)dialog;
        return std::string();
    }
};

}  // namespace runtime
