/*
 * Measures, wraps and draws text with Cairo, using fonts found by file name or through fontconfig.
 * Setters that affect measurement run layout(), which splits the text into lines and sets the
 * content size at once. Pixels are made later: draw() calls render() only when m_dirty is set or
 * the target scale has changed, and otherwise reuses the texture. A font cache shared by all
 * labels holds the faces, sized fonts and resolved family names.
 */
#include "engine/Label.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

// Returned as the fallback without a check. If it cannot be loaded, scaledFont() gives null and a
// label measures 0 × 0.
const char* const Label::DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

bool fileExists(const std::string& path) {
    struct stat st;
    // Requires a regular file, so a directory with a font-like name is refused.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWithNoCase(const std::string& s, const char* suffix) {
    // Only s is lowered, so the suffix must be passed in lower case.
    std::size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Faces and sized fonts, loaded once per file and size (main thread).
class FontCache {
public:
    static FontCache& instance() {
        static FontCache cache;
        return cache;
    }

    // The cache owns the returned font. Use it at once and do not store it: a later call for a new
    // size or file may empty the cache.
    cairo_scaled_font_t* scaledFont(const std::string& file, float size) {
        auto key = std::make_pair(file, size);
        auto it = m_scaled.find(key);
        if (it != m_scaled.end()) return it->second;
        cairo_font_face_t* face = fontFace(file);
        if (!face) return nullptr;
        // Checked before inserting, so the map can reach 257 entries; the next new font then drops
        // them all and starts again.
        if (m_scaled.size() > 256) clearScaled();
        cairo_matrix_t fontMatrix, ctm;
        // The size sits in the font matrix and the drawing matrix is identity, so measurements
        // come out in unscaled units.
        cairo_matrix_init_scale(&fontMatrix, size, size);
        cairo_matrix_init_identity(&ctm);
        cairo_font_options_t* options = cairo_font_options_create();
        // Unhinted metrics keep measurements independent of the drawing scale.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_scaled_font_t* font = cairo_scaled_font_create(face, &fontMatrix, &ctm, options);
        cairo_font_options_destroy(options);
        if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
            cairo_scaled_font_destroy(font);
            return nullptr;
        }
        m_scaled.emplace(key, font);
        return font;
    }

    std::string resolve(const std::string& name) {
        auto it = m_resolved.find(name);
        if (it != m_resolved.end()) return it->second;
        std::string file;
        // A slash or a known font extension marks a file name; any other name is treated as a
        // family.
        bool isFile = name.find('/') != std::string::npos || endsWithNoCase(name, ".ttf") ||
                      endsWithNoCase(name, ".otf") || endsWithNoCase(name, ".ttc");
        if (isFile) {
            // Not cached: the search paths change (a project's assets come and go).
            // A missing font falls back quietly: it is no fault of the project.
            if (!FileUtils::instance().isFileExist(name)) return Label::DEFAULT_FONT;
            std::string full = FileUtils::instance().fullPathForFilename(name);
            return fileExists(full) && fontFace(full) ? full : Label::DEFAULT_FONT;
        }
        if (!name.empty()) file = matchFamily(name);
        // The fallback is stored under the requested name too, so an unknown family is searched
        // for only once.
        if (file.empty() || !fontFace(file)) file = Label::DEFAULT_FONT;
        m_resolved.emplace(name, file);
        return file;
    }

private:
    FontCache() { FT_Init_FreeType(&m_library); }

    void clearScaled() {
        for (auto& entry : m_scaled) cairo_scaled_font_destroy(entry.second);
        m_scaled.clear();
    }

    cairo_font_face_t* fontFace(const std::string& file) {
        auto it = m_faces.find(file);
        if (it != m_faces.end()) return it->second;
        cairo_font_face_t* result = nullptr;
        FT_Face ft = nullptr;
        // Index 0 picks the first face of the file, which matters for a ".ttc" collection.
        if (m_library && FT_New_Face(m_library, file.c_str(), 0, &ft) == 0) {
            result = cairo_ft_font_face_create_for_ft_face(ft, 0);
            static const cairo_user_data_key_t KEY = {};
            // The FreeType face lives as long as the Cairo face.
            cairo_font_face_set_user_data(result, &KEY, ft, [](void* face) { FT_Done_Face(static_cast<FT_Face>(face)); });
        }
        // Failures are stored as null as well, so an unreadable file is not opened again on later
        // lookups.
        m_faces.emplace(file, result);
        return result;
    }

    // A family such as "Arial-BoldMT": the part after "-" names the style.
    static std::string matchFamily(const std::string& name) {
        static bool started = [] {
            // Fontconfig keeps its configuration until FcFini; free it at exit.
            FcInit();
            std::atexit(FcFini);
            return true;
        }();
        (void)started;
        std::string family = name, style;
        std::size_t dash = name.find('-');
        // "Arial-BoldMT" becomes family "Arial" and style "BoldMT", which contains "Bold" and so
        // asks for the bold weight. A name that starts with "-" stays whole.
        if (dash != std::string::npos && dash > 0) family = name.substr(0, dash), style = name.substr(dash + 1);
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        if (style.find("Bold") != std::string::npos) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
        if (style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos)
            FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
        // Fontconfig expects both substitutions before FcFontMatch: the configured rules first,
        // then defaults for what is still unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        // Returns the closest font available, which may belong to another family than the one
        // asked for.
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        std::string file;
        FcChar8* path = nullptr;
        // The path string belongs to the match pattern, so it is copied before the pattern is
        // destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        return fileExists(file) ? file : std::string();
    }

    FT_Library m_library = nullptr;
    std::unordered_map<std::string, cairo_font_face_t*> m_faces;  // none when unreadable
    std::map<std::pair<std::string, float>, cairo_scaled_font_t*> m_scaled;
    std::unordered_map<std::string, std::string> m_resolved;
};

