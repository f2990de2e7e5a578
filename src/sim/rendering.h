// Drawing the board: each board cell is one character cell of the screen.
#pragma once

#include <cstdint>

namespace yeb {

// Whether the torch lights the cell (x, y) as seen from (from_x, from_y): an
// ellipse reaching 7 columns to each side and 4 rows up and down.
inline bool torch_lights(int from_x, int from_y, int x, int y) {
    const int dx = from_x - x;
    const int dy = from_y - y;
    return dx * dx + 2 * dy * dy < 50;
}

void draw_tile(int16_t x, int16_t y);
void redraw_playfield_border();
void redraw_board();
void fill_in_cell_order(uint8_t glyph, uint8_t colour);

}  // namespace yeb
