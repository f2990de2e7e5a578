/*
 * Checks how a text attribute becomes terminal colours: a colour depth is picked from COLORTERM
 * and TERM, the sixteen text colours are matched to the terminal's palettes, and an attribute is
 * written as an escape sequence. The palette numbers expected from the matching tests come back
 * inside the sequences of the last test, so a changed match shows up in both.
 */
#include "frontends/terminal/colours.h"

#include <gtest/gtest.h>

namespace yeb::platform {
namespace {

TEST(ColourDepthTest, ChosenFromTheEnvironment) {
    struct Case {
        const char* colorterm;
        const char* term;
        ColourDepth depth;
    };
    const Case cases[] = {
        {"truecolor", "xterm", ColourDepth::truecolor},
        {"24bit", "", ColourDepth::truecolor},
        {"truecolor", "linux", ColourDepth::truecolor},
        {"", "xterm-256color", ColourDepth::palette_256},
        {"yes", "screen-256color", ColourDepth::palette_256},
        {"", "xterm", ColourDepth::ansi_16},
        {"", "linux", ColourDepth::ansi_16},
        {"", "", ColourDepth::ansi_16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_colour_depth(c.colorterm, c.term), c.depth)
            << "COLORTERM=" << c.colorterm << " TERM=" << c.term;
    }
}

// Going from the text palette to ANSI swaps bits 0 and 2 (blue and red) and keeps green and
// brightness: cyan, 3, becomes 6, and 11 becomes 14.
TEST(ColourMatchTest, PaletteMapsToTheNearestAnsiColours) {
    // ANSI numbers red 1, green 2, blue 4; brown is ANSI's dark yellow.
    const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(nearest_ansi_16(text_palette[colour]), expected[colour]) << "colour " << colour;
    }
}

// A cube entry is 16 + 36 * red + 6 * green + blue in levels 0 to 5: brown (AA, 55, 00) has levels
// 3, 1, 0 and so is 130.
TEST(ColourMatchTest, PaletteMapsToTheNearest256Colours) {
    // Cube levels 0, 95, 135, 175, 215, 255 (AA goes to 175, 55 to 95); the
    // two greys are nearer to the grey ramp (168 and 88) than to the cube.
    const uint8_t expected[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                                  240, 63, 83, 87, 203, 207, 227, 231};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(nearest_palette_256(text_palette[colour]), expected[colour])
            << "colour " << colour;
    }
}

TEST(ColourSequenceTest, AttributeColoursInEachDepth) {
    struct Case {
        ColourDepth depth;
        uint8_t attribute;
        const char* sequence;
    };
    // 0x1E is foreground 14 on background 1. In ANSI these are 11 and 4, sent as 90 + 3 and 40 +
    // 4.
    const Case cases[] = {
        {ColourDepth::truecolor, 0x1E, "\x1b[38;2;255;255;85;48;2;0;0;170m"},
        {ColourDepth::palette_256, 0x1E, "\x1b[38;5;227;48;5;19m"},
        {ColourDepth::ansi_16, 0x1E, "\x1b[93;44m"},
        // Blink (bit 7) is not a colour; the background is bits 4..6.
        {ColourDepth::truecolor, 0xF4, "\x1b[38;2;170;0;0;48;2;170;170;170m"},
        {ColourDepth::ansi_16, 0xF4, "\x1b[31;47m"},
        {ColourDepth::ansi_16, 0x68, "\x1b[90;43m"},
        {ColourDepth::palette_256, 0x07, "\x1b[38;5;248;48;5;16m"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_attribute_colours(out, c.depth, c.attribute);
        EXPECT_EQ(out, c.sequence) << "attribute " << int(c.attribute);
    }
}

}  // namespace
}  // namespace yeb::platform
