// The ask rows of the category "sensing": a question shown and waited for,
// its answer kept in the asking script and read by the answer reporter.
//
// One question is open at a time in the whole program: a script that asks
// while another's is open waits for its turn, and only the script that
// asked collects the answer. The question shows as the actor's speech over
// an input band or a band of choice buttons, or, for an actor whose bubble
// is docked as "dialog", in a dialog with the actor's picture.
#include <string>
#include <vector>

#include "runtime/AskPrompt.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/blocks/LooksBlocks.h"
#include "runtime/blocks/SensingBlocks.h"

namespace runtime {

namespace {

bool asksInDialog(Sprite* actor) { return actor && actor->getBubble().dock == "dialog"; }

// The studio in the player, the running scene headless.
engine::Node* promptParent() { return getLooksPresenter()->getDialogParent(); }

std::string text(Script* script, Label* socket) { return script->evaluateExpression(socket)->getStdString(); }

// What every ask does before and after showing its question: it yields; it
// waits while any question is open or another script's answer is not yet
// collected; its own answer, once given, ends it.
template <class Show>
BlockValue* askAndWait(Script* script, Show show) {
    script->setYield(true);
    const int state = AskPrompt::getAskPromptState();
    if (state == AskPrompt::STATE_NONE) {
        show();
        return BlockValue::getTrue();
    }
    if (state == AskPrompt::STATE_WAITING || !AskPrompt::isAsker(script)) return BlockValue::getTrue();
    _doBlockLooksSay(script->getSprite(), nullptr);
    script->setDialogResponse(AskPrompt::getAskPromptResponse());
    return nullptr;
}

}  // namespace

BlockValue* blockSensingAskAndWait(Script* script, const StepArgs& args) {
    return askAndWait(script, [&] {
        std::string question;
        for (std::size_t i = 0; i < args.size(); ++i) question += text(script, args[i]);
        Sprite* actor = script->getSprite();
        if (asksInDialog(actor)) {
            AskPrompt::dialogPrompt(actor, promptParent(), question);
            AskPrompt::setAsker(script, nullptr);
        } else {
            AskPrompt::addAskPrompt(promptParent(), question);
            _doBlockLooksSay(actor, question.c_str());
            AskPrompt::setAsker(script, actor);
        }
    });
}

BlockValue* blockSensingAskChoices(Script* script, const StepArgs& args) {
    return askAndWait(script, [&] {
        // A question that is nil is shown empty: asking again on every turn
        // would never show anything.
        BlockValue* value = script->evaluateExpression(args[0]);
        std::string question = value->getType() == BlockValue::TYPE_NIL ? std::string() : value->getStdString();
        std::vector<std::string> choices;
        for (std::size_t i = 1; i < args.size(); ++i) choices.push_back(text(script, args[i]));
        Sprite* actor = script->getSprite();
        if (asksInDialog(actor)) {
            AskPrompt::dialogPromptChoices(actor, promptParent(), question, choices);
            AskPrompt::setAsker(script, nullptr);
        } else {
            AskPrompt::fullScreenPrompt(Runtime::sharedInstance()->getStage(), choices);
            _doBlockLooksSay(actor, question.c_str());
            AskPrompt::setAsker(script, actor);
        }
    });
}

// The answer is the child's own typed text: it is not logged.
BlockValue* valueSensingAnswer(Script* script, const StepArgs&) {
    return BlockValue::createString(script->getDialogResponse());
}

}  // namespace runtime
