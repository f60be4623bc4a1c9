#pragma once
// The one open question of the whole program and its answer: 0 nothing open,
// 1 waiting for the answer, 2 answered and not yet collected. The looks
// blocks' information dialog holds a question open until it is dismissed;
// the ask blocks' input and button bands and their dialogs join this class.
//
// This is the question state and the tap-to-continue form; the bands and
// dialogs are built with the ask blocks.

#include <string>
#include <vector>

#include "engine/Scene.h"

namespace runtime {

class AskPrompt : public engine::Layer {
public:
    enum PromptState { STATE_NONE = 0, STATE_WAITING = 1, STATE_ANSWERED = 2 };

    static AskPrompt* create() { return engine::make<AskPrompt>(); }
    bool init() override;
    ~AskPrompt() override;

    static int getAskPromptState() { return m_promptState; }
    // The answer, once: state 2 goes back to 0. Otherwise the empty text.
    static std::string getAskPromptResponse();
    // The prompt object, made on first use.
    static AskPrompt* getAskPrompt();

    // One choice or none: a tap-to-continue mask (on the parent when there is
    // one) answers with the choice's text ("Next:3" continues by itself 3 s
    // after the hint). Nothing happens while another question is open.
    static AskPrompt* fullScreenPrompt(engine::Node* parent, const std::vector<std::string>& choices);
    // Answers the open question (state 1 → 2) and takes the controls down.
    static void removeAskPrompt();
    // Forgets the prompt; state 0 (the runtime's reset and clean-up).
    static void resetAskPrompt();

    // The mask's or dialog's callback: the question is answered.
    void askHandler(engine::Ref* sender);
    const std::string& getAnswer() const { return m_answer; }

private:
    static bool beginQuestion();
    void removeControls();

    static AskPrompt* m_pAskPrompt;  // retained
    static int m_promptState;
    std::string m_answer;
    engine::Node* m_mask = nullptr;  // retained: the app's tap-to-continue mask
};

}  // namespace runtime
