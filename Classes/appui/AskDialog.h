#pragma once
// The ask prompt's dialog form: a modal dialog with the asking actor's
// picture beside the question, and below them either a field for the typed
// answer with an "OK" button, or one button per choice in centred rows.
//
// Its target hears the answer: on submit (the "OK" button, the return key or
// a choice's button) and again when the dialog is dismissed in any way, its
// close button included (then with the typed text, or the last choice
// pressed, at first the first choice).

#include <functional>
#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "widget/Dialog.h"

namespace engine {
class Label;
class Texture;
}  // namespace engine

namespace appui {

class AskDialog : public Dialog, public engine::EditBoxDelegate {
public:
    static constexpr int MENU_TAG = 65482;
    static constexpr int TOUCH_PRIORITY = -138;

    using Selector = std::function<void(const std::string& result)>;

    // Made, laid out and shown growing from the window's centre; none when
    // it could not be made.
    static AskDialog* createInput(engine::Texture* picture, const std::string& question);
    static AskDialog* createChoices(engine::Texture* picture, const std::string& question,
                                    const std::vector<std::string>& choices);
    using Dialog::init;
    bool init(engine::Texture* picture, const std::string& question, const std::vector<std::string>& choices,
              bool input);

    // The target is kept alive until replaced or the dialog goes.
    void setTarget(engine::Ref* target, Selector selector);
    // The typed text, or the chosen choice.
    std::string getResult() const;

    // A choice's button or "OK" (none: the return key).
    void submit(engine::Ref* button);
    void dismissDialog(engine::Ref* sender);

    void editBoxEditingDidBegin(engine::EditBox* box) override { (void)box; }
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override {
        (void)box;
        (void)text;
    }
    void editBoxReturn(engine::EditBox* box) override;

    engine::Node* getPicture() const { return m_picture; }
    engine::Label* getQuestionLabel() const { return m_questionLabel; }
    engine::EditBox* getEditBox() const { return m_editBox; }

protected:
    // Fits the body around the content, pad inside its top-left corner.
    void layout();

private:
    std::string m_result;
    engine::Node* m_picture = nullptr;          // a child
    engine::Label* m_questionLabel = nullptr;   // a child
    engine::EditBox* m_editBox = nullptr;       // a child
    engine::RefPtr<engine::Ref> m_target;
    Selector m_selector;
};

}  // namespace appui
