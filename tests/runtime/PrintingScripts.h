#pragma once
// Scripts that print, for tests that count what ran.

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/ScriptBuilder.h"

namespace quibly_test {

inline runtime::Block* printing(const char* text) { return blk("blockControlPrint", {lit(text)}); }

// "on start", then forever print the text.
inline runtime::Block* foreverPrinting(const char* text) {
    return stack({blk("registerFlagTrigger"), withBody(blk("blockControlForever"), {printing(text)})});
}

inline int count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

}  // namespace quibly_test
