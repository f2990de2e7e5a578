// The sidebar: the 20 screen columns right of the board (60..79). During play
// it shows the player's status and the command keys, on the title screen the
// menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yeb {

constexpr int sidebar_column = 60;

// Makes one row of the sidebar plain blue.
void clear_sidebar_row(int row);
// Clears rows 3..24, below the heading.
void clear_sidebar_body();
// Draws the heading and the play or title form, by play_as_kind.
void draw_sidebar();
// Writes the player's current values into the play form; nothing otherwise.
void update_sidebar();
// update_sidebar, after the health fell at one stroke: the old value's digits
// are wiped whatever its length.
void update_sidebar_after_health_drop();

// A text for a field of width cells: as it is when it fits, else cut to one
// cell less and ended with a "»", so that the cut shows.
std::string fit_field(std::string_view text, size_t width);

// The title form's field for the world's name: row 8 from column 69.
void write_world_name_field(std::string_view name);

}  // namespace yeb
