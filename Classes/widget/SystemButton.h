#pragma once
// The app's text button: a rounded plate in the colour of its kind with a
// centred caption. Kind 18 is the affirmative style (links, "yes", "OK"),
// kind 19 the negative one ("no"); other kinds draw in a neutral grey.

#include <string>

#include "engine/Menu.h"

namespace engine {
class Label;
}

class SystemButton : public engine::MenuItem {
public:
    static constexpr int KIND_CONFIRM = 18;
    static constexpr int KIND_CANCEL = 19;

    static SystemButton* create(int kind, const std::string& caption, const std::string& font, float fontSize,
                                const engine::Color3B& textColor, engine::MenuCallback callback = {}) {
        return engine::make<SystemButton>(kind, caption, font, fontSize, textColor, std::move(callback));
    }
    using engine::MenuItem::init;
    bool init(int kind, const std::string& caption, const std::string& font, float fontSize,
              const engine::Color3B& textColor, engine::MenuCallback callback);

    int getKind() const { return m_kind; }
    engine::Label* getLabel() const { return m_label; }
    const std::string& getCaption() const;
    // Widens (or narrows) the plate; the caption stays centred.
    void setWidth(float width);

    void draw() override;

private:
    int m_kind = KIND_CONFIRM;
    engine::Label* m_label = nullptr;  // a child
};
