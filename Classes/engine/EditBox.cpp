/*
 * A touch released inside the box starts editing and attaches it to the shared TextInput, whose
 * insertText(), deleteBackward() and insertReturn() calls then change m_text. Changes to the text
 * or its look go through refresh(), which rebuilds the label from the current state. Editing ends
 * through finishEditing() or, when the focus is lost, didDetachFromTextInput(); m_editing makes
 * sure only one of them reports it. Delegate calls come last, after the state and label are up to
 * date.
 */
#include "engine/EditBox.h"

#include "engine/Label.h"
#include "engine/Scale9Sprite.h"

namespace engine {

namespace {

// Counts the bytes that start a character by skipping UTF-8 continuation bytes (10xxxxxx): "é" is
// C3 A9 and counts as 1.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first `count` characters of s.
std::string utf8Prefix(const std::string& s, size_t count) {
    size_t i = 0, seen = 0;
    while (i < s.size()) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stopping at the start of the next character, not right after the last one counted,
            // keeps all bytes of a multi-byte character. "aéb" with count 2 stops at byte 3 and
            // yields "aé".
            if (seen == count) break;
            ++seen;
        }
        ++i;
    }
    return s.substr(0, i);
}

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& backgroundFile) {
    Scale9Sprite* background = Scale9Sprite::create(backgroundFile);
    return background ? create(size, background) : nullptr;
}

bool EditBox::init(const Size& size, Scale9Sprite* background) {
    m_fontName = Label::DEFAULT_FONT;
    m_background = background;
    if (m_background) {
        m_background->setAnchorPoint(Vec2(0, 0));
        m_background->setPosition(0, 0);
        addChild(m_background, -1);
    }
    m_clip = ClippingNode::create();
    addChild(m_clip);
    m_label = Label::create("", m_fontName, m_fontSize);
    m_label->setAnchorPoint(Vec2(0, 0.5f));
    m_clip->addChild(m_label);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Comes after the children exist, since it sizes the background and clip and places the label.
    setContentSize(size);
    return true;
}

EditBox::~EditBox() {
    // Never leave the text input pointing at a dead box.
    TextInput::instance().detach(this);
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (m_background) m_background->setContentSize(size);
    if (m_clip) {
        m_clip->setContentSize(size);
        // The clip is inset by PADDING on the left and right, so long text is cut before it
        // reaches the box's edges.
        m_clip->setClippingRegion(Rect(PADDING, 0, size.width - 2 * PADDING, size.height));
    }
    refresh();
}

void EditBox::refresh() {
    // Setters may run before init() has made the label; their values are kept in the members and
    // shown by a later refresh.
    if (!m_label) return;
    bool showPlaceholder = m_text.empty() && !m_editing;
    std::string shown;
    if (showPlaceholder) shown = m_placeholder;
    else if (m_inputFlag == EditBoxInputFlag::PASSWORD)
        for (size_t i = utf8Length(m_text); i > 0; --i) shown += "\xE2\x80\xA2";
    else shown = m_text;
    if (m_editing) shown += "|";  // the caret
    m_label->setFontName(m_fontName);
    m_label->setFontSize(m_fontSize);
    m_label->setString(shown);
    m_label->setColor(showPlaceholder ? m_placeholderColor : m_fontColor);
    // Long text keeps its end (where typing happens) in view.
    float room = getContentSize().width - 2 * PADDING;
    // Measured only after font, size and string are set, and so includes the caret.
    float width = m_label->getContentSize().width;
    // The label is anchored at its left edge. With room 100 and width 130 it shifts left by 30,
    // bringing its end to the clip's right edge; when not editing, the start of the text shows.
    float x = PADDING + (m_editing && width > room ? room - width : 0);
    m_label->setPosition(x, getContentSize().height / 2);
}

void EditBox::setText(const std::string& text) {
    // A limit of zero or less means no limit. The delegate is not told of text set by code, only
    // of typed changes.
    m_text = m_maxLength > 0 ? utf8Prefix(text, size_t(m_maxLength)) : text;
    refresh();
}

void EditBox::setPlaceHolder(const std::string& text) {
    m_placeholder = text;
    refresh();
}

