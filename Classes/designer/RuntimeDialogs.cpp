#include "designer/RuntimeDialogs.h"

#include <utility>

#include "appui/InfoDialog.h"
#include "runtime/DialogPresenter.h"
#include "widget/DialogMask.h"

namespace editor {

namespace {

class AppDialogs : public runtime::DialogPresenter {
public:
    bool openInfoDialog(engine::Node* parent, int z, int tag, const std::string& markup, engine::Ref* target,
                        Handler dismissed) override {
        appui::InfoDialog* dialog =
            appui::InfoDialog::create(appui::InfoDialog::BACKGROUND_DIALOG, appui::InfoDialog::CONFIRM_DEFAULT);
        if (!dialog) return false;
        if (dismissed) dialog->setDismissTarget(target, std::move(dismissed));
        parent->addChild(dialog, z, tag);
        dialog->show(markup);
        return true;
    }

    engine::Node* createTapMask(int autoContinueSeconds, Handler tapped) override {
        DialogMask* mask = DialogMask::create();
        if (!mask) return nullptr;
        mask->setColor(0, 0, 0, 0);
        mask->setAutoContinue(autoContinueSeconds);
        mask->setHandler([tapped = std::move(tapped)](DialogMask* sender) { tapped(sender); }, true);
        return mask;
    }

    void silenceTapMask(engine::Node* mask) override {
        if (auto* dialogMask = dynamic_cast<DialogMask*>(mask)) dialogMask->setHandler(DialogMask::Handler(), false);
    }
};

AppDialogs s_dialogs;

}  // namespace

void installRuntimeDialogs() { runtime::DialogPresenter::set(&s_dialogs); }

}  // namespace editor
