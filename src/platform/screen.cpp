#include "platform/screen.h"

#include "platform/backend.h"

namespace yeb {

Screen screen;
bool monochrome = false;
int16_t screen_columns = 80;

namespace {

void touch() { ++screen.generation; }

}  // namespace

void write_text_at(int x, int y, uint8_t colour, std::string_view text) {
    if (text.size() > 80) text = text.substr(0, 80);
    if (text.empty()) return;
    int offset = y * screen_width + x;
    for (char c : text) {
        // Texts that run past the last row are lost rather than written
        // outside the grid.
        if (offset >= 0 && offset < screen_width * screen_height) {
            screen.cells[offset] = ScreenCell{static_cast<uint8_t>(c), colour};
        }
        ++offset;
    }
    touch();
}

void copy_screen_cells(int x, int y, int count, uint8_t* buffer, bool to_screen) {
    int offset = y * screen_columns + x;
    for (int i = 0; i < count; ++i, ++offset) {
        if (offset < 0 || offset >= screen_width * screen_height) continue;
        ScreenCell& cell = screen.cells[offset];
        if (to_screen) {
            cell.character = buffer[2 * i];
            cell.attribute = buffer[2 * i + 1];
        } else {
            buffer[2 * i] = cell.character;
            buffer[2 * i + 1] = cell.attribute;
        }
    }
    if (to_screen) touch();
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
