#pragma once
// Static helpers of the runtime: values and text, the clock. (File, folder
// and archive helpers join this class in their own section below.)

#include <list>
#include <string>
#include <vector>

namespace runtime {

class BlockValue;

class Utils {
public:
    // ---- values and text ----

    // Normalises a literal: "true"/"false" become the shared booleans, text
    // that is exactly the text form of a number becomes that number ("10",
    // "-5", "0.5", "nan", "inf"), anything else is returned as it is.
    static BlockValue* valueToNative(BlockValue* value);
    static double coerceToNumber(BlockValue* value);

    // The comparison of the "<", "=" and ">" operators: as numbers when
    // either side is not a string, else byte by byte. COMPARE_UNORDERED
    // when a number is NaN (neither less, equal nor greater).
    enum Comparison { COMPARE_LESS = -1, COMPARE_EQUAL = 0, COMPARE_GREATER = 1, COMPARE_UNORDERED = 2 };
    static Comparison compare(BlockValue* a, BlockValue* b);

    // Leading decimal integer (white space and one sign allowed); 0 when none.
    // Values beyond 32 bits are clamped.
    static int parseInt(const char* text);
    static int parseInt(const std::string& text) { return parseInt(text.c_str()); }
    // Longest leading decimal floating-point number (also "inf", "nan");
    // 0 when none. With `end`, receives the first character not read.
    static double parseFloat(const char* text, const char** end = nullptr);
    // Six hexadecimal digits as 0xRRGGBB; other characters count as 0.
    static int parseHex(const char* text);

    // "%d" into a static buffer, overwritten by the next call.
    static const char* getInt(int i);

    static void join(const std::vector<std::string>& items, const std::string& separator, std::string& out);
    static void join(const std::list<std::string>& items, const std::string& separator, std::string& out);
    // Every piece between occurrences of the delimiter, empty ones included;
    // an empty delimiter gives the whole text as one piece.
    static void split(const std::string& text, std::vector<std::string>& out, const std::string& delimiter);
    static void split(const std::string& text, std::list<std::string>& out, const std::string& delimiter);

    // Font family names of projects to the font files we ship.
    static std::string mapFont(const std::string& name);

    // ---- project text ----

    // A document text whose first byte is not "{" or "[" is enciphered: it is
    // replaced, in place, by the host's decryption with the project key.
    // Plain JSON is left as it is; no white space is skipped.
    static void decryptJson(std::string& text);

    // ---- clock ----

    // Milliseconds on the engine clock (virtual in tests and headless runs).
    // Every wait, timer and time budget of the runtime reads this.
    static double now();
};

}  // namespace runtime