void EditBox::setFont(const std::string& name, float size) {
    m_fontName = name;
    m_fontSize = size;
    refresh();
}

void EditBox::setFontName(const std::string& name) { setFont(name, m_fontSize); }
void EditBox::setFontSize(float size) { setFont(m_fontName, size); }

void EditBox::setFontColor(const Color3B& color) {
    m_fontColor = color;
    refresh();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    m_placeholderColor = color;
    refresh();
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
    m_inputFlag = flag;
    refresh();
}

void EditBox::setTouchPriority(int priority) {
    m_touchPriority = priority;
    // Outside the scene the priority is only stored; onEnter() registers with it.
    if (m_registered) TouchDispatcher::instance().setPriority(priority, this);
}

void EditBox::onEnter() {
    TouchDispatcher::instance().addTargetedDelegate(this, m_touchPriority, true);
    m_registered = true;
    Node::onEnter();
}

void EditBox::onExit() {
    // Done first, so the delegate hears of the end while the box is still registered for touches.
    finishEditing(true);
    TouchDispatcher::instance().removeDelegate(this);
    m_registered = false;
    Node::onExit();
}

bool EditBox::contains(const Vec2& windowPoint) const {
    // Testing in the box's own space makes the check follow its position, scale and rotation; the
    // edges count as inside.
    Vec2 p = convertToNodeSpace(windowPoint);
    const Size& s = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

bool EditBox::touchBegan(Touch* touch) {
    if (!isVisibleInTree(this)) return false;
    if (contains(touch->getLocation())) return true;
    // A tap elsewhere ends editing, and goes on to whoever is below.
    if (m_editing) endEditing();
    return false;
}

void EditBox::touchEnded(Touch* touch) {
    // A finger that slid off the box before lifting does not start editing.
    if (contains(touch->getLocation())) beginEditing();
}

void EditBox::beginEditing() {
    if (m_editing) return;
    m_editing = true;
    TextInput::instance().attach(this);
    refresh();
    // The delegate may drop the last outside reference to the box; this one keeps it alive until
    // the method returns. The other delegate calls are guarded in the same way.
    RefPtr<EditBox> keep(this);
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() { finishEditing(true); }

void EditBox::finishEditing(bool notify) {
    if (!m_editing) return;
    // Cleared before detach(), so that if didDetachFromTextInput() is called in turn it returns at
    // once and the delegate is told once.
    m_editing = false;
    TextInput::instance().detach(this);
    refresh();
    RefPtr<EditBox> keep(this);
    if (notify && m_delegate) m_delegate->editBoxEditingDidEnd(this);
}

void EditBox::didDetachFromTextInput() {
    // Another receiver took the focus.
    if (!m_editing) return;
    m_editing = false;
    refresh();
    RefPtr<EditBox> keep(this);
    if (m_delegate) m_delegate->editBoxEditingDidEnd(this);
}

void EditBox::insertText(const std::string& typed) {
    if (!m_editing) return;
    std::string text = typed;
    // One line only: a pasted line break would not be shown.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    std::string next = m_text + text;
    // Typing "xyz" after "abcd" with a limit of 5 leaves "abcdx". In a full box the result equals
    // m_text, and the next test returns without notifying.
    if (m_maxLength > 0) next = utf8Prefix(next, size_t(m_maxLength));
    if (next == m_text) return;
    m_text = next;
    refresh();
    RefPtr<EditBox> keep(this);
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

void EditBox::deleteBackward() {
    if (!m_editing || m_text.empty()) return;
    size_t n = utf8Length(m_text);
    // Removes a whole character, not a byte: "né" has length 2, and its prefix of 1 is "n".
    m_text = utf8Prefix(m_text, n - 1);
    refresh();
    RefPtr<EditBox> keep(this);
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

void EditBox::insertReturn() {
    if (!m_editing) return;
    // Taken before finishEditing(), whose own guard ends when it returns, because m_delegate is
    // read again afterwards. The delegate hears of the end of editing first, then of the return
    // key.
    RefPtr<EditBox> keep(this);
    finishEditing(true);
    if (m_delegate) m_delegate->editBoxReturn(this);
}

}  // namespace engine
