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

// Draws board cell (x, y), whose tile is the one given (a reference into the
// board, for callers that hold it already). Every change on the board comes
// through here, most of them on a lit board for a cell that is empty or
// shows its kind's glyph or the one its draw handler gives: those are drawn
// inline, as the rules draw them.
inline void draw_tile_of(int16_t x, int16_t y, const Tile& cell) {
    // The colour is the tile's as it was before a draw handler (a star's
    // changes its own).
    const Tile tile = cell;
    if (!board.settings.is_dark && tile.kind < kind_text_blue) {
        if (tile.kind == kind_empty) {
            put_cell(x - 1, y - 1, ' ', 0x0F);
            return;
        }
        const ElementInfo& info = element_table[tile.kind];
        uint8_t glyph = info.glyph;
        if (info.has_draw_handler) info.draw_handler(x, y, glyph);
        put_cell(x - 1, y - 1, glyph, tile.colour);
        return;
    }
    draw_tile_by_rules(x, y);
}

inline void draw_tile(int16_t x, int16_t y) {
    draw_tile_of(x, y, board.tiles[x][y]);
}

// draw_tile for the cell of an actor that draws itself on each of its turns
// (a spinning gun), when its kind's draw handler is expected_handler and the
// board is lit: the handler is then called directly, so that it can be
// inlined. False, with nothing drawn, in any other case.
template <DrawHandler expected_handler>
inline bool draw_own_tile(int16_t x, int16_t y) {
    const Tile tile = board.tiles[x][y];
    const ElementInfo& info = element_table[tile.kind];
    if (board.settings.is_dark || tile.kind == kind_empty || tile.kind >= kind_text_blue ||
        !info.has_draw_handler || info.draw_handler != expected_handler) {
        return false;
    }
    uint8_t glyph = info.glyph;
    expected_handler(x, y, glyph);
    put_cell(x - 1, y - 1, glyph, tile.colour);
    return true;
}

void redraw_playfield_border();
void redraw_board();
void fill_in_cell_order(uint8_t glyph, uint8_t colour);

}  // namespace yeb
