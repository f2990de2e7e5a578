/*
 * Turns the cell grid into text row by row, once as bare glyphs and once with colour escapes
 * between them. Both walk the cells in row-major order and share one glyph conversion, so their
 * visible text is the same.
 */
#include "picture/text_picture.h"

#include "frontends/pc/palette.h"
#include "platform/cp437.h"

namespace yeb::platform {

namespace {

std::string glyph(uint8_t character) {
    return character == 0 ? std::string(" ") : cp437_glyph_utf8(character);
}

// The ANSI colour number (red 1, green 2, blue 4) of a text colour 0..7.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Starts with 0 so that a blink from the cell before does not carry over. 0x9E (blinking,
// foreground 14, background 1) gives 5, 90 + 3 and 40 + 4: "0;5;93;44".
std::string colour_sequence(uint8_t attribute) {
    const int foreground = foreground_of(attribute);
    std::string sequence = "\x1b[0;";
    if (blinks(attribute)) sequence += "5;";
    sequence += std::to_string((foreground >= 8 ? 90 : 30) + ansi_colour[foreground & 7]);
    sequence += ';';
    sequence += std::to_string(40 + ansi_colour[background_of(attribute)]);
    sequence += 'm';
    return sequence;
}

}  // namespace

std::string screen_text(const ScreenCells& cells) {
    std::string text;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) text += glyph(cells[y * screen_width + x].character);
        text += '\n';
    }
    return text;
}

std::string screen_ansi_text(const ScreenCells& cells) {
    std::string text;
    for (int y = 0; y < screen_height; ++y) {
        // No attribute byte equals -1, so each row's first cell writes its colours again after the
        // reset that ended the row above.
        int attribute = -1;
        for (int x = 0; x < screen_width; ++x) {
            const ScreenCell cell = cells[y * screen_width + x];
            if (cell.attribute != attribute) {
                text += colour_sequence(cell.attribute);
                attribute = cell.attribute;
            }
            text += glyph(cell.character);
        }
        text += "\x1b[0m\n";
    }
    return text;
}

}  // namespace yeb::platform
