#include "platform/screen.h"

#include <algorithm>

#include "platform/backend.h"

namespace yeb {

Screen screen;
bool monochrome = false;
int16_t screen_columns = 80;

namespace {

void touch() { ++screen.generation; }

// The cells first .. last - 1 of a run of count cells from offset start that
// lie inside the grid.
void clip_to_grid(int start, int count, int& first, int& last) {
    first = std::max(0, -start);
    last = std::min(count, screen_width * screen_height - start);
}

}  // namespace

void write_text_at(int x, int y, uint8_t colour, std::string_view text) {
    if (text.size() > 80) text = text.substr(0, 80);
    if (text.empty()) return;
    // Texts that run past the last row are lost rather than written outside
    // the grid.
    const int start = y * screen_width + x;
    int first = 0;
    int last = 0;
    clip_to_grid(start, static_cast<int>(text.size()), first, last);
    for (int i = first; i < last; ++i) {
        screen.cells[start + i] = ScreenCell{static_cast<uint8_t>(text[i]), colour};
    }
    touch();
}

void copy_screen_cells(int x, int y, int count, uint8_t* buffer, bool to_screen) {
    const int start = y * screen_columns + x;
    int first = 0;
    int last = 0;
    clip_to_grid(start, count, first, last);
    if (to_screen) {
        for (int i = first; i < last; ++i) {
            screen.cells[start + i] = ScreenCell{buffer[2 * i], buffer[2 * i + 1]};
        }
        touch();
    } else {
        for (int i = first; i < last; ++i) {
            buffer[2 * i] = screen.cells[start + i].character;
            buffer[2 * i + 1] = screen.cells[start + i].attribute;
        }
    }
}

void init_screen() {
    screen.border_colour = 0;
    screen_columns = 80;
    monochrome = false;
    screen.cursor_visible = true;
    touch();
}

void set_text_background(uint8_t background) {
    screen.text_attribute =
        static_cast<uint8_t>((screen.text_attribute & 0x8F) | ((background & 7) << 4));
}

void set_text_attribute(uint8_t attribute) { screen.text_attribute = attribute; }

void clear_screen() {
    for (ScreenCell& cell : screen.cells) cell = ScreenCell{' ', screen.text_attribute};
    touch();
}

void set_video_mode(int16_t columns, uint8_t background) {
    set_text_background(background);
    screen_columns = columns;
    // Setting the mode resets the attribute to light grey on black; the
    // background is put back before the screen is cleared.
    screen.text_attribute = 0x07;
    set_text_background(background);
    clear_screen();
    set_border_colour(background);
}

void restore_video_mode() {
    if (platform::has_backend()) platform::backend().shutting_down();
    set_text_background(0);
    screen_columns = 80;
    screen.text_attribute = 0x07;
    set_border_colour(0);
    clear_screen();
}

void show_cursor() {
    screen.cursor_visible = true;
    touch();
}

void hide_cursor() {
    screen.cursor_visible = false;
    touch();
}

void set_border_colour(int16_t colour) {
    screen.border_colour = static_cast<uint8_t>(colour & 0xFF);
    touch();
}

}  // namespace yeb
