// The controls that show the open question: the input band, the button
// band, the tap-to-continue mask and the dialog form. The app's widgets
// (buttons, mask, dialog) come through the dialog presenter; a question that
// none of them could show is answered at once, as nobody could answer it.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "runtime/AskPrompt.h"
#include "runtime/DialogPresenter.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/blocks/LooksBlocks.h"
#include "util/ButtonRows.h"
#include "util/RenderConstants.h"

namespace runtime {

namespace {

engine::Size window() { return engine::Director::instance().getWinSize(); }

// The band's translucent black.
const engine::Color4B BAND_COLOR(0, 0, 0, 128);
constexpr float BUTTON_FONT_SIZE = 28;

// "Next:3": the text before the first colon (after the first character) and
// the seconds after it; without such a colon the text as it is and 0.
std::string splitAutoContinue(const std::string& choice, int& seconds) {
    seconds = 0;
    std::size_t colon = choice.find(':');
    if (colon == std::string::npos || colon == 0) return choice;
    long value = std::strtol(choice.c_str() + colon + 1, nullptr, 10);
    seconds = static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, value)));
    return choice.substr(0, colon);
}

}  // namespace

bool AskPrompt::asks(unsigned question) const {
    return this == m_pAskPrompt && m_question == question && m_promptState == STATE_WAITING;
}

DialogPresenter::Handler AskPrompt::questionHandler() {
    const unsigned question = m_question;
    return [this, question](engine::Ref* sender) {
        if (asks(question)) askHandler(sender);
    };
}

void AskPrompt::prepareBand(int rows) {
    removeControls();
    const engine::Size size(window().width, m_bandHeight * float(std::max(rows, 1)));
    setPosition(0, 0);
    setContentSize(size);
    addChild(engine::LayerColor::create(BAND_COLOR, size.width, size.height));
}

// ---------------------------------------------------------------- the input band

AskPrompt* AskPrompt::addAskPrompt(engine::Node* parent, const std::string& question) {
    (void)question;  // the actor's speech shows it
    AskPrompt* prompt = beginQuestion();
    if (!prompt) return m_pAskPrompt;
    if (!parent) {
        answerUnshown();
        return prompt;
    }
    prompt->prepareBand(1);
    const float width = window().width - (RenderConstants::m_bIsHD ? 200 : 100);
    const float band = prompt->m_bandHeight;
    engine::EditBox* box = engine::EditBox::create(engine::Size(width, band / 2), "input.png");
    if (!box) {
        answerUnshown();
        return prompt;
    }
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    box->setPosition(width / 2, band / 2);
    box->setFontColor(engine::Color3B::BLACK);
    box->setPlaceHolder("");
    box->setText("");
    box->setInputMode(engine::EditBoxInputMode::SINGLE_LINE);
    box->setInputFlag(engine::EditBoxInputFlag::SENSITIVE);
    box->setReturnType(engine::KeyboardReturnType::DONE);
    box->setDelegate(prompt);
    prompt->addChild(box);
    prompt->m_editBox = box;
    parent->addChild(prompt, PROMPT_Z);
    return prompt;
}

void AskPrompt::editBoxEditingDidBegin(engine::EditBox*) { getLooksPresenter()->showPlayStop(false); }

void AskPrompt::editBoxEditingDidEnd(engine::EditBox*) { getLooksPresenter()->showPlayStop(true); }

void AskPrompt::editBoxReturn(engine::EditBox*) {
    getLooksPresenter()->showPlayStop(true);
    // Not inside the edit box's own callback: the answer takes it down. Only
    // this question is answered: a reset or another question in between
    // leaves the call nothing to do.
    const unsigned question = m_question;
    engine::RefPtr<AskPrompt> self(this);
    runAction(engine::CallFunc::create([self, question] {
        if (self->asks(question)) removeAskPrompt();
    }));
}

// ---------------------------------------------------------------- the button band and the mask

AskPrompt* AskPrompt::fullScreenPrompt(engine::Node* parent, const std::vector<std::string>& choices) {
    AskPrompt* prompt = beginQuestion();
    if (!prompt) return m_pAskPrompt;
    if (choices.size() >= 2) {
        prompt->showButtonBand(parent, choices);
    } else {
        prompt->showTapMask(parent, choices.empty() ? std::string() : choices[0]);
    }
    return prompt;
}

void AskPrompt::showButtonBand(engine::Node* parent, const std::vector<std::string>& choices) {
    m_answer = choices[0];
    if (!parent) return answerUnshown();
    const float fontSize = BUTTON_FONT_SIZE * RenderConstants::getFontFactor();
    const unsigned question = m_question;
    std::vector<engine::RefPtr<engine::MenuItem>> buttons;
    std::vector<float> widths;
    for (const std::string& choice : choices) {
        engine::MenuItem* button = DialogPresenter::get().createPromptButton(
            choice, fontSize, [this, question, choice](engine::Ref*) {
                if (asks(question)) promptButtonPressed(choice);
            });
        if (!button) return answerUnshown();
        buttons.emplace_back(button);
        widths.push_back(button->getContentSize().width);
    }
    // Rows of buttons centred across the window, the band as high as they are.
    const float gap = BUTTON_GAP * RenderConstants::getMultiplier();
    std::vector<util::ButtonPlace> places = util::layoutButtonRows(widths, window().width, gap);
    const int rows = util::rowCount(places);
    prepareBand(rows);
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setPosition(places[i].x, (float(rows - places[i].row) - 0.5f) * m_bandHeight);
        menu->addChild(buttons[i].get());
    }
    addChild(menu);
    m_buttonMenu = menu;
    parent->addChild(this, PROMPT_Z);
}

void AskPrompt::showTapMask(engine::Node* parent, const std::string& choice) {
    int autoContinue = 0;
    m_answer = splitAutoContinue(choice, autoContinue);
    dropMask();
    m_mask = DialogPresenter::get().createTapMask(autoContinue, questionHandler());
    if (!m_mask) return answerUnshown();
    if (parent) parent->addChild(m_mask.get());
}

// ---------------------------------------------------------------- the dialog form

AskPrompt* AskPrompt::dialogPrompt(Sprite* actor, engine::Node* parent, const std::string& question) {
    return openDialog(actor, parent, question, {});
}

AskPrompt* AskPrompt::dialogPromptChoices(Sprite* actor, engine::Node* parent, const std::string& question,
                                          const std::vector<std::string>& choices) {
    return openDialog(actor, parent, question, choices);
}

AskPrompt* AskPrompt::openDialog(Sprite* actor, engine::Node* parent, const std::string& question,
                                 const std::vector<std::string>& choices) {
    AskPrompt* prompt = beginQuestion();
    if (!prompt) return m_pAskPrompt;
    prompt->m_dialog = nullptr;  // an old one leaves by itself
    prompt->m_answer = choices.empty() ? std::string() : choices[0];
    if (!parent) {
        answerUnshown();
        return prompt;
    }
    SpriteObj* obj = actor ? actor->getSpriteObj() : nullptr;
    engine::Texture* picture = obj ? obj->getTexture() : nullptr;
    const unsigned asked = prompt->m_question;
    prompt->m_dialog = DialogPresenter::get().openAskDialog(
        parent, PROMPT_Z, picture, question, choices, prompt, [prompt, asked](const std::string& text) {
            if (prompt->asks(asked)) prompt->dialogPromptResult(text);
        });
    if (!prompt->m_dialog) answerUnshown();
    return prompt;
}

}  // namespace runtime
