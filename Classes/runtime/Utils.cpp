#include "runtime/Utils.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>

#include "engine/Clock.h"
#include "runtime/BlockValue.h"

namespace runtime {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Texts that are exactly the text form of a number begin with one of these.
bool mayBeNumberText(std::string_view text) {
    if (text.empty()) return false;
    char c = text[0];
    return isDigit(c) || c == '-' || c == 'n' || c == 'i';
}

// A whole number of up to nine digits exactly as "%d" writes it: no sign
// but a "-" before a digit other than a lone 0, no leading zero.
bool readShortIntegerText(std::string_view text, int& value) {
    bool negative = !text.empty() && text[0] == '-';
    std::size_t at = negative ? 1 : 0;
    std::size_t digits = text.size() - at;
    if (digits == 0 || digits > 9) return false;
    if (text[at] == '0' && (digits > 1 || negative)) return false;  // "007", "-0"
    int n = 0;
    for (; at < text.size(); ++at) {
        if (!isDigit(text[at])) return false;
        n = n * 10 + (text[at] - '0');
    }
    value = negative ? -n : n;
    return true;
}

bool isIntegerText(int i, const std::string& text) {
    char buf[BlockValue::INT_TEXT_SIZE];
    int len = BlockValue::formatInt(i, buf);
    return text.size() == static_cast<std::size_t>(len) && std::memcmp(buf, text.data(), text.size()) == 0;
}

bool isDoubleText(double d, const std::string& text) {
    char buf[BlockValue::DOUBLE_TEXT_SIZE];
    int len = BlockValue::formatDouble(d, buf);
    return text.size() == static_cast<std::size_t>(len) && std::memcmp(buf, text.data(), text.size()) == 0;
}

}  // namespace

// ---- values and text ----

BlockValue* Utils::valueToNative(BlockValue* value) {
    if (!value) return value;
    switch (value->getType()) {
        case BlockValue::TYPE_STRING:
            break;
        case BlockValue::TYPE_BOOLEAN:
            return BlockValue::createBoolean(value->getBoolean());
        default:
            return value;
    }
    // A view first: a long joined text is not copied out to be looked at.
    std::string_view view = value->peekText();
    if (view == "true") return BlockValue::getTrue();
    if (view == "false") return BlockValue::getFalse();
    // Only a text that some number prints as exactly becomes that number;
    // the candidates are tried on their text before any value is made.
    if (!mayBeNumberText(view)) return value;
    int whole;
    if (readShortIntegerText(view, whole)) return BlockValue::createInteger(whole);  // the usual case, read once
    const std::string& text = value->getText();
    double d = value->getDouble();
    int i = value->getInteger();
    if (d == static_cast<double>(i)) {
        if (isIntegerText(i, text)) return BlockValue::createInteger(i);
    } else if (isDoubleText(d, text)) {
        return BlockValue::createDouble(d);
    }
    if (isIntegerText(i, text)) return BlockValue::createInteger(i);
    return value;
}

double Utils::coerceToNumber(BlockValue* value) { return value ? value->getDouble() : 0; }

Utils::Comparison Utils::compare(BlockValue* a, BlockValue* b) {
    if (a && b && a->isString() && b->isString()) {
        int c = a->getText().compare(b->getText());  // unsigned bytes
        return c < 0 ? COMPARE_LESS : c > 0 ? COMPARE_GREATER : COMPARE_EQUAL;
    }
    double x = coerceToNumber(a), y = coerceToNumber(b);
    if (x < y) return COMPARE_LESS;
    if (x > y) return COMPARE_GREATER;
    if (x == y) return COMPARE_EQUAL;
    return COMPARE_UNORDERED;
}

