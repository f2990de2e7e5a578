// The program's main sequence: module start-up, the configuration file and
// the command line, the screen and shared buffers, the cell order, an empty
// world, the main menu, and shut-down.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "world/short_string.h"

namespace yeb {

struct WorldTableRow {
    ShortString<50> file_name;
    ShortString<50> display_line;  // file name padded to 11 characters, then the title
};

constexpr int world_table_capacity = 10;
extern std::array<WorldTableRow, world_table_capacity> world_table;
extern int world_table_count;

// The world the title screen shows when neither the configuration file nor
// the command line names one.
extern const char* const default_start_world_name;
extern const char* const configuration_file_name;

// Runs the whole program on the installed backend and returns its exit code.
int start_program(const std::vector<std::string>& parameters);

void fill_world_table();
void read_config();
void parse_command_line(const std::vector<std::string>& parameters);
// Whether the parameters name a start world (any parameter but a switch).
bool names_a_world(const std::vector<std::string>& parameters);
void build_cell_order();
// The text mode, the window geometry and the packing buffer as start-up sets
// them (the performance suite's driver starts the engine the same way).
void set_up_screen_and_buffers();

}  // namespace yeb
