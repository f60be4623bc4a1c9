#pragma once
// A text field: a nine-slice background with the text (or a placeholder),
// edited with the front-end's typed text while it has the focus.
//
// A tap on the box (a touch that begins and ends in it) starts editing;
// typed text and backspaces change the text; the return key ends editing
// (the delegate hears "did end", then "return"). A tap elsewhere, another box
// taking the focus, or the box leaving the scene also ends editing. The
// delegate is not retained.

#include <string>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class ClippingNode;
class EditBox;
class Label;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {
        (void)box;
        (void)text;
    }
    virtual void editBoxReturn(EditBox* box) = 0;
};

enum class EditBoxInputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
// PASSWORD shows dots; SENSITIVE marks text that must not be kept or logged
// (it is shown as typed).
enum class EditBoxInputFlag { NONE, PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL };
enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO };

class EditBox : public Node, public TouchDelegate, public TextInputDelegate {
public:
    static constexpr float PADDING = 6;  // points between the frame and the text

    // The background is stretched to the size.
    static EditBox* create(const Size& size, Scale9Sprite* background) { return make<EditBox>(size, background); }
    static EditBox* create(const Size& size, const std::string& backgroundFile);
    bool init() override { return init(Size(100, 30), nullptr); }
    bool init(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    void setText(const std::string& text);  // tells no delegate
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setFont(const std::string& name, float size);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return m_fontColor; }
    void setPlaceholderFontColor(const Color3B& color);
    void setInputMode(EditBoxInputMode mode) { m_inputMode = mode; }
    EditBoxInputMode getInputMode() const { return m_inputMode; }
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return m_inputFlag; }
    void setReturnType(KeyboardReturnType type) { m_returnType = type; }
    KeyboardReturnType getReturnType() const { return m_returnType; }
    // Characters (not bytes); 0: no limit.
    void setMaxLength(int length) { m_maxLength = length; }
    int getMaxLength() const { return m_maxLength; }
    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    Scale9Sprite* getBackground() const { return m_background; }
    // The label that shows the text or the placeholder.
    Label* getLabel() const { return m_label; }

    // Takes the focus (as a tap does) and gives it up.
    void beginEditing();
    void endEditing();
    bool isEditing() const { return m_editing; }

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;

    bool touchBegan(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void insertReturn() override;
    void didDetachFromTextInput() override;

private:
    bool contains(const Vec2& windowPoint) const;
    void refresh();
    void finishEditing(bool notify);

    Scale9Sprite* m_background = nullptr;  // children
    ClippingNode* m_clip = nullptr;
    Label* m_label = nullptr;
    std::string m_text, m_placeholder;
    std::string m_fontName;
    float m_fontSize = 20;
    Color3B m_fontColor = Color3B::WHITE;
    Color3B m_placeholderColor = Color3B(160, 160, 160);
    EditBoxInputMode m_inputMode = EditBoxInputMode::ANY;
    EditBoxInputFlag m_inputFlag = EditBoxInputFlag::NONE;
    KeyboardReturnType m_returnType = KeyboardReturnType::DEFAULT;
    int m_maxLength = 0;
    int m_touchPriority = 0;
    EditBoxDelegate* m_delegate = nullptr;
    bool m_editing = false;
    bool m_registered = false;
};

}  // namespace engine
