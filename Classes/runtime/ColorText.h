#pragma once
// Colour text as the project writes it ("#RRGGBB", "rgb(r, g, b)",
// "rgba(r, g, b, a)") to a 0xRRGGBBAA word.

#include <cstdint>
#include <string>

namespace runtime {

uint32_t parseColorText(const std::string& text);

}  // namespace runtime
