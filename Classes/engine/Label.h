#pragma once
// TrueType text labels.
//
// The content size is known as soon as the text is set: without a wrap
// width it is the text's extent (widest line × lines × line height); with
// one, the width is the wrap width and the height lines × line height; an
// empty text measures 0 × 0. Lines break at "\n" and, with a wrap width, at
// spaces (a word wider than the width breaks between characters).
//
// Fonts: a file name (".ttf", ".otf", ".ttc" or a path) is looked up through
// the search paths; any other name is a family resolved by fontconfig
// ("Helvetica", "Arial-BoldMT"). Either falls back to DejaVu Sans from
// fonts-dejavu-core. Text draws white, tinted by the node's colour.

#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Texture;

enum class TextAlignment { LEFT, CENTER, RIGHT };

class Label : public Node {
public:
    // The fallback font file, also the default font.
    static const char* const DEFAULT_FONT;

    static Label* create() { return make<Label>(); }
    static Label* create(const std::string& text, const std::string& font, float size, float wrapWidth = 0,
                         TextAlignment alignment = TextAlignment::LEFT) {
        return make<Label>(text, font, size, wrapWidth, alignment);
    }
    bool init() override { return init("", DEFAULT_FONT, 12); }
    bool init(const std::string& text, const std::string& font, float size, float wrapWidth = 0,
              TextAlignment alignment = TextAlignment::LEFT);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // 0 means no wrapping.
    void setWrapWidth(float width);
    float getWrapWidth() const { return m_wrapWidth; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return m_alignment; }
    // Sets the wrap width (0: none) and alignment together, as the bubble code does.
    void setDimensions(float wrapWidth, TextAlignment alignment);

    std::size_t getLineCount() const { return m_lines.size(); }
    const std::vector<std::string>& getLines() const { return m_lines; }
    float getLineHeight() const { return m_lineHeight; }
    // The font file the font name resolved to.
    const std::string& getFontFile() const { return m_fontFile; }

    // The file a font name resolves to (see above); cached.
    static std::string resolveFontFile(const std::string& font);

    void draw() override;

private:
    void layout();
    void render(float scale);

    std::string m_text;
    std::string m_fontName;
    std::string m_fontFile;
    float m_fontSize = 12;
    float m_wrapWidth = 0;
    TextAlignment m_alignment = TextAlignment::LEFT;

    std::vector<std::string> m_lines;
    std::vector<float> m_lineWidths;
    float m_lineHeight = 0, m_ascent = 0;
    Texture* m_texture = nullptr;  // rendered text, retained
    float m_renderedScale = 0;
    bool m_dirty = true;
};

}  // namespace engine
