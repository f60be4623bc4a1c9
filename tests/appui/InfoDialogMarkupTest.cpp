/*
 * Feeds markup, links, picture names and description lines to InfoDialogMarkup and compares the
 * results with tables of expected values. Parsed items are flattened by describe() into one
 * string, so a whole list is compared at once and a failure prints readably. Markup goes through
 * parse(), which checks links and picture names and falls back to a single paragraph, while
 * lines() handles plain descriptions. The later tests cover the size limits and the order in which
 * an item's members decide its kind. Tests that check refusals or skipped entries capture the log
 * first, because the message is part of the expected result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appui/InfoDialogMarkup.h"
#include "engine/Core.h"

using appui::InfoDialogMarkup;
using appui::InfoItem;
using appui::InfoItemKind;

namespace {

InfoItem textItem(const std::string& t) {
    InfoItem i;
    i.text = t;
    return i;
}
InfoItem indentItem(const std::string& t) {
    InfoItem i;
    i.indent = t;
    return i;
}

// Writes each item as its set members in braces, e.g. a text "a" with confirm gives "{text=a
// confirm }". An unset member is left out and an empty one stays as "text= ", so the two remain
// distinguishable.
std::string describe(const std::vector<InfoItem>& items) {
    std::string out;
    const auto member = [&](const char* name, const std::optional<std::string>& v) {
        if (v) out += std::string(name) + "=" + *v + " ";
    };
    // The order of members is fixed here, so the expected strings do not depend on the order of
    // keys in the JSON.
    for (const InfoItem& i : items) {
        out += "{";
        member("text", i.text);
        member("title", i.title);
        member("heading", i.heading);
        member("indent", i.indent);
        member("image", i.image);
        member("linktext", i.linktext);
        member("link", i.link);
        if (i.confirm) out += "confirm ";
        out += "}";
    }
    return out;
}

}  // namespace

// Only an array with at least one showable entry counts as markup; otherwise the whole input
// becomes the text, as "[1, {}]" does. A link alone is not showable, but an empty text is. Members
// of the wrong type are dropped without dropping their entry, and a "confirm" in the JSON has no
// effect.
TEST(InfoDialogMarkupTest, ReadsTheJsonFormAndFallsBackToOneParagraph) {
    struct Case {
        const char* name;
        std::string markup;
        std::string items;
    } cases[] = {
        {"empty text", "", ""},
        {"plain sentence", "Hello there", "{text=Hello there }"},
        {"object is plain", R"({"title":"T"})", R"({text={"title":"T"} })"},
        {"invalid json is plain", R"([{"title":"T"})", R"({text=[{"title":"T"} })"},
        {"number is plain", "42", "{text=42 }"},
        {"trailing garbage is plain", R"([{"text":"a"}] x)", R"({text=[{"text":"a"}] x })"},
        {"title, text, link without address",
         R"([{"title":"Hi"},{"text":"Body"},{"linktext":"Go"}])", "{title=Hi }{text=Body }{linktext=Go }"},
        {"every member, in the reader's order",
         R"([{"link":"https://example.org/a","linktext":"L","indent":"I","heading":"H","title":"T","text":"X","image":"a.png"}])",
         "{text=X title=T heading=H indent=I image=a.png linktext=L link=https://example.org/a }"},
        {"unknown and non-text members ignored",
         R"([{"text":"a","colour":"red","title":7,"heading":null,"indent":["x"],"confirm":true}])", "{text=a }"},
        {"first of duplicate keys", R"([{"text":"one","text":"two"}])", "{text=one }"},
        {"non-objects skipped", R"([1,"s",{"text":"a"},[{"text":"b"}],null])", "{text=a }"},
        {"objects without anything to show skipped", R"([{},{"link":"https://x.org"},{"text":""}])", "{text= }"},
        {"nested oddly: objects inside members", R"([{"text":{"text":"deep"}},{"heading":"h"}])", "{heading=h }"},
        {"empty array is plain", "[]", "{text=[] }"},
        {"array of nothing showable is plain", "[1, {}]", "{text=[1, {}] }"},
        {"whitespace around the array", " \n [ {\"text\" : \"a\"} ] \n", "{text=a }"},
        {"escaped newline kept, NUL removed", R"([{"text":"a\nb\u0000c"}])", "{text=a\nbc }"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(InfoDialogMarkup::parse(c.markup)), c.items) << c.name;
    }
}

TEST(InfoDialogMarkupTest, LinksAndPictureNamesFromMarkupAreChecked) {
    engine::ScopedLogCapture log;
    // The second piece needs the delimiter j: its alert(1) is followed by a quote, and that pair
    // would end a plain raw string.
    auto items = InfoDialogMarkup::parse(
        R"([{"linktext":"Web","link":"https://example.org/x?y=1"},)"
        R"j({"linktext":"Script","link":"javascript:alert(1)"},)j"
        R"({"linktext":"File","link":"file:///etc/passwd"},)"
        R"({"image":"../../../etc/passwd","text":"caption stays"},)"
        R"({"image":"ok/pic.png"}])");
    // The checks below index into the list, so a wrong count has to end the test here.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].link, "https://example.org/x?y=1");
    EXPECT_FALSE(items[1].link);
    EXPECT_EQ(items[1].linktext, "Script");  // the button stays, it opens nothing
    EXPECT_FALSE(items[2].link);
    // A refused picture takes only itself away; the caption of the same entry still shows.
    EXPECT_FALSE(items[3].image);
    EXPECT_EQ(items[3].text, "caption stays");
    EXPECT_EQ(items[4].image, "ok/pic.png");
    // The log names the refused value in full, so a project's author can find the entry.
    EXPECT_TRUE(log.contains("dialog link refused: javascript:alert(1)"));
    EXPECT_TRUE(log.contains("dialog picture refused: ../../../etc/passwd"));
}

// A link needs http or https in either case, "://" and a host. Spaces, control characters and
// invalid UTF-8 are refused anywhere, including a leading space or a trailing newline.
TEST(InfoDialogMarkupTest, OpenableLinks) {
    struct Case {
        std::string url;
        bool openable;
    } cases[] = {
        {"https://example.org", true},
        {"http://example.org/path?q=1#frag", true},
        {"HTTPS://Example.org/", true},
        {"https://例え.jp/", true},
        {"", false},
        {"example.org", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"mailto:a@b.org", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n", false},
        {"https://example.org/\x7f", false},
        {"https://\xff\xfe.org", false},
        {" https://example.org", false},
        {"https:example.org", false},
        {"https://" + std::string(InfoDialogMarkup::MAX_LINK_BYTES, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(InfoDialogMarkup::isOpenableLink(c.url), c.openable) << c.url;
}

// ".." is refused only as a whole path segment: "a/.." fails, while "a..b.png" and "..png" pass.
// Absolute paths, backslashes and control characters fail too. The NUL row gives its length of 3
// explicitly, since a C string would end after "a".
TEST(InfoDialogMarkupTest, SafePictureNames) {
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"cat.png", true},           {"controls/dialog.png", true}, {"a..b.png", true},
        {"..png", true},             {"", false},                   {"/etc/passwd", false},
        {"../x.png", false},         {"a/../../x.png", false},      {"a/..", false},
        {"..", false},               {"a\\..\\x.png", false},       {std::string("a\0b", 3), false},
        {"a\nb.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(InfoDialogMarkup::isSafePictureName(c.name), c.safe) << c.name;
}

// Invalid input is replaced byte by byte with U+FFFD, the bytes EF BF BD, so a truncated E2 82
// gives two of them and a surrogate three. Control characters other than newline and tab vanish
// without a replacement. The limit counts bytes and never splits a character: "ab" plus the
// three-byte euro sign cut at 4 leaves "ab", not four bytes.
TEST(InfoDialogMarkupTest, CleanTextKeepsValidUtf8Only) {
    struct Case {
        const char* name;
        std::string in;
        std::size_t max;
        std::string out;
    } cases[] = {
        {"ascii", "plain", 100, "plain"},
        {"newline and tab kept", "a\nb\tc", 100, "a\nb\tc"},
        {"controls removed", "a\rb\x01" "c\x7f", 100, "abc"},
        {"valid multibyte", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 100, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"lone continuation", "a\x80z", 100, "a\xEF\xBF\xBDz"},
        {"truncated sequence", "a\xE2\x82", 100, "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong", "\xC0\xAF", 100, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", 100, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond unicode", "\xF4\x90\x80\x80", 100, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut at a character boundary", "ab\xE2\x82\xAC", 4, "ab"},
        {"cut exactly", "abcdef", 3, "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(InfoDialogMarkup::cleanText(c.in, c.max), c.out) << c.name;
}

// One leading tab turns a line into an indented item and is removed; further tabs belong to the
// text. A newline separates lines rather than ending them, so "a\n" gives two items, the second
// one empty.
TEST(InfoDialogMarkupTest, DescriptionLines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<InfoItem> items;
    } cases[] = {
        {"one line", "Hello", {textItem("Hello")}},
        {"a paragraph and two indented lines", "Intro\n\tfirst\n\tsecond",
         {textItem("Intro"), indentItem("first"), indentItem("second")}},
        {"only the leading tab goes", "\t\tx\ty", {indentItem("\tx\ty")}},
        {"empty lines stay as paragraphs", "a\n\nb", {textItem("a"), textItem(""), textItem("b")}},
        {"trailing newline", "a\n", {textItem("a"), textItem("")}},
        {"a lone tab", "\t", {indentItem("")}},
    };
    for (const Case& c : cases) {
        // Comparing through describe() also tells a paragraph from an indented line with the same
        // words.
        EXPECT_EQ(describe(InfoDialogMarkup::lines(c.text)), describe(c.items)) << c.name;
    }
}

TEST(InfoDialogMarkupTest, HugeMarkupIsBounded) {
    engine::ScopedLogCapture log;

    // Nested thousands deep: parses without recursion, shows as text.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The arrays hold no object, so the 200000 brackets fall back to one plain text.
    auto nested = InfoDialogMarkup::parse(deep);
    ASSERT_EQ(nested.size(), 1u);
    // All bytes are ASCII, so the cut falls exactly on the limit; a multibyte character there
    // could leave the text shorter.
    EXPECT_EQ(nested[0].text->size(), InfoDialogMarkup::MAX_TEXT_BYTES);

    // Many entries: at most MAX_ITEMS, the rest skipped with a log line.
    std::string many = "[";
    // The comma goes before every entry but the first, because a stray one would make the JSON
    // invalid and turn it into a single paragraph.
    for (int i = 0; i < 1000; ++i) many += std::string(i ? "," : "") + R"({"text":"line"})";
    many += "]";
    EXPECT_EQ(InfoDialogMarkup::parse(many).size(), InfoDialogMarkup::MAX_ITEMS);
    // 1000 entries with 800 left out ties this message to a MAX_ITEMS of 200; changing the
    // constant means changing the number here.
    EXPECT_TRUE(log.contains("dialog markup: 800 entries not shown"));

    // One long text and a long description: each text and the sum are bounded.
    std::string longText = R"([{"text":")" + std::string(1 << 20, 'x') + R"("}])";
    auto one = InfoDialogMarkup::parse(longText);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text->size(), InfoDialogMarkup::MAX_TEXT_BYTES);

    std::string description;
    // 100 lines of 3000 bytes make 300000 bytes of text, which has to stay above MAX_TOTAL_BYTES
    // for the equality below to hold.
    for (int i = 0; i < 100; ++i) description += std::string(3000, 'y') + "\n";
    std::size_t total = 0;
    // No line starts with a tab, so counting the text members alone covers everything shown.
    for (const InfoItem& i : InfoDialogMarkup::lines(description)) total += i.text ? i.text->size() : 0;
    EXPECT_EQ(total, InfoDialogMarkup::MAX_TOTAL_BYTES);
}

TEST(InfoDialogMarkupTest, ItemKindsFollowTheFirstRuleThatApplies) {
    // Builds an item from member names, giving each a fixed non-empty value, since only their
    // presence matters for the kind.
    const auto item = [](std::initializer_list<const char*> keys) {
        InfoItem i;
        // The keys are copied into std::string so that == compares characters; on const char* it
        // would compare pointers.
        for (std::string k : keys) {
            if (k == "text") i.text = "t";
            if (k == "title") i.title = "t";
            if (k == "heading") i.heading = "t";
            if (k == "indent") i.indent = "t";
            if (k == "image") i.image = "p.png";
            if (k == "linktext") i.linktext = "l";
            if (k == "confirm") i.confirm = true;
        }
        return i;
    };
    struct Case {
        InfoItem item;
        // Says whether the item's picture could be loaded. With false, an image no longer counts:
        // image and text become TEXT, and an image alone becomes NOTHING.
        bool picture;
        InfoItemKind kind;
    } cases[] = {
        {item({"linktext", "confirm", "text"}), false, InfoItemKind::LINK},
        {item({"confirm", "text", "image"}), true, InfoItemKind::CONFIRM},
        {item({"image", "text"}), true, InfoItemKind::PICTURE_WITH_CAPTION},
        {item({"image", "indent"}), true, InfoItemKind::PICTURE_WITH_CAPTION},
        {item({"image"}), true, InfoItemKind::PICTURE},
        {item({"image", "text"}), false, InfoItemKind::TEXT},  // picture did not load
        {item({"image"}), false, InfoItemKind::NOTHING},
        {item({"title", "heading", "text"}), false, InfoItemKind::TITLE},
        {item({"heading", "indent", "text"}), false, InfoItemKind::HEADING},
        {item({"indent", "text"}), false, InfoItemKind::INDENT},
        {item({"text"}), false, InfoItemKind::TEXT},
    };
    // The rows hold several members at once to show which wins: linktext before confirm, confirm
    // before a picture, then title, heading, indent and text.
    for (const Case& c : cases) {
        EXPECT_EQ(appui::classifyInfoItem(c.item, c.picture), c.kind) << describe({c.item});
    }
    InfoItem both = item({"title", "text"});
    // The helper gives title and text the same "t", so the title is changed to make clear which
    // one the caption comes from.
    both.title = "T";
    EXPECT_EQ(appui::infoItemCaption(both), "T");
}
