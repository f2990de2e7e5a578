// Code page 437: the glyph of every character byte as a Unicode code point.
// One table serves the terminal frontend, the screen dumps and the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace yeb {

extern const std::array<char32_t, 256> cp437_to_unicode;

// The UTF-8 form of the glyph of a character byte.
std::string cp437_glyph_utf8(uint8_t character);
void append_utf8(std::string& out, char32_t code_point);

}  // namespace yeb
