#pragma once
// The information dialog's content as plain data: reading the markup that
// dialog blocks and project descriptions carry, splitting descriptions into
// lines, and the checks on links and picture names taken from it.
//
// Markup comes from projects, so every reader here accepts any bytes: text
// that is not a JSON array of objects is one paragraph, unknown or non-text
// members are ignored, texts are made valid UTF-8 and bounded, and the item
// count is bounded, so a damaged or hostile project still shows what it can.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace appui {

// One entry of the dialog; each member is present or not, as in the markup.
struct InfoItem {
    std::optional<std::string> text, title, heading, indent;
    std::optional<std::string> image;     // picture name (resources, then project assets)
    std::optional<std::string> linktext;  // a link button with this caption
    std::optional<std::string> link;      // what the link button opens
    bool confirm = false;                 // a yes/no pair
    std::optional<std::string> yes, no;   // their captions

    bool operator==(const InfoItem& o) const;
    bool isEmpty() const { return !text && !title && !heading && !indent && !image && !linktext && !confirm; }
};

// How an item is shown: the first rule that applies, in this order.
enum class InfoItemKind { LINK, CONFIRM, PICTURE_WITH_CAPTION, PICTURE, TITLE, HEADING, INDENT, TEXT, NOTHING };

// The kind of an item whose picture did or did not load.
InfoItemKind classifyInfoItem(const InfoItem& item, bool hasPicture);
// The caption of an item (title, heading, indent, then text), or none.
const std::optional<std::string>& infoItemCaption(const InfoItem& item);

class InfoDialogMarkup {
public:
    // Bounds on what one dialog shows; more is dropped with a log line.
    static constexpr std::size_t MAX_ITEMS = 200;
    static constexpr std::size_t MAX_TEXT_BYTES = 4000;     // per text member
    static constexpr std::size_t MAX_TOTAL_BYTES = 40000;   // all texts of one dialog
    static constexpr std::size_t MAX_LINK_BYTES = 2048;

    // The dialog block's form: a JSON array of objects with the string
    // members "image", "text", "title", "heading", "indent", "link" and
    // "linktext"; anything else, and an array with nothing to show, is one
    // "text" item holding the whole text. Only an empty text gives no items.
    // Elements that are not objects are skipped. Links that may
    // not be opened are dropped (their button stays); unsafe picture names
    // are dropped (their caption stays).
    static std::vector<InfoItem> parse(const std::string& markup);

    // A description's form: one item per line ("\n"); a line starting with a
    // tab is an "indent" without the tab, any other a "text".
    static std::vector<InfoItem> lines(const std::string& text);

    // Links a project may open: http and https addresses with a host, no
    // spaces or control characters, at most MAX_LINK_BYTES long.
    static bool isOpenableLink(const std::string& url);
    // Picture names a project may use: relative, without "..", backslashes or
    // control characters, not empty.
    static bool isSafePictureName(const std::string& name);
    // Valid UTF-8 (invalid bytes become U+FFFD), control characters other
    // than newline and tab removed, cut at a character boundary at maxBytes.
    static std::string cleanText(const std::string& text, std::size_t maxBytes = MAX_TEXT_BYTES);
};

}  // namespace appui
