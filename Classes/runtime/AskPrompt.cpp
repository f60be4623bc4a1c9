#include "runtime/AskPrompt.h"

#include "engine/Core.h"
#include "runtime/DialogPresenter.h"
#include "runtime/Runtime.h"
#include "runtime/Subsystems.h"

namespace runtime {

AskPrompt* AskPrompt::m_pAskPrompt = nullptr;
int AskPrompt::m_promptState = AskPrompt::STATE_NONE;

namespace {

// The runtime forgets the question when it resets or cleans up.
class AskPromptLifecycle : public RuntimeLifecycle {
public:
    void onReset() override { AskPrompt::resetAskPrompt(); }
    void onCleanup() override { AskPrompt::resetAskPrompt(); }
};

}  // namespace

void installAskPrompt(Runtime& runtime) {
    static AskPromptLifecycle s_lifecycle;
    runtime.addLifecycle(&s_lifecycle);
}

bool AskPrompt::init() {
    return engine::Layer::init();
}

AskPrompt::~AskPrompt() {
    if (m_mask) m_mask->release();
}

AskPrompt* AskPrompt::getAskPrompt() {
    if (!m_pAskPrompt) {
        m_pAskPrompt = create();
        if (m_pAskPrompt) m_pAskPrompt->retain();
    }
    return m_pAskPrompt;
}

std::string AskPrompt::getAskPromptResponse() {
    if (!m_pAskPrompt || m_promptState != STATE_ANSWERED) return "";
    m_promptState = STATE_NONE;
    return m_pAskPrompt->m_answer;
}

bool AskPrompt::beginQuestion() {
    if (!getAskPrompt() || m_promptState != STATE_NONE) return false;
    m_promptState = STATE_WAITING;
    return true;
}

AskPrompt* AskPrompt::fullScreenPrompt(engine::Node* parent, const std::vector<std::string>& choices) {
    if (!beginQuestion()) return m_pAskPrompt;
    AskPrompt* prompt = m_pAskPrompt;
    std::string answer = choices.empty() ? std::string() : choices[0];
    int autoContinue = 0;
    // "Next:3": the answer is the part before the colon, the seconds after it.
    std::size_t colon = answer.find(':');
    if (colon != std::string::npos && colon > 0) {
        autoContinue = std::atoi(answer.c_str() + colon + 1);
        answer.erase(colon);
    }
    prompt->m_answer = answer;
    if (prompt->m_mask) prompt->m_mask->release();
    prompt->m_mask = DialogPresenter::get().createTapMask(
        autoContinue, [prompt](engine::Ref* sender) { prompt->askHandler(sender); });
    if (prompt->m_mask) {
        prompt->m_mask->retain();
        if (parent) parent->addChild(prompt->m_mask);
    }
    return prompt;
}

void AskPrompt::askHandler(engine::Ref*) {
    m_promptState = STATE_ANSWERED;
    if (m_mask) {
        engine::Node* mask = m_mask;
        m_mask = nullptr;
        DialogPresenter::get().silenceTapMask(mask);
        mask->removeFromParent();
        mask->release();
    }
}

void AskPrompt::removeControls() {
    removeAllChildren();
}

void AskPrompt::removeAskPrompt() {
    if (!m_pAskPrompt || m_promptState != STATE_WAITING) return;
    m_promptState = STATE_ANSWERED;
    m_pAskPrompt->removeFromParent();
    m_pAskPrompt->removeControls();
    m_pAskPrompt->askHandler(nullptr);
}

void AskPrompt::resetAskPrompt() {
    if (AskPrompt* prompt = m_pAskPrompt) {
        m_pAskPrompt = nullptr;
        prompt->askHandler(nullptr);
        prompt->removeFromParent();
        prompt->removeControls();
        prompt->release();
    }
    m_promptState = STATE_NONE;
}

}  // namespace runtime
