// The 16 colours of the colour text screen and how an attribute byte picks
// them: foreground in bits 0..3, background in bits 4..6, blink in bit 7.
#pragma once

#include <array>
#include <cstdint>

namespace yeb::platform {

// 0xRRGGBB, in attribute order: black, blue, green, cyan, red, magenta,
// brown, light grey, then their bright forms (dark grey .. white).
constexpr std::array<uint32_t, 16> text_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int foreground_of(uint8_t attribute) {
    return attribute & 0x0F;
}
constexpr int background_of(uint8_t attribute) {
    return (attribute >> 4) & 0x07;
}
constexpr bool blinks(uint8_t attribute) {
    return (attribute & 0x80) != 0;
}

// A palette colour as an opaque ARGB8888 pixel.
constexpr uint32_t palette_pixel(int colour) {
    return 0xFF000000u | text_palette[colour & 0x0F];
}

// Blinking characters show for half of each cycle, about 1.9 cycles a
// second: the phase flips every 263 ms.
constexpr int blink_half_period_ms = 263;

}  // namespace yeb::platform
