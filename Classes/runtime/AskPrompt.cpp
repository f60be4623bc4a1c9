// The open question's state: opening it, answering it, collecting the
// answer, its asker and the resets. The controls that show it are built in
// AskPromptControls.cpp.
#include "runtime/AskPrompt.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "runtime/Block.h"
#include "runtime/DialogPresenter.h"
#include "runtime/Frame.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Subsystems.h"
#include "runtime/blocks/LooksBlocks.h"
#include "util/RenderConstants.h"

namespace runtime {

AskPrompt* AskPrompt::m_pAskPrompt = nullptr;
int AskPrompt::m_promptState = AskPrompt::STATE_NONE;

namespace {

// Goes up by one for each question opened and is kept outside the prompt object, so numbers are
// not used again after resetAskPrompt. A late callback holds its question's number, and asks()
// turns it away once another is open.
unsigned s_questions = 0;

// The runtime forgets the question when it resets or cleans up.
class AskPromptLifecycle : public RuntimeLifecycle {
public:
    void onReset() override { AskPrompt::resetAskPrompt(); }
    void onCleanup() override { AskPrompt::resetAskPrompt(); }
};

}  // namespace

void installAskPrompt(Runtime& runtime) {
    // The runtime is handed a bare pointer, so the object has to outlive this call.
    static AskPromptLifecycle s_lifecycle;
    runtime.addLifecycle(&s_lifecycle);
    // After the purge, so that a clone deleted this frame is gone.
    runtime.getFrame().add(Phase::PURGE, "ask prompt", [] { AskPrompt::dropQuestionOfGoneAsker(); });
}

bool AskPrompt::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size window = engine::Director::instance().getWinSize();
    // An eighth of the window's height at a multiplier of 1: a window 640 high gives 40 * 640 /
    // 320 = 80. This is one row; prepareBand multiplies it by the number of button rows.
    m_bandHeight = RenderConstants::getAssetsMultiplier() * 40 * window.height / 320;
    setPosition(0, 0);
    setContentSize(engine::Size(window.width, m_bandHeight));
    return true;
}

AskPrompt::AskPrompt() = default;
AskPrompt::~AskPrompt() = default;

AskPrompt* AskPrompt::getAskPrompt() {
    if (!m_pAskPrompt) {
        m_pAskPrompt = create();
        // The static pointer's own reference keeps the prompt alive while it has no parent,
        // between questions. resetAskPrompt gives it up.
        if (m_pAskPrompt) m_pAskPrompt->retain();
    }
    return m_pAskPrompt;
}

std::string AskPrompt::getAskPromptResponse() {
    if (!m_pAskPrompt || m_promptState != STATE_ANSWERED) return "";
    m_promptState = STATE_NONE;
    m_pAskPrompt->forgetAsker();
    return m_pAskPrompt->m_answer;
}

// ---------------------------------------------------------------- the asker

void AskPrompt::setAsker(Script* script, Sprite* speaker) {
    // Must follow the opening of the question, as beginQuestion forgets the asker. An answered
    // question is accepted too, because one that could not be shown is already answered when its
    // asker is set.
    if (!m_pAskPrompt || m_promptState == STATE_NONE) return;
    m_pAskPrompt->m_asker = script;
    m_pAskPrompt->m_askingBlock = script ? script->getCurrentBlock() : nullptr;
    m_pAskPrompt->m_speaker = speaker;
}

bool AskPrompt::isAsker(Script* script) {
    return !m_pAskPrompt || !m_pAskPrompt->m_asker || m_pAskPrompt->m_asker.get() == script;
}

void AskPrompt::forgetAsker() {
    m_asker = nullptr;
    m_askingBlock = nullptr;
    m_speaker = nullptr;
}

