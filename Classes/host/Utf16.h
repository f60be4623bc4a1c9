#pragma once
// UTF-8 <-> UTF-16 for texts that cross to Java. JNI's own "UTF" functions
// speak modified UTF-8 (a NUL as two bytes, characters beyond the BMP as two
// 3-byte surrogates), which is not UTF-8: a 4-byte character such as an emoji
// would be refused or mangled, so texts cross as UTF-16 instead.

#include <cstddef>
#include <string>

namespace host {

// Malformed input (stray, overlong or truncated sequences, encoded
// surrogates, values past U+10FFFF) becomes U+FFFD, one per bad byte.
std::u16string utf8ToUtf16(const std::string& text);
// A surrogate without its partner becomes U+FFFD.
std::string utf16ToUtf8(const char16_t* text, std::size_t length);
inline std::string utf16ToUtf8(const std::u16string& text) { return utf16ToUtf8(text.data(), text.size()); }

}  // namespace host
