// The window's code-page-437 font: 256 glyphs of 8 x 14 pixels, the cell of
// the 350-line text screen.
#pragma once

#include <array>
#include <cstdint>

namespace yeb::platform {

constexpr int glyph_width = 8;
constexpr int glyph_height = 14;

// One byte per pixel row, top row first; bit 7 is the leftmost pixel.
using Glyph8x14 = std::array<uint8_t, glyph_height>;

extern const std::array<Glyph8x14, 256> font_8x14;

}  // namespace yeb::platform
