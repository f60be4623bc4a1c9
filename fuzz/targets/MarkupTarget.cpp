// The information dialog's markup and a description's lines: whatever the
// bytes, what comes out is bounded, valid UTF-8, and holds only the links
// and picture names the checks allow.
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "appui/InfoDialogMarkup.h"

namespace quibly_fuzz {

using appui::InfoDialogMarkup;
using appui::InfoItem;

namespace {

void checkText(const std::optional<std::string>& text, std::size_t& total) {
    // An absent member passes and adds nothing, while a present but empty one is still checked.
    if (!text) return;
    FUZZ_CHECK(text->size() <= InfoDialogMarkup::MAX_TEXT_BYTES, "a text member is bounded");
    // The limit passed is the text's own size, so nothing can be cut here: a difference means that
    // a byte was removed or replaced.
    FUZZ_CHECK(InfoDialogMarkup::cleanText(*text, text->size()) == *text, "a shown text is clean UTF-8");
    total += text->size();
}

// The sum starts at zero for each call, so the total limit holds for one dialog's items, not
// across parse() and lines().
void checkItems(const std::vector<InfoItem>& items) {
    FUZZ_CHECK(items.size() <= InfoDialogMarkup::MAX_ITEMS, "the item count is bounded");
    std::size_t total = 0;
    for (const InfoItem& item : items) {
        checkText(item.text, total);
        checkText(item.title, total);
        checkText(item.heading, total);
        checkText(item.indent, total);
        checkText(item.linktext, total);
        if (item.image) FUZZ_CHECK(InfoDialogMarkup::isSafePictureName(*item.image), "only safe picture names pass");
        if (item.link) FUZZ_CHECK(InfoDialogMarkup::isOpenableLink(*item.link), "only openable links pass");
        (void)appui::classifyInfoItem(item, true);
        (void)appui::classifyInfoItem(item, false);
        (void)appui::infoItemCaption(item);
    }
    FUZZ_CHECK(total <= InfoDialogMarkup::MAX_TOTAL_BYTES, "the texts of a dialog are bounded");
}

}  // namespace

void fuzzMarkup(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<InfoItem> items = InfoDialogMarkup::parse(text);
    // Markup that gives no item falls back to one paragraph, so bytes of any kind must yield at
    // least one item.
    FUZZ_CHECK(!items.empty() || text.empty(), "only an empty markup shows nothing");
    checkItems(items);
    checkItems(InfoDialogMarkup::lines(text));

    // Both passes use the same default limit, so a text cut by the first must already fit the
    // second.
    const std::string clean = InfoDialogMarkup::cleanText(text);
    FUZZ_CHECK(InfoDialogMarkup::cleanText(clean) == clean, "cleaning is idempotent");
    (void)InfoDialogMarkup::isOpenableLink(text);
    (void)InfoDialogMarkup::isSafePictureName(text);
}

}  // namespace quibly_fuzz
