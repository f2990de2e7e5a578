// Drawing the board: each board cell is one character cell of the screen.
#pragma once

#include <cstdint>

#include "elements/element_table.h"
#include "platform/screen.h"
#include "world/data_model.h"

namespace yeb {

// Whether the torch lights the cell (x, y) as seen from (from_x, from_y): an
// ellipse reaching 7 columns to each side and 4 rows up and down.
inline bool torch_lights(int from_x, int from_y, int x, int y) {
    const int dx = from_x - x;
    const int dy = from_y - y;
    return dx * dx + 2 * dy * dy < 50;
}

// draw_tile by every rule: darkness and the torch, draw handlers, text.
void draw_tile_by_rules(int16_t x, int16_t y);

// What draw_tile shows for a tile on a lit board when the kind's glyph is
// all there is to it (or the cell is empty); false for a kind with a draw
// handler and for text.
inline bool plain_look(Tile tile, ScreenCell& look) {
    if (tile.kind == kind_empty) {
        look = ScreenCell{' ', 0x0F};
        return true;
    }
    const ElementInfo& info = element_table[tile.kind];
    look = ScreenCell{info.glyph, tile.colour};
    return !info.has_draw_handler && tile.kind < kind_text_blue;
}

// Draws board cell (x, y), whose tile is the one given (a reference into the
// board, for callers that hold it already). Every change on the board comes
// through here, most of them on a lit board and for a cell that is empty or
// shows its kind's glyph: those are drawn inline, as the rules draw them.
inline void draw_tile_of(int16_t x, int16_t y, const Tile& tile) {
    ScreenCell look;
    if (!board.settings.is_dark && plain_look(tile, look)) {
        put_cell(x - 1, y - 1, look);
        return;
    }
    draw_tile_by_rules(x, y);
}

inline void draw_tile(int16_t x, int16_t y) {
    draw_tile_of(x, y, board.tiles[x][y]);
}

void redraw_playfield_border();
void redraw_board();
void fill_in_cell_order(uint8_t glyph, uint8_t colour);

}  // namespace yeb
