// Colours of the text screen in a terminal: the 16-colour palette of the text
// attributes, and the escape sequences that select them in the three colour
// depths terminals offer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace yeb::platform {

enum class ColourDepth {
    ansi_16,      // the eight ANSI colours and their bright forms
    palette_256,  // the xterm 256-colour palette
    truecolor,    // 24-bit colour
};

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The palette of the attribute colours 0..15.
extern const std::array<Rgb, 16> text_palette;

// The depth the terminal offers, from the values of COLORTERM and TERM (empty
// when unset).
ColourDepth choose_colour_depth(std::string_view colorterm, std::string_view term);

// The nearest entry of the xterm 256-colour palette, among the colour cube and
// the grey ramp (16..255), whose colours do not depend on the terminal's theme.
uint8_t nearest_palette_256(Rgb colour);
// The nearest of the 16 ANSI colours (0..7 normal, 8..15 bright), in ANSI
// numbering: red 1, green 2, blue 4.
uint8_t nearest_ansi_16(Rgb colour);

// Appends the select-graphic-rendition sequence that sets both colours of an
// attribute: foreground bits 0..3, background bits 4..6 (bit 7, blink, is the
// caller's business).
void append_attribute_colours(std::string& out, ColourDepth depth, uint8_t attribute);

}  // namespace yeb::platform
