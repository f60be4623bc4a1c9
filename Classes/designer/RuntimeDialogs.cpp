/*
 * Connects the runtime's dialog requests to the app's own widgets. installRuntimeDialogs registers
 * one presenter object, and the runtime then reaches the widgets through that interface, handing
 * in callbacks that the widgets run.
 */
#include "designer/RuntimeDialogs.h"

#include <utility>

#include "appui/AskDialog.h"
#include "appui/InfoDialog.h"
#include "runtime/DialogPresenter.h"
#include "widget/DialogMask.h"
#include "widget/SystemButton.h"

namespace editor {

namespace {

class AppDialogs : public runtime::DialogPresenter {
public:
    bool openInfoDialog(engine::Node* parent, int z, int tag, const std::string& markup, engine::Ref* target,
                        Handler dismissed) override {
        appui::InfoDialog* dialog =
            appui::InfoDialog::create(appui::InfoDialog::BACKGROUND_DIALOG, appui::InfoDialog::CONFIRM_DEFAULT);
        if (!dialog) return false;
        // The callback is attached before the dialog is shown, so a dismissal cannot come ahead of
        // it.
        if (dismissed) dialog->setDismissTarget(target, std::move(dismissed));
        parent->addChild(dialog, z, tag);
        dialog->show(markup);
        return true;
    }

    engine::Node* createTapMask(int autoContinueSeconds, Handler tapped) override {
        DialogMask* mask = DialogMask::create();
        if (!mask) return nullptr;
        // All four components are zero, so the mask catches taps without darkening the stage.
        mask->setColor(0, 0, 0, 0);
        mask->setAutoContinue(autoContinueSeconds);
        // The wrapper adapts the mask's own sender type to the runtime's handler, which it owns
        // from here on.
        mask->setHandler([tapped = std::move(tapped)](DialogMask* sender) { tapped(sender); }, true);
        return mask;
    }

    // Replaces the handler with an empty one, so later taps report nothing; a node of another type
    // is ignored.
    void silenceTapMask(engine::Node* mask) override {
        if (auto* dialogMask = dynamic_cast<DialogMask*>(mask)) dialogMask->setHandler(DialogMask::Handler(), false);
    }

    engine::MenuItem* createPromptButton(const std::string& caption, float fontSize, Handler pressed) override {
        SystemButton* button = SystemButton::create(SystemButton::KIND_CONFIRM, caption, "exo-bold.ttf", fontSize,
                                                    engine::Color3B::WHITE, std::move(pressed));
        if (button) button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        return button;
    }

    engine::Node* openAskDialog(engine::Node* parent, int z, engine::Texture* picture, const std::string& question,
                                const std::vector<std::string>& choices, engine::Ref* target,
                                AnswerHandler answered) override {
        // No choices means a typed answer; a list such as "yes" and "no" gives one to pick from.
        appui::AskDialog* dialog = choices.empty() ? appui::AskDialog::createInput(picture, question)
                                                   : appui::AskDialog::createChoices(picture, question, choices);
        if (!dialog) return nullptr;
        dialog->setTarget(target, std::move(answered));
        parent->addChild(dialog, z);
        return dialog;
    }

    // A null node or one that is not an AskDialog gives an empty string.
    std::string getAskDialogResult(engine::Node* dialog) override {
        auto* ask = dynamic_cast<appui::AskDialog*>(dialog);
        return ask ? ask->getResult() : std::string();
    }
};

// Static because the presenter is registered by address and must outlive its use by the runtime.
AppDialogs s_dialogs;

}  // namespace

void installRuntimeDialogs() { runtime::DialogPresenter::set(&s_dialogs); }

}  // namespace editor
