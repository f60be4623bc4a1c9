/*
 * Turns project text into a bounded list of dialog items, read either from a JSON array or from
 * plain lines, and decides how an item is shown. Each reading starts a fresh Budget that carries
 * the item and byte totals: parse and lines test full() before an entry, pass its texts through
 * take(), which cleans and cuts them, and hand the finished item to add(). Links and picture names
 * have their own checks and do not count as text. Non-empty markup that cannot be read, or that
 * shows nothing, becomes one plain item.
 */
#include "appui/InfoDialogMarkup.h"

#include <algorithm>
#include <cctype>

#include <rapidjson/document.h>

#include "engine/Log.h"

namespace appui {

bool InfoItem::operator==(const InfoItem& o) const {
    // An absent member and an empty one differ: an item whose text is "" does not equal an item
    // without text.
    return text == o.text && title == o.title && heading == o.heading && indent == o.indent && image == o.image &&
           linktext == o.linktext && link == o.link && confirm == o.confirm && yes == o.yes && no == o.no;
}

// The result refers into the item, so it must not be kept longer than the item lives. When no
// caption exists it is the empty text member.
const std::optional<std::string>& infoItemCaption(const InfoItem& item) {
    if (item.title) return item.title;
    if (item.heading) return item.heading;
    if (item.indent) return item.indent;
    return item.text;
}

// Link and confirm are tested before the picture, so an item with linktext stays a button even if
// its picture loaded. The image name itself is not looked at: an image with heading "Hi" is
// PICTURE_WITH_CAPTION when hasPicture is true and HEADING when it is false.
InfoItemKind classifyInfoItem(const InfoItem& item, bool hasPicture) {
    if (item.linktext) return InfoItemKind::LINK;
    if (item.confirm) return InfoItemKind::CONFIRM;
    const bool caption = infoItemCaption(item).has_value();
    if (hasPicture) return caption ? InfoItemKind::PICTURE_WITH_CAPTION : InfoItemKind::PICTURE;
    if (item.title) return InfoItemKind::TITLE;
    if (item.heading) return InfoItemKind::HEADING;
    if (item.indent) return InfoItemKind::INDENT;
    if (item.text) return InfoItemKind::TEXT;
    return InfoItemKind::NOTHING;
}

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t utf8SequenceAt(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned cp;
    // C0 and C1 could only start overlong forms, and F5 and above only code points past U+10FFFF,
    // so they fall through to the 0 below.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end of a sequence that is cut
    // short.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 2*64+2 = 130, then
        // 130*64+44 = 8364, which is U+20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

const char REPLACEMENT[] = "\xEF\xBF\xBD";

// Counts what one dialog has taken so far, so that huge markup stays bounded.
class Budget {
public:
    bool full() const { return m_items >= InfoDialogMarkup::MAX_ITEMS || m_bytes >= InfoDialogMarkup::MAX_TOTAL_BYTES; }
    std::optional<std::string> take(const std::string& raw) {
        // Cannot wrap below zero, because cleanText returns no more bytes than it is allowed. With
        // 39000 bytes taken, room is 1000 and wins over the 4000 of a single text. With no room
        // left the result is an empty text, still present.
        std::size_t room = InfoDialogMarkup::MAX_TOTAL_BYTES - m_bytes;
        std::string text = InfoDialogMarkup::cleanText(raw, std::min(room, InfoDialogMarkup::MAX_TEXT_BYTES));
        if (text.size() < raw.size()) m_cut = true;
        m_bytes += text.size();
        return text;
    }
    void add(std::vector<InfoItem>& items, InfoItem item) {
        ++m_items;
        items.push_back(std::move(item));
    }
    void skip() { ++m_skipped; }
    void report(const char* what) const {
        if (m_skipped > 0) engine::log("%s: %zu entries not shown", what, m_skipped);
        if (m_cut) engine::log("%s: text shortened or cleaned", what);
    }

private:
    std::size_t m_items = 0, m_bytes = 0, m_skipped = 0;
    bool m_cut = false;
};

std::optional<std::string> stringMember(const rapidjson::Value& object, const char* name) {
    // The first member of the name counts; a non-text member is ignored.
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        // Compared over its full length, since a JSON name may contain a zero byte that would end
        // a C string early.
        if (std::string(it->name.GetString(), it->name.GetStringLength()) != name) continue;
        // Gives up instead of searching on: {"text":1,"text":"a"} has no text.
        if (!it->value.IsString()) return std::nullopt;
        return std::string(it->value.GetString(), it->value.GetStringLength());
    }
    return std::nullopt;
}

std::vector<InfoItem> plainText(const std::string& markup) {
    Budget budget;
    std::vector<InfoItem> items(1);
    items[0].text = budget.take(markup);
    budget.report("dialog text");
    return items;
}

}  // namespace