int Utils::parseInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (isSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long n = 0;
    for (; isDigit(*p); ++p) {
        n = n * 10 + (*p - '0');
        if (n > 1LL + INT_MAX) n = 1LL + INT_MAX;  // saturate; clamped below
    }
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

double Utils::parseFloat(const char* text, const char** end) {
    if (end) *end = text;
    if (!text) return 0;
    const char* p = text;
    while (isSpace(*p)) ++p;
    const char* start = p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';

    double special = 0;
    bool isSpecial = false;
    // Only a text starting with i or n (either case) can be one of the words.
    char initial = static_cast<char>(*p | 0x20);
    bool word = initial == 'i' || initial == 'n';
    if (word && strncasecmp(p, "inf", 3) == 0) {
        p += 3;
        if (strncasecmp(p, "inity", 5) == 0) p += 5;
        special = HUGE_VAL;
        isSpecial = true;
    } else if (word && strncasecmp(p, "nan", 3) == 0) {
        p += 3;
        if (*p == '(') {
            const char* q = p + 1;
            while (isDigit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_') ++q;
            if (*q == ')') p = q + 1;
        }
        special = NAN;
        isSpecial = true;
    }
    if (isSpecial) {
        if (end) *end = p;
        return negative ? -special : special;
    }

    // Decimal only: the extent is found here so that hexadecimal forms the C
    // library would also accept are not read.
    int digits = 0;
    // The digits as one integer while it stays exact in a double, and the
    // power of ten it is to be scaled by.
    constexpr uint64_t EXACT_LIMIT = uint64_t{1} << 53;
    uint64_t significand = 0;
    bool exact = true;
    int scale = 0;
    auto addDigit = [&](char c) {
        if (!exact) return;
        uint64_t next = significand * 10 + static_cast<uint64_t>(c - '0');
        if (significand > EXACT_LIMIT / 10 || next > EXACT_LIMIT) {
            exact = false;
        } else {
            significand = next;
        }
    };
    while (isDigit(*p)) {
        addDigit(*p);
        ++p, ++digits;
    }
    if (digits > 0 && *p != '.' && *p != 'e' && *p != 'E' && exact) {
        // A whole number exact in a double: no need for the C library.
        if (end) *end = p;
        double d = static_cast<double>(significand);
        return negative ? -d : d;
    }
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) {
            addDigit(*p);
            --scale;
            ++p, ++digits;
        }
    }
    if (digits == 0) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negativeExponent = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        if (isDigit(*q)) {
            int exponent = 0;
            while (isDigit(*q)) {
                if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
                ++q;
            }
            scale += negativeExponent ? -exponent : exponent;
            p = q;
        }
    }
    if (end) *end = p;
    // Both the integer and the power of ten are exact doubles, so one
    // division or multiplication rounds once, to the same nearest double
    // the C library finds.
    constexpr double POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exact && scale >= -22 && scale <= 22) {
        double d = static_cast<double>(significand);
        d = scale < 0 ? d / POWERS[-scale] : d * POWERS[scale];
        return negative ? -d : d;
    }
    std::size_t length = static_cast<std::size_t>(p - start);
    char small[64];
    std::string large;
    const char* number = small;
    if (length < sizeof small) {
        std::memcpy(small, start, length);
        small[length] = '\0';
    } else {
        large.assign(start, length);
        number = large.c_str();
    }
    return std::strtod(number, nullptr);
}

int Utils::parseHex(const char* text) {
    if (!text) return 0;
    int value = 0;
    for (int i = 0; i < 6; ++i) {
        char c = text[i];
        if (!c) return 0;  // shorter than six characters
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        value = (value << 4) | digit;
    }
    return value;
}

const char* Utils::getInt(int i) {
    static char buffer[BlockValue::INT_TEXT_SIZE];
    BlockValue::formatInt(i, buffer);
    return buffer;
}

namespace {

template <class Sequence>
void joinInto(const Sequence& items, const std::string& separator, std::string& out) {
    out.clear();
    bool first = true;
    for (const std::string& item : items) {
        if (!first) out += separator;
        out += item;
        first = false;
    }
}

template <class Sequence>
void splitInto(const std::string& text, Sequence& out, const std::string& delimiter) {
    out.clear();
    if (delimiter.empty()) {
        out.push_back(text);
        return;
    }
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(delimiter, from);
        if (at == std::string::npos) break;
        out.push_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
    out.push_back(text.substr(from));
}

}  // namespace

void Utils::join(const std::vector<std::string>& items, const std::string& separator, std::string& out) {
    joinInto(items, separator, out);
}

void Utils::join(const std::list<std::string>& items, const std::string& separator, std::string& out) {
    joinInto(items, separator, out);
}

void Utils::split(const std::string& text, std::vector<std::string>& out, const std::string& delimiter) {
    splitInto(text, out, delimiter);
}

void Utils::split(const std::string& text, std::list<std::string>& out, const std::string& delimiter) {
    splitInto(text, out, delimiter);
}

std::string Utils::mapFont(const std::string& name) {
    if (name == "HammersmithOne") return "hammersmith.ttf";
    if (name == "Happy Sans") return "happysans.ttf";
    if (name == "Exo") return "exo-bold.ttf";
    return name;
}

// ---- clock ----

double Utils::now() { return engine::nowMs(); }

}  // namespace runtime
