// JSON text → block value → JSON text, and the text and number helpers of
// the values on the same bytes.
#include <list>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "runtime/BlockValue.h"
#include "runtime/Utils.h"

namespace quibly_fuzz {

using runtime::BlockValue;
using runtime::Utils;

namespace {

// Every conversion of a value, on the value and on its copy.
void convertAll(BlockValue* value) {
    BlockValue* copy = value->makeCopy();
    FUZZ_CHECK(copy->toJson() == value->toJson(), "a copy writes the JSON of its original");
    FUZZ_CHECK(copy->getStdString() == value->getStdString(), "a copy has the text of its original");
    (void)value->getBoolean();
    (void)value->getInteger();
    (void)value->getDouble();
    (void)Utils::valueToNative(value);
    (void)Utils::compare(value, copy);
    if (value->isList() && value->getList()->count() > 0) {
        // Turns the copy into an object with members "0", "1", ...
        FUZZ_CHECK(copy->getObj()->count() == value->getList()->count(), "a list becomes an object of its items");
    }
}

void textHelpers(const std::string& text) {
    (void)Utils::parseInt(text);
    const char* end = nullptr;
    (void)Utils::parseFloat(text.c_str(), &end);
    FUZZ_CHECK(end >= text.c_str() && end <= text.c_str() + text.size(), "parseFloat stops inside the text");
    (void)Utils::parseHex(text.c_str());
    (void)Utils::mapFont(text);

    // Literal normalisation keeps the text form of what it makes.
    BlockValue* literal = BlockValue::createString(text.c_str());
    BlockValue* native = Utils::valueToNative(literal);
    if (native != literal && native->isNumber()) {
        FUZZ_CHECK(native->getStdString() == literal->getText(), "a literal becomes a number only when it is its text");
    }

    // Split and join are inverses for every delimiter; the first byte, the
    // first two and a space are tried.
    for (std::size_t n : {std::size_t(1), std::size_t(2)}) {
        if (text.size() < n) break;
        const std::string delimiter = text.substr(0, n);
        std::vector<std::string> pieces;
        Utils::split(text, pieces, delimiter);
        std::string joined;
        Utils::join(pieces, delimiter, joined);
        FUZZ_CHECK(joined == text, "join undoes split");
    }
    std::list<std::string> words;
    Utils::split(text, words, " ");
    std::string joined;
    Utils::join(words, " ", joined);
    FUZZ_CHECK(joined == text, "join undoes split on spaces");
}

}  // namespace

void fuzzJson(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    textHelpers(text);

    BlockValue* value = BlockValue::fromJson(text);
    if (!value) return;
    convertAll(value);
    // The JSON a value writes is valid and reads back to a value that writes
    // the same. (One round may change the text: a double -0 is written "-0",
    // which reads back as the integer 0.)
    const std::string json = value->toJson();
    BlockValue* again = BlockValue::fromJson(json);
    FUZZ_CHECK(again != nullptr, "the JSON of a value reads back: " + json.substr(0, 200));
    const std::string json2 = again->toJson();
    BlockValue* third = BlockValue::fromJson(json2);
    FUZZ_CHECK(third != nullptr && third->toJson() == json2, "JSON written again reads back the same: " + json2.substr(0, 200));
}

}  // namespace quibly_fuzz
