// The sidebar: the 20 screen columns right of the board (60..79). During play
// it shows the player's status and the command keys, on the title screen the
// menu.
#pragma once

#include <cstdint>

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

}  // namespace yeb
