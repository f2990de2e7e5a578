// The 80 x 25 text screen: one grid of (character, attribute) cells that every
// frontend renders, and the operations the rest of the program draws with.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace yeb {

constexpr int screen_width = 80;
constexpr int screen_height = 25;

struct ScreenCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
    bool operator==(const ScreenCell&) const = default;
};

struct Screen {
    std::array<ScreenCell, screen_width * screen_height> cells{};
    bool cursor_visible = true;
    uint8_t border_colour = 0;
    // The attribute of the run-time's clear-screen operation.
    uint8_t text_attribute = 0x07;
    // Counts every change, so a frontend can tell whether to present again.
    uint64_t generation = 0;

    ScreenCell& at(int x, int y) { return cells[y * screen_width + x]; }
    const ScreenCell& at(int x, int y) const { return cells[y * screen_width + x]; }
};

// The one screen. Frontends read it; only the operations below write it.
extern Screen screen;

extern bool monochrome;
extern int16_t screen_columns;

// Writes text from column x of row y in one attribute. The text is cut to 80
// characters; past column 79 it carries on at column 0 of the next row; every
// byte is a glyph (nothing is interpreted). Cells past the last row are
// dropped.
void write_text_at(int x, int y, uint8_t colour, std::string_view text);

// Writes one cell: what write_text_at does with a one-character text, without
// the general writer's cost. Board drawing writes every tile through it.
inline void put_cell(int x, int y, ScreenCell cell) {
    const int offset = y * screen_width + x;
    if (static_cast<unsigned>(offset) < screen_width * screen_height) {
        screen.cells[static_cast<size_t>(offset)] = cell;
    }
    ++screen.generation;
}
inline void put_cell(int x, int y, uint8_t character, uint8_t colour) {
    put_cell(x, y, ScreenCell{character, colour});
}

// Copies count cells starting at (x, y) to the buffer (to_screen false) or
// back from it (to_screen true). The buffer holds character, attribute,
// character, ... exactly as the screen does; 2 * count bytes.
void copy_screen_cells(int x, int y, int count, uint8_t* buffer, bool to_screen);

void init_screen();
void set_video_mode(int16_t columns, uint8_t background);
void restore_video_mode();
void show_cursor();
void hide_cursor();
void set_border_colour(int16_t colour);

// The run-time's clear-screen: every cell a blank in the current text attribute.
void clear_screen();
// Sets the current text attribute's background (bits 4..6).
void set_text_background(uint8_t background);
// The whole text attribute (to restore the one found at start-up).
void set_text_attribute(uint8_t attribute);

}  // namespace yeb
