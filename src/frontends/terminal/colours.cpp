/*
 * Turns a text-mode attribute byte into the terminal escape sequence that sets its two colours.
 * The attribute picks two entries of text_palette, and the colour depth decides whether they are
 * written as exact RGB values or replaced by the nearest entry of the 256-colour or 16-colour
 * palette. Nearness is the squared distance in RGB, with ties going to the candidate tried first.
 */
#include "frontends/terminal/colours.h"

#include <cstdlib>
#include <limits>

namespace yeb::platform {

// Bit 0 of an index is blue and bit 2 red, the reverse of the ANSI order, so these numbers cannot
// be sent as ANSI colours directly: blue is 1 here and 4 there.
const std::array<Rgb, 16> text_palette = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

namespace {

// The ANSI colours as the classic VGA text palette shows them. Terminals
// theme these freely; the values only serve to find the nearest one, and
// they keep brown on yellow (number 3), where terminals put their dark yellow.
constexpr std::array<Rgb, 16> ansi_reference = {{
    {0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA}, {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};

constexpr std::array<int, 6> cube_levels = {0, 95, 135, 175, 215, 255};

int distance_squared(Rgb a, int red, int green, int blue) {
    const int dr = a.red - red;
    const int dg = a.green - green;
    const int db = a.blue - blue;
    return dr * dr + dg * dg + db * db;
}

// Level 170 (0xAA) is 35 from 135 and 5 from 175, giving index 3. A level midway between two, such
// as 115, takes the lower.
int nearest_cube_index(int level) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(cube_levels[i] - level) < std::abs(cube_levels[best] - level)) best = i;
    }
    return best;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Goes through to_string because appending a uint8_t directly would add a character, not its
// decimal digits.
void append_number(std::string& out, int number) { out += std::to_string(number); }

void append_rgb(std::string& out, Rgb colour) {
    append_number(out, colour.red);
    out += ';';
    append_number(out, colour.green);
    out += ';';
    append_number(out, colour.blue);
}

}  // namespace

// The exact colorterm values win over term, which is only searched for a part, so that names such
// as xterm-256color match.
ColourDepth choose_colour_depth(std::string_view colorterm, std::string_view term) {
    if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::truecolor;
    if (contains(term, "256color") || contains(term, "256colour")) return ColourDepth::palette_256;
    return ColourDepth::ansi_16;
}

uint8_t nearest_palette_256(Rgb colour) {
    // The cube: each channel to its nearest level.
    const int r = nearest_cube_index(colour.red);
    const int g = nearest_cube_index(colour.green);
    const int b = nearest_cube_index(colour.blue);
    // The distance is a sum over channels, so the nearest level in each gives the nearest cube
    // colour. Brown (170, 85, 0) has indices 3, 1, 0 and becomes 16 + 108 + 6 = 130.
    int best_index = 16 + 36 * r + 6 * g + b;
    int best_distance = distance_squared(colour, cube_levels[r], cube_levels[g], cube_levels[b]);
    // The grey ramp 232..255: 8, 18, ..., 238.
    for (int step = 0; step < 24; ++step) {
        const int level = 8 + 10 * step;
        const int distance = distance_squared(colour, level, level, level);
        // Light grey (170, 170, 170) is 75 from its cube colour but 12 from grey level 168, so it
        // becomes 248. Black matches the cube exactly and stays 16.
        if (distance < best_distance) {
            best_distance = distance;
            best_index = 232 + step;
        }
    }
    return static_cast<uint8_t>(best_index);
}

// Each text_palette colour also occurs in ansi_reference, so for those the distance reaches 0 and
// this amounts to a renumbering: brown goes from 6 to 3.
uint8_t nearest_ansi_16(Rgb colour) {
    int best_index = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (int i = 0; i < 16; ++i) {
        const Rgb& reference = ansi_reference[i];
        const int distance =
            distance_squared(colour, reference.red, reference.green, reference.blue);
        if (distance < best_distance) {
            best_distance = distance;
            best_index = i;
        }
    }
    return static_cast<uint8_t>(best_index);
}

void append_attribute_colours(std::string& out, ColourDepth depth, uint8_t attribute) {
    const Rgb foreground = text_palette[attribute & 0x0F];
    // Only three bits select the background, so bit 7 of the attribute has no effect here.
    // Attribute 0x1E is yellow on blue, which at 16 colours appends ESC[93;44m.
    const Rgb background = text_palette[(attribute >> 4) & 0x07];
    out += "\x1b[";
    switch (depth) {
        case ColourDepth::truecolor:
            out += "38;2;";
            append_rgb(out, foreground);
            out += ";48;2;";
            append_rgb(out, background);
            break;
        case ColourDepth::palette_256:
            out += "38;5;";
            append_number(out, nearest_palette_256(foreground));
            out += ";48;5;";
            append_number(out, nearest_palette_256(background));
            break;
        case ColourDepth::ansi_16: {
            const int ansi_foreground = nearest_ansi_16(foreground);
            const int ansi_background = nearest_ansi_16(background);
            // Bright foregrounds through the 90..97 forms, so that no bold
            // face is switched on; backgrounds here are never bright.
            append_number(out,
                          ansi_foreground < 8 ? 30 + ansi_foreground : 90 + ansi_foreground - 8);
            out += ';';
            append_number(out,
                          ansi_background < 8 ? 40 + ansi_background : 100 + ansi_background - 8);
            break;
        }
    }
    out += 'm';
}

}  // namespace yeb::platform
