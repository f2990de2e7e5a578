/*
 * Brings the program from launch to the main menu and back out. start_program initialises the
 * platform modules, then settles the start world in rising priority: built-in default,
 * configuration file, command line. It sets up the screen, shuffles the cell order and creates an
 * empty world before main_menu takes over; when that returns, it releases the buffer and restores
 * the display. The helpers pass their results through globals, so their order matters.
 */
#include "shell/startup.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "shell/main_menu.h"
#include "text/text_files.h"
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {

std::array<WorldTableRow, world_table_capacity> world_table;
int world_table_count = 0;

const char* const default_start_world_name = "DEMO";
const char* const configuration_file_name = "yeb.cfg";

namespace {

struct ShippedWorld {
    const char* file_name;
    const char* title;
};

// The worlds that come with the program, by file base name, in the order the
// world chooser lists them.
constexpr ShippedWorld shipped_worlds[] = {
#include "shell/world_table_rows.inc"
};
// fill_world_table stores one row per entry without checking the index, so the list must fit here.
static_assert(std::size(shipped_worlds) <= world_table_capacity);

std::string display_line(const ShippedWorld& shipped) {
    std::string line = shipped.file_name;
    // DEMO gets seven spaces before its title; a name of 11 characters or more is left as it is
    // and the title follows directly.
    if (line.size() < 11) line.resize(11, ' ');
    return line + shipped.title;
}

std::string cut(std::string_view text, size_t length) {
    return std::string(text.substr(0, std::min(text.size(), length)));
}

}  // namespace

void fill_world_table() {
    world_table_count = 0;
    for (const ShippedWorld& shipped : shipped_worlds) {
        WorldTableRow& row = world_table[world_table_count++];
        row.file_name = shipped.file_name;
        row.display_line = display_line(shipped);
    }
}

void read_config() {
    platform::File file;
    std::string line;
    if (platform::open_for_reading(configuration_file_name, file)) {
        if (platform::read_text_line(file, line)) {
            // The cut comes before the star is removed, so a starred line leaves at most 49
            // characters for the name.
            line = cut(line, 50);
            if (!line.empty() && line[0] == '*') {
                editor_enabled = false;
                line.erase(0, 1);
            }
            // A line holding just the star turns the editor off and keeps the start world already
            // set.
            if (!line.empty()) start_world_name = line;
        }
        platform::close_file(file);
    }
    // A missing or unreadable file is not an error.
    platform::take_io_result();
    monochrome = false;
}

void parse_command_line(const std::vector<std::string>& parameters) {
    for (const std::string& parameter : parameters) {
        if (!parameter.empty() && parameter[0] == '/') {
            if (parameter.size() >= 2 && upper_case(static_cast<uint8_t>(parameter[1])) == 'T') {
                // Switch T: the clock counts timer ticks and never calibrates
                // against the time of day.
                calibration_countdown = 0;
                use_dos_clock = false;
            }
            continue;
        }
        std::string name = cut(parameter, 50);
        // Drops a three-character extension: DEMO.XYZ has its dot at index 4 of 8 and becomes
        // DEMO. With several names the last one wins.
        if (name.size() > 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
        start_world_name = name;
    }
}

bool names_a_world(const std::vector<std::string>& parameters) {
    return std::any_of(parameters.begin(), parameters.end(),
                       [](const std::string& parameter) { return !parameter.starts_with('/'); });
}

void build_cell_order() {
    int count = 0;
    for (int16_t y = 1; y <= board_height; ++y) {
        for (int16_t x = 1; x <= board_width; ++x) cell_order[count++] = CellPosition{x, y};
    }
    // Swaps keep each cell in the list exactly once, whatever numbers are drawn.
    for (int i = 0; i < playfield_cells; ++i) {
        const int j = random_int(playfield_cells);
        std::swap(cell_order[i], cell_order[j]);
    }
}

void set_up_screen_and_buffers() {
    set_video_mode(80, 1);
    set_window_geometry(5, 3, 50, 18);
    pack_buffer.reserve(pack_buffer_size);
    hide_cursor();
    clear_screen();
}

int start_program(const std::vector<std::string>& parameters) {
    init_screen();
    init_sound();
    init_input();
    init_text_files();

    fill_world_table();
    randomize();
    // Saved here for shut-down, which sets it again before the last clear_screen.
    const uint8_t attribute_at_start = screen.text_attribute;

    start_world_name = default_start_world_name;
    resource_library_name = "YEB.DAT";
    quit_requested = false;
    read_config();
    parse_command_line(parameters);

    set_up_screen_and_buffers();

    game_speed = 4;
    debug_mode = false;
    saved_game_name = "SAVED";
    board_file_name = "TEMP";
    build_cell_order();
    new_world();

    main_menu();

    pack_buffer.clear();
    // clear alone keeps the capacity; this asks for the memory to be given back.
    pack_buffer.shrink_to_fit();

    restore_timer_interrupt();
    stop_sound();
    restore_video_mode();
    set_border_colour(0);
    set_text_attribute(attribute_at_start);
    clear_screen();
    show_cursor();
    return 0;
}

}  // namespace yeb