std::string InfoDialogMarkup::cleanText(const std::string& text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = utf8SequenceAt(text, i);
        const char* piece = text.data() + i;
        std::size_t pieceLen = len;
        if (len == 0) {
            piece = REPLACEMENT;
            pieceLen = 3;
            // Only the bad byte is consumed, so decoding resumes right after it: E2 82 followed by
            // "A" gives two U+FFFD and then the A.
            len = 1;
        } else if (len == 1) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // A piece of length 0 drops the character while i still moves on by one.
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) pieceLen = 0;
        }
        // A piece goes in whole or ends the text, so with 2 bytes left a 3-byte character is not
        // split.
        if (out.size() + pieceLen > maxBytes) break;
        out.append(piece, pieceLen);
        i += len;
    }
    return out;
}

bool InfoDialogMarkup::isOpenableLink(const std::string& url) {
    if (url.empty() || url.size() > MAX_LINK_BYTES) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    if (cleanText(url, url.size()) != url) return false;  // not valid UTF-8
    std::string head;
    for (std::size_t i = 0; i < url.size() && i < 8; ++i) head += static_cast<char>(std::tolower(url[i]));
    std::size_t hostStart;
    if (head.compare(0, 7, "http://") == 0) {
        hostStart = 7;
    } else if (head.compare(0, 8, "https://") == 0) {
        hostStart = 8;
    } else {
        return false;
    }
    if (hostStart >= url.size()) return false;
    const char first = url[hostStart];
    return first != '/' && first != '?' && first != '#' && first != '\\' && first != '@' && first != ':';
}

bool InfoDialogMarkup::isSafePictureName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '\\') return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        // Only a whole segment counts: "a/../b" is refused, "a..b" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::vector<InfoItem> InfoDialogMarkup::parse(const std::string& markup) {
    if (markup.empty()) return {};
    rapidjson::Document doc;
    // Iterative: markup nested thousands deep must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(markup.data(), markup.size());
    if (doc.HasParseError() || !doc.IsArray()) return plainText(markup);
    Budget budget;
    std::vector<InfoItem> items;
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) continue;
        if (budget.full()) {
            budget.skip();
            continue;
        }
        InfoItem item;
        const auto read = [&](const char* name, std::optional<std::string>& into) {
            // A missing member stays unset and costs nothing, while "" becomes a present, empty
            // text.
            if (auto value = stringMember(element, name)) into = budget.take(*value);
        };
        read("text", item.text);
        read("title", item.title);
        read("heading", item.heading);
        read("indent", item.indent);
        read("linktext", item.linktext);
        if (auto image = stringMember(element, "image")) {
            if (isSafePictureName(*image)) {
                item.image = *image;
            } else {
                engine::log("dialog picture refused: %s", cleanText(*image, 200).c_str());
            }
        }
        if (auto link = stringMember(element, "link")) {
            // Needs linktext to have been read already. A link without one is ignored and not
            // logged.
            if (item.linktext && isOpenableLink(*link)) {
                item.link = *link;
            } else if (item.linktext) {
                engine::log("dialog link refused: %s", cleanText(*link, 200).c_str());
            }
        }
        // Comes after the image check, so an entry whose only member was a refused picture is left
        // out and takes no place in the item count.
        if (item.isEmpty()) continue;
        budget.add(items, std::move(item));
    }
    budget.report("dialog markup");
    // An array that shows nothing ("[]", "[1]", "[{}]") is shown as it was
    // written: a dialog must always offer a way out to the script waiting on it.
    if (items.empty()) return plainText(markup);
    return items;
}

std::vector<InfoItem> InfoDialogMarkup::lines(const std::string& text) {
    Budget budget;
    std::vector<InfoItem> items;
    std::size_t start = 0;
    // The <= lets an empty last line through: "a\n" gives "a" and "", and an empty text gives one
    // empty item.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (budget.full()) {
            budget.skip();
        } else {
            InfoItem item;
            if (end > start && text[start] == '\t') {
                item.indent = budget.take(text.substr(start + 1, end - start - 1));
            } else {
                item.text = budget.take(text.substr(start, end - start));
            }
            budget.add(items, std::move(item));
        }
        start = end + 1;
    }
    budget.report("description");
    return items;
}

}  // namespace appui
