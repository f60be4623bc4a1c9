#pragma once
// What the runtime needs of the app's dialog widgets: the information dialog
// that the looks blocks show and the tap-to-continue mask of the ask prompt.
//
// The widgets sit above the runtime, so the app installs its implementation
// at start-up (editor::installRuntimeDialogs); until then the default makes
// neither: a dialog block then goes on at once, as it does without a screen.

#include <functional>
#include <string>

namespace engine {
class Node;
class Ref;
}  // namespace engine

namespace runtime {

class DialogPresenter {
public:
    // Called with the widget that was dismissed or tapped.
    using Handler = std::function<void(engine::Ref* sender)>;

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
};

}  // namespace runtime