void AskPrompt::dropQuestionOfGoneAsker() {
    AskPrompt* prompt = m_pAskPrompt;
    if (!prompt || m_promptState == STATE_NONE || !prompt->m_asker) return;
    Script* asker = prompt->m_asker.get();
    // Both pointers are compared by address. The reference kept on the asking block stops its
    // memory from being used for a new block, which would then pass for the old one.
    if (asker->isRunning() && asker->getCurrentBlock() == prompt->m_askingBlock.get()) return;
    // Taken before forgetAsker clears it, since the speech is cleared only at the end.
    engine::RefPtr<Sprite> speaker = prompt->m_speaker;
    prompt->forgetAsker();
    // An answered question had its controls or mask taken down when it was answered, so only its
    // state and speech are left to clear.
    if (m_promptState == STATE_WAITING) {
        prompt->removeFromParent();
        prompt->removeControls();
        prompt->dropMask();
        if (prompt->m_dialog) prompt->m_dialog->removeFromParent();
        prompt->m_dialog = nullptr;
    }
    m_promptState = STATE_NONE;
    if (speaker) _doBlockLooksSay(speaker.get(), nullptr);
}

// ---------------------------------------------------------------- opening and answering

AskPrompt* AskPrompt::beginQuestion() {
    // An answer not yet collected also blocks a new question, so it cannot be overwritten. The
    // object is made before the state is checked, so callers that get null here can still return
    // m_pAskPrompt.
    if (!getAskPrompt() || m_promptState != STATE_NONE) return nullptr;
    m_promptState = STATE_WAITING;
    m_pAskPrompt->m_question = ++s_questions;
    m_pAskPrompt->forgetAsker();
    m_pAskPrompt->m_answer.clear();
    return m_pAskPrompt;
}

void AskPrompt::answerUnshown() {
    if (!m_pAskPrompt || m_promptState != STATE_WAITING) return;
    m_promptState = STATE_ANSWERED;
    m_pAskPrompt->removeFromParent();
    m_pAskPrompt->removeControls();
}

void AskPrompt::removeAskPrompt() {
    AskPrompt* prompt = m_pAskPrompt;
    if (!prompt || m_promptState != STATE_WAITING) return;
    // The state moves on first, so a call that comes back here while the controls go finds nothing
    // waiting.
    m_promptState = STATE_ANSWERED;
    if (prompt->m_editBox) prompt->m_answer = prompt->m_editBox->getText();
    if (prompt->m_dialog) prompt->m_answer = DialogPresenter::get().getAskDialogResult(prompt->m_dialog.get());
    prompt->removeFromParent();
    prompt->removeControls();
    prompt->dropMask();
}

void AskPrompt::resetAskPrompt() {
    if (AskPrompt* prompt = m_pAskPrompt) {
        // Cleared before the teardown, so a control's callback that arrives meanwhile no longer
        // sees this as the current prompt. The reference is released last, as the steps between
        // still use the object.
        m_pAskPrompt = nullptr;
        if (prompt->m_dialog) prompt->m_dialog->removeFromParent();
        prompt->m_dialog = nullptr;
        prompt->dropMask();
        prompt->removeFromParent();
        prompt->removeControls();
        prompt->forgetAsker();
        prompt->release();
    }
    m_promptState = STATE_NONE;
}

void AskPrompt::promptButtonPressed(const std::string& choice) {
    if (this != m_pAskPrompt || m_promptState != STATE_WAITING) return;
    m_answer = choice;
    removeAskPrompt();
}

void AskPrompt::dialogPromptResult(const std::string&) {
    // The answer is the dialog's result, which removeAskPrompt reads; a
    // second call for the same question finds it answered already.
    if (this == m_pAskPrompt) removeAskPrompt();
}

// The answer is what showTapMask left in m_answer. The mask goes even when the question is no
// longer waiting.
void AskPrompt::askHandler(engine::Ref*) {
    if (this == m_pAskPrompt && m_promptState == STATE_WAITING) m_promptState = STATE_ANSWERED;
    dropMask();
}

void AskPrompt::dropMask() {
    if (!m_mask) return;
    // The local reference keeps the mask alive until both calls below are done.
    engine::RefPtr<engine::Node> mask = std::move(m_mask);
    DialogPresenter::get().silenceTapMask(mask.get());
    mask->removeFromParent();
}

void AskPrompt::removeControls() {
    // A control may be taken down from inside its own callback (a button's
    // tap answers): it lives on until the frame's end.
    for (engine::Node* child : getChildren()) {
        child->retain();
        child->autorelease();
    }
    removeAllChildren();
    // While m_editBox is set, removeAskPrompt takes its text as the answer, so one left over would
    // replace the choice of a later button band.
    m_editBox = nullptr;
    m_buttonMenu = nullptr;
}

}  // namespace runtime