float advance(cairo_scaled_font_t* font, const std::string& text) {
    if (text.empty()) return 0;
    cairo_text_extents_t ext;
    cairo_scaled_font_text_extents(font, text.c_str(), &ext);
    // The advance, not the inked width, so spaces at the end of the text count.
    return float(ext.x_advance);
}

// Byte length of the UTF-8 sequence starting with c (1 for stray bytes).
std::size_t utf8Length(unsigned char c) {
    // Tested from the highest value down, because a four-byte lead also passes the lower tests.
    // 0xc3 gives 2; a continuation byte such as 0xa9 gives 1.
    if (c >= 0xf0) return 4;
    if (c >= 0xe0) return 3;
    if (c >= 0xc0) return 2;
    return 1;
}

// Greedy wrapping of one paragraph at spaces; over-long words break between characters.
void wrapParagraph(cairo_scaled_font_t* font, const std::string& text, float width, std::vector<std::string>& out) {
    std::string line;
    std::size_t i = 0;
    // With <=, an empty paragraph still passes through once and ends up as one empty line. If
    // every character were 1 wide and the width 5, "aa bb cc" would give "aa bb" and "cc", and
    // "abcdefg" would give "abcde" and "fg".
    while (i <= text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        // Spaces at the start of a paragraph add nothing to an empty line and vanish, while
        // repeated spaces inside a line are kept.
        if (advance(font, candidate) <= width || (line.empty() && word.empty())) {
            line = candidate;
        } else {
            if (!line.empty()) out.push_back(line);
            line.clear();
            // The word alone: break it where it does not fit.
            std::string piece;
            for (std::size_t k = 0; k < word.size();) {
                // Limited to the bytes left, so a sequence cut off at the end of the word does not
                // run past it.
                std::size_t n = std::min(utf8Length(static_cast<unsigned char>(word[k])), word.size() - k);
                std::string next = piece + word.substr(k, n);
                // A line takes at least one character even if that alone is too wide; without the
                // empty check an empty line would be pushed first.
                if (!piece.empty() && advance(font, next) > width) {
                    out.push_back(piece);
                    piece = word.substr(k, n);
                } else {
                    piece = next;
                }
                k += n;
            }
            // The rest of a broken word stays open, so the next word can join it on the same line.
            line = piece;
        }
        i = end + 1;
    }
    out.push_back(line);
}

}  // namespace

Label::~Label() {
    if (m_texture) m_texture->release();
}

bool Label::init(const std::string& text, const std::string& font, float size, float wrapWidth,
                 TextAlignment alignment) {
    // Places the anchor at the centre of the label.
    m_anchor = Vec2(0.5f, 0.5f);
    m_text = text;
    m_fontName = font;
    m_fontFile = resolveFontFile(font);
    m_fontSize = size;
    m_wrapWidth = std::max(0.f, wrapWidth);
    m_alignment = alignment;
    // The fields are set directly rather than through the setters, so the text is laid out once.
    layout();
    return true;
}

std::string Label::resolveFontFile(const std::string& font) { return FontCache::instance().resolve(font); }

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    layout();
}

void Label::setFontName(const std::string& font) {
    if (font == m_fontName) return;
    m_fontName = font;
    m_fontFile = resolveFontFile(font);
    layout();
}

void Label::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    layout();
}

void Label::setWrapWidth(float width) {
    // Clamped before the comparison, so a negative width counts as 0 and changes nothing on a
    // label that does not wrap.
    width = std::max(0.f, width);
    if (width == m_wrapWidth) return;
    m_wrapWidth = width;
    layout();
}

void Label::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    // Alignment moves lines only within the content size, so a new render is enough and no layout
    // is needed.
    m_dirty = true;
}

void Label::setDimensions(float wrapWidth, TextAlignment alignment) {
    m_alignment = alignment;
    // Set here because setWrapWidth() returns early when the width is unchanged, and the new
    // alignment would then not be drawn.
    m_dirty = true;
    setWrapWidth(wrapWidth);
}

