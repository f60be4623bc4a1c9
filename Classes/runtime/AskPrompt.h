#pragma once
// The one open question of the whole program and its answer: 0 nothing open,
// 1 waiting for the answer, 2 answered and not yet collected.
//
// A question is shown as an input band (an edit box across the bottom of
// the screen, the actor's speech showing the question), a button band (one
// button per choice), a tap-to-continue mask (one choice or none; the looks
// blocks' information dialog holds such a question open until it is
// dismissed), or a modal dialog with the actor's picture. The prompt object
// lives until resetAskPrompt; its controls are rebuilt for every question.
//
// The script that asked is kept with the question: only it collects the
// answer, and a question whose asker stopped, went on elsewhere or went
// with its actor is dropped at the end of the frame.

#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "runtime/DialogPresenter.h"

namespace engine {
class Menu;
}

namespace runtime {

class Block;
class Script;
class Sprite;

class AskPrompt : public engine::Layer, public engine::EditBoxDelegate {
public:
    enum PromptState { STATE_NONE = 0, STATE_WAITING = 1, STATE_ANSWERED = 2 };
    // The z order of the bands and the dialog on their parent.
    static constexpr int PROMPT_Z = 10;
    // Between the buttons of the button band (doubled on high-resolution screens).
    static constexpr float BUTTON_GAP = 25;

    static AskPrompt* create() { return engine::make<AskPrompt>(); }
    AskPrompt();
    bool init() override;
    ~AskPrompt() override;

    static int getAskPromptState() { return m_promptState; }
    // The answer, once: state 2 goes back to 0. Otherwise the empty text.
    static std::string getAskPromptResponse();
    // The prompt object, made on first use.
    static AskPrompt* getAskPrompt();

    // Kept with the open question: the script that asked it and the actor
    // that says it (none when nobody says it).
    static void setAsker(Script* script, Sprite* speaker);
    // Whether the script collects the open question's answer: it asked it,
    // or nobody is kept as having asked.
    static bool isAsker(Script* script);
    // The asker is gone when it no longer runs or no longer stands on the
    // block that asked (a stop, a restart, its actor deleted): its question
    // is dropped, answered or not, the speech cleared and the controls taken
    // down. The frame calls it after the clones are purged.
    static void dropQuestionOfGoneAsker();

    // Each of these makes the prompt object when there is none, does nothing
    // more while another question is open, and opens the question (state 1).
    //
    // The input band on the parent (at its bottom): an edit box whose text,
    // when return is pressed, is the answer.
    static AskPrompt* addAskPrompt(engine::Node* parent, const std::string& question);
    // Two or more choices: the button band on the parent, a tap answering
    // with the button's text. One choice or none: a tap-to-continue mask (on
    // the parent when there is one) answers with the choice's text ("Next:3"
    // continues by itself 3 s after the hint).
    static AskPrompt* fullScreenPrompt(engine::Node* parent, const std::vector<std::string>& choices);
    // The modal dialog on the parent, with the actor's picture: typed text,
    // or one button per choice.
    static AskPrompt* dialogPrompt(Sprite* actor, engine::Node* parent, const std::string& question);
    static AskPrompt* dialogPromptChoices(Sprite* actor, engine::Node* parent, const std::string& question,
                                          const std::vector<std::string>& choices);
    // Answers the open question (state 1 → 2 only) with what its controls
    // hold and takes them down.
    static void removeAskPrompt();
    // Forgets the prompt; state 0 (the runtime's reset and clean-up).
    static void resetAskPrompt();

    // The controls' callbacks.
    void promptButtonPressed(const std::string& choice);
    void dialogPromptResult(const std::string& text);
    // The mask's or information dialog's: the question is answered with the
    // text kept for it (state 1 → 2 only).
    void askHandler(engine::Ref* sender);
    // askHandler for the question open now only: a control that outlives its
    // question answers no later one.
    DialogPresenter::Handler questionHandler();

    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxReturn(engine::EditBox* box) override;

    const std::string& getAnswer() const { return m_answer; }
    engine::EditBox* getEditBox() const { return m_editBox.get(); }
    engine::Menu* getButtonMenu() const { return m_buttonMenu.get(); }
    engine::Node* getDialog() const { return m_dialog.get(); }
    engine::Node* getMask() const { return m_mask.get(); }
    float getBandHeight() const { return m_bandHeight; }

private:
    // Opens a question on the prompt (made when needed); none while another
    // question is open.
    static AskPrompt* beginQuestion();
    // The question could be shown nowhere, so nothing could answer it: it is
    // answered at once with the text kept for it.
    static void answerUnshown();
    static AskPrompt* openDialog(Sprite* actor, engine::Node* parent, const std::string& question,
                                 const std::vector<std::string>& choices);
    // Whether that question is the one open and waiting.
    bool asks(unsigned question) const;
    void showButtonBand(engine::Node* parent, const std::vector<std::string>& choices);
    void showTapMask(engine::Node* parent, const std::string& choice);
    void prepareBand(int rows);
    void removeControls();
    void dropMask();
    void forgetAsker();

    static AskPrompt* m_pAskPrompt;  // retained
    static int m_promptState;

    engine::RefPtr<engine::EditBox> m_editBox;
    engine::RefPtr<engine::Menu> m_buttonMenu;
    engine::RefPtr<engine::Node> m_dialog;
    std::string m_answer;
    engine::RefPtr<engine::Node> m_mask;  // the app's tap-to-continue mask
    float m_bandHeight = 0;

    engine::RefPtr<Script> m_asker;
    engine::RefPtr<Block> m_askingBlock;
    engine::RefPtr<Sprite> m_speaker;
    // Counts the questions, so that a deferred return key answers only its own.
    unsigned m_question = 0;
};

}  // namespace runtime
