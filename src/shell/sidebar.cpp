/*
 * Paints the panel right of the board in two layers: draw_sidebar wipes the columns and lays down
 * fixed labels for play or for the title menu, and update_sidebar then writes the changing values
 * beside the play labels. Both go by play_as_kind and read the shared world state, so a new value
 * shows once update_sidebar runs again. Figures are overwritten in place, which is why their
 * trailing spaces matter.
 */
#include "shell/sidebar.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "elements/element_table.h"
#include "platform/memory.h"
#include "platform/attributes.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "shell/prompts.h"
#include "world/data_model.h"

namespace yeb {

namespace {

// The key labels of the two movement rows: the arrows north, south, east, west.
constexpr std::string_view move_keys = " \x18\x19\x1A\x1B ";
constexpr std::string_view shoot_keys = " Shift \x18\x19\x1A\x1B ";

void write_glyph(int column, int row, uint8_t colour, uint8_t glyph) {
    const char character = static_cast<char>(glyph);
    write_text_at(column, row, colour, std::string_view(&character, 1));
}

// A number in decimal followed by spaces that wipe a longer old value.
void write_number(int column, int row, int value, int trailing_spaces) {
    write_text_at(column, row, yellow_on_blue,
                  std::to_string(value) + std::string(trailing_spaces, ' '));
}

void draw_play_form() {
    write_glyph(62, 7, white_on_blue, element_table[kind_player].glyph);
    write_text_at(64, 7, yellow_on_blue, " Health:");
    write_glyph(62, 8, cyan_on_blue, element_table[kind_ammo].glyph);
    write_text_at(64, 8, yellow_on_blue, "   Ammo:");
    write_glyph(62, 9, brown_on_blue, element_table[kind_torch].glyph);
    write_text_at(64, 9, yellow_on_blue, "Torches:");
    write_glyph(62, 10, cyan_on_blue, element_table[kind_gem].glyph);
    write_text_at(64, 10, yellow_on_blue, "   Gems:");
    write_text_at(64, 11, yellow_on_blue, "  Score:");
    write_glyph(62, 12, white_on_blue, element_table[kind_key].glyph);
    write_text_at(64, 12, yellow_on_blue, "   Keys:");

    write_text_at(62, 14, black_on_grey, " T ");
    write_text_at(65, 14, white_on_blue, " Torch");
    // The label beside B says what pressing it would do; update_sidebar writes it.
    write_text_at(62, 15, black_on_cyan, " B ");
    write_text_at(62, 16, black_on_grey, " H ");
    write_text_at(65, 16, white_on_blue, " Help");

    write_text_at(67, 18, black_on_cyan, move_keys);
    write_text_at(72, 18, white_on_blue, " Move");
    write_text_at(61, 19, black_on_grey, shoot_keys);
    write_text_at(72, 19, white_on_blue, " Shoot");

    write_text_at(62, 21, black_on_grey, " S ");
    write_text_at(65, 21, white_on_blue, " Save game");
    write_text_at(62, 22, black_on_cyan, " P ");
    write_text_at(65, 22, white_on_blue, " Pause");
    write_text_at(62, 23, black_on_grey, " Q ");
    write_text_at(65, 23, white_on_blue, " Quit");
}

constexpr size_t world_name_width = screen_width - 69;

void draw_title_form() {
    choose_number(false, 66, 21, "Game speed:;FS", game_speed);

    write_text_at(62, 7, black_on_cyan, " W ");
    write_text_at(65, 7, yellow_on_blue, " World:");
    write_world_name_field(world_state.world_name.empty() ? std::string_view("Untitled")
                                                          : world_state.world_name.view());

    write_text_at(62, 11, black_on_grey, " P ");
    write_text_at(65, 11, white_on_blue, " Play");
    write_text_at(62, 12, black_on_cyan, " R ");
    write_text_at(65, 12, yellow_on_blue, " Restore game");
    write_text_at(62, 13, black_on_grey, " Q ");
    write_text_at(65, 13, yellow_on_blue, " Quit");

    write_text_at(62, 16, black_on_cyan, " A ");
    write_text_at(65, 16, white_on_blue, " About YEB!");
    write_text_at(62, 17, black_on_grey, " H ");
    write_text_at(65, 17, yellow_on_blue, " High Scores");
    if (editor_enabled) {
        write_text_at(62, 18, black_on_cyan, " E ");
        write_text_at(65, 18, yellow_on_blue, " Board Editor");
    }

    write_text_at(62, 21, black_on_grey, " S ");
}

void draw_torch_gauge() {
    if (world_state.torch_ticks == 0) {
        write_text_at(75, 9, brown_on_blue, "    ");
        return;
    }
    // Each 40 ticks make one level, rounded down, and the four cells stand for levels 2 to 5. At
    // 200 ticks all four take the denser shade, at 100 (level 2) just the first; below 80 none
    // does, yet the lighter shade still shows that a torch burns.
    const int level = world_state.torch_ticks * 5 / 200;
    for (int i = 2; i <= 5; ++i) {
        write_glyph(73 + i, 9, brown_on_blue, level >= i ? 0xB1 : 0xB0);
    }
}

// The free-memory figure must stay on its row: "m" at column 69 leaves room
// for nine digits and the trailing space.
constexpr int64_t largest_memory_figure = 999'999'999;

}  // namespace

void clear_sidebar_row(int row) {
    // Colour 0x11 is blue on blue, so the line character at the left edge is invisible; with the
    // 19 spaces it makes up the 20 cells of the sidebar.
    write_text_at(sidebar_column, row, 0x11, "\xB3" + std::string(19, ' '));
}

void clear_sidebar_body() {
    for (int row = 3; row <= 24; ++row) clear_sidebar_row(row);
}

void draw_sidebar() {
    clear_sidebar_body();
    for (int row = 0; row <= 2; ++row) clear_sidebar_row(row);
    write_text_at(61, 0, white_on_blue, "    - - - - -      ");
    write_text_at(62, 1, black_on_grey, "      YEB      ");
    write_text_at(61, 2, white_on_blue, "    - - - - -      ");

    if (play_as_kind == kind_player) {
        draw_play_form();
    } else if (play_as_kind == kind_monitor) {
        draw_title_form();
    }
}

void update_sidebar() {
    if (play_as_kind != kind_player) return;

    if (board.settings.time_limit > 0) {
        write_text_at(64, 6, yellow_on_blue, "   Time:");
        write_number(72, 6, board.settings.time_limit - world_state.board_time, 1);
    } else {
        clear_sidebar_row(6);
    }

    // This corrects the stored health, not just the figure shown, so code running after an update
    // finds 0 rather than a negative value.
    if (world_state.health < 0) world_state.health = 0;

    write_number(72, 7, world_state.health, 1);
    write_number(72, 8, world_state.ammo, 2);
    write_number(72, 9, world_state.torches, 1);
    write_number(72, 10, world_state.gems, 1);
    write_number(72, 11, world_state.score, 1);

    // Must follow the torch count: a three-digit count fills columns 72 to 74 and its trailing
    // space falls on 75, the gauge's first cell.
    draw_torch_gauge();

    // Key k sits at column 71 + k in colour 0x18 + k, a bright foreground on blue: key 1 at column
    // 72 in 0x19, key 7 at column 78 in 0x1F.
    for (int k = 1; k <= 7; ++k) {
        if (world_state.keys[k]) {
            write_glyph(71 + k, 12, static_cast<uint8_t>(0x18 + k), element_table[kind_key].glyph);
        } else {
            write_text_at(71 + k, 12, white_on_blue, " ");
        }
    }

    // Both labels have nine characters, so either one covers the other completely.
    write_text_at(65, 15, white_on_blue, sound_enabled ? " Be quiet" : " Be noisy");

    if (debug_mode) {
        const int64_t free_bytes =
            std::clamp<int64_t>(platform::free_memory_bytes(), 0, largest_memory_figure);
        std::string figure = "m";
        figure += std::to_string(free_bytes);
        figure += ' ';
        write_text_at(69, 4, yellow_on_blue, figure);
    }
}

// Eight spaces go over the old figure first, because update_sidebar wipes just one cell past the
// new one: 100 falling to 5 would otherwise read "5 0".
void update_sidebar_after_health_drop() {
    if (play_as_kind == kind_player) write_text_at(72, 7, yellow_on_blue, "        ");
    update_sidebar();
}

std::string fit_field(std::string_view text, size_t width) {
    if (text.size() <= width) return std::string(text);
    // Without this, width - 1 would wrap round to the largest size_t and the whole text would come
    // back with a mark added.
    if (width == 0) return "";
    // With width 11, a 12-character name keeps its first 10 characters and gets the mark as the
    // eleventh.
    return std::string(text.substr(0, width - 1)) + '\xAF';
}

// A short name is not padded, so the cells after it keep what they showed; draw_title_form runs on
// a freshly cleared row.
void write_world_name_field(std::string_view name) {
    write_text_at(69, 8, white_on_blue, fit_field(name, world_name_width));
}

}  // namespace yeb
