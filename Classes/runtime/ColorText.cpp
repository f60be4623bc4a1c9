/*
 * Tries the colour notations in turn and packs the first match into one word, with red in the top
 * byte. The bracketed forms share one splitter, and forms without an alpha get 255. Text of at
 * most one character gives 0.
 */
#include "runtime/ColorText.h"

#include <vector>

#include "runtime/Utils.h"

namespace runtime {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The pieces between the opening "(" and the closing ")", split at commas.
std::vector<std::string> arguments(const std::string& text, std::size_t open) {
    std::vector<std::string> parts;
    // Callers have checked prefix and closing bracket, so this length cannot go below zero;
    // "rgb()" gives an empty piece.
    std::string inner = text.substr(open, text.size() - 1 - open);
    std::size_t from = 0;
    while (true) {
        std::size_t comma = inner.find(',', from);
        parts.push_back(inner.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    while (parts.size() < 4) parts.emplace_back();
    return parts;
}

}  // namespace

uint32_t parseColorText(const std::string& text) {
    if (text.size() <= 1) return 0;
    bool closed = text.back() == ')';
    if (closed && startsWith(text, "rgba(")) {
        std::vector<std::string> p = arguments(text, 5);
        uint32_t r = uint32_t(Utils::parseInt(p[0]));
        uint32_t g = uint32_t(Utils::parseInt(p[1]));
        uint32_t b = uint32_t(Utils::parseInt(p[2]));
        // The fraction is scaled and cut off, not rounded: 0.5 gives 127.
        uint32_t a = uint32_t(int(Utils::parseFloat(p[3].c_str()) * 255));
        return (r << 24) | ((g & 255) << 16) | ((b & 255) << 8) | a;
    }
    if (closed && startsWith(text, "rgb(")) {
        std::vector<std::string> p = arguments(text, 4);
        uint32_t r = uint32_t(Utils::parseInt(p[0]));
        uint32_t g = uint32_t(Utils::parseInt(p[1]));
        uint32_t b = uint32_t(Utils::parseInt(p[2]));
        return (r << 24) | ((g & 255) << 16) | ((b & 255) << 8) | 255;
    }
    if (text[0] == '#') {
        if (text.size() < 7) return 0;
        // Multiplying by 256 makes room for the alpha byte: "#FF8000" becomes 0xFF8000FF.
        return uint32_t(Utils::parseHex(text.c_str() + 1)) * 256 + 255;
    }
    // Other text is read as a decimal number after its first character, whatever that is.
    return uint32_t(Utils::parseInt(text.c_str() + 1)) * 256 + 255;
}

}  // namespace runtime