// Rebuilds the lines, their widths and the content size from the text, font, size and wrap width.
// m_lines and m_lineWidths must stay the same length, since render() reads both with one index.
void Label::layout() {
    m_dirty = true;
    m_lines.clear();
    m_lineWidths.clear();
    m_lineHeight = m_ascent = 0;
    cairo_scaled_font_t* font = m_fontSize > 0 ? FontCache::instance().scaledFont(m_fontFile, m_fontSize) : nullptr;
    if (m_text.empty() || !font) {
        setContentSize(Size(0, 0));
        return;
    }
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(font, &fe);
    m_lineHeight = float(fe.height);
    m_ascent = float(fe.ascent);
    std::size_t start = 0;
    // With <=, a newline at the end adds an empty last line: "a\n" gives "a" and "".
    while (start <= m_text.size()) {
        std::size_t end = m_text.find('\n', start);
        if (end == std::string::npos) end = m_text.size();
        std::string paragraph = m_text.substr(start, end - start);
        // Drops the carriage return of a "\r\n" line end, which would otherwise be measured and
        // drawn.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (m_wrapWidth > 0) {
            wrapParagraph(font, paragraph, m_wrapWidth, m_lines);
        } else {
            m_lines.push_back(paragraph);
        }
        start = end + 1;
    }
    float widest = 0;
    for (const auto& line : m_lines) {
        m_lineWidths.push_back(advance(font, line));
        widest = std::max(widest, m_lineWidths.back());
    }
    // Rounded up so that the text is not cut: a widest line of 40.3 gives 41, and three lines of
    // 14.2 give a height of 43. A wrap width is used as it is, even when the lines are narrower,
    // which leaves room for alignment.
    float width = m_wrapWidth > 0 ? m_wrapWidth : std::ceil(widest);
    setContentSize(Size(width, std::ceil(m_lineHeight * float(m_lines.size()))));
}

void Label::render(float scale) {
    // Recorded before the early returns, so a render that yields no texture is not tried again
    // until the label or the scale changes.
    m_dirty = false;
    m_renderedScale = scale;
    if (m_texture) m_texture->release();
    m_texture = nullptr;
    // Size in pixels, rounded up: a width of 41 at scale 1.5 needs 62 pixels.
    int w = int(std::ceil(m_contentSize.width * scale)), h = int(std::ceil(m_contentSize.height * scale));
    if (w <= 0 || h <= 0) return;
    cairo_scaled_font_t* font = FontCache::instance().scaledFont(m_fontFile, m_fontSize);
    m_texture = Texture::createEmpty(w, h);
    if (!font || !m_texture) return;
    // This reference keeps the texture between frames; the next render() or the destructor
    // releases it.
    m_texture->retain();
    auto* surface = static_cast<cairo_surface_t*>(m_texture->nativeSurface());
    cairo_t* cr = cairo_create(surface);
    // From here on, positions are in the label's own units, the same ones layout() measured in.
    cairo_scale(cr, scale, scale);
    cairo_set_scaled_font(cr, font);
    // The cached font was made for an unscaled matrix. Setting face, size and options again lets
    // Cairo build one for the scaled context, with the same unhinted metrics used for measuring.
    cairo_set_font_face(cr, cairo_scaled_font_get_font_face(font));
    cairo_set_font_size(cr, m_fontSize);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_get_font_options(font, options);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    // Drawn in white because draw() passes the node's colour and opacity with the texture, so
    // changing those needs no new render.
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        float x = 0;
        if (m_alignment == TextAlignment::CENTER) x = (m_contentSize.width - m_lineWidths[i]) / 2;
        if (m_alignment == TextAlignment::RIGHT) x = m_contentSize.width - m_lineWidths[i];
        // Cairo places text by its baseline: with an ascent of 11 and a line height of 14, the
        // third line sits at 11 + 28 = 39.
        cairo_move_to(cr, x, m_ascent + m_lineHeight * float(i));
        cairo_show_text(cr, m_lines[i].c_str());
    }
    cairo_destroy(cr);
    // Completes pending drawing before the surface's pixels are used elsewhere.
    cairo_surface_flush(surface);
}

void Label::draw() {
    Renderer& r = Renderer::instance();
    if (m_text.empty() || m_contentSize.width <= 0 || m_contentSize.height <= 0) {
        r.countDraw();
        return;
    }
    // Without painting, the draw is only counted and no texture is rendered.
    if (!r.isPainting()) {
        r.countDraw();
        return;
    }
    // Rendered at the target's scale so that text stays sharp on the window.
    float scale = std::max(1.f, r.getTargetScale());
    if (m_dirty || scale != m_renderedScale) render(scale);
    if (!m_texture) return;
    // The drawn size is the pixel size divided by the scale, not the content size: 62 pixels at
    // 1.5 cover about 41.33, so the rounding up in render() does not squeeze the text.
    r.drawTexture(m_texture, Rect(0, 0, float(m_texture->getPixelsWide()), float(m_texture->getPixelsHigh())),
                  Size(float(m_texture->getPixelsWide()) / scale, float(m_texture->getPixelsHigh()) / scale), false,
                  false, m_displayedColor, m_displayedOpacity);
}

}  // namespace engine
