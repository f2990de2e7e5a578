/*
 * Turns board tiles into screen cells. The redraw functions go through draw_tile, which draws
 * ordinary tiles of a lit board inline and leaves dark boards and text to draw_tile_by_rules;
 * fill_in_cell_order ignores the tiles and paints one glyph.
 */
#include "sim/rendering.h"

#include "elements/element_table.h"
#include "platform/screen.h"
#include "world/data_model.h"

namespace yeb {

namespace {

void put_glyph(int x, int y, uint8_t glyph, uint8_t colour) {
    // Board cells count from 1 and screen cells from 0, so (1, 1) lands on (0, 0).
    put_cell(x - 1, y - 1, glyph, colour);
}

}  // namespace

void draw_tile_by_rules(int16_t x, int16_t y) {
    const Tile tile = board.tiles[x][y];
    const ElementInfo& info = element_table[tile.kind];
    // The editor sees through darkness; in play an unlit cell shows the same glyph whatever it
    // holds.
    if (board.settings.is_dark && !info.visible_in_dark && !editor_mode) {
        const Actor& player = board.actors[0];
        const bool lit = world_state.torch_ticks > 0 && torch_lights(player.x, player.y, x, y);
        if (!lit) {
            put_glyph(x, y, 0xB0, 0x07);
            return;
        }
    }
    if (tile.kind == kind_empty) {
        put_glyph(x, y, ' ', 0x0F);
    } else if (info.has_draw_handler) {
        uint8_t glyph = info.glyph;
        info.draw_handler(x, y, glyph);
        put_glyph(x, y, glyph, tile.colour);
    } else if (tile.kind < kind_text_blue) {
        put_glyph(x, y, info.glyph, tile.colour);
    } else if (tile.kind == kind_text_white) {
        // A text tile keeps its character in the colour byte.
        put_glyph(x, y, tile.colour, 0x0F);
    } else {
        // The kind picks the background: 48 gives 2 * 16 + 0x0F = 0x2F.
        put_glyph(x, y, tile.colour, static_cast<uint8_t>((tile.kind - 46) * 16 + 0x0F));
    }
}

void redraw_playfield_border() {
    for (int16_t x = 1; x <= board_width; ++x) {
        draw_tile(x, 1);
        draw_tile(x, board_height);
    }
    for (int16_t y = 1; y <= board_height; ++y) {
        draw_tile(1, y);
        draw_tile(board_width, y);
    }
}

void redraw_board() {
    redraw_playfield_border();
    for (const CellPosition& cell : cell_order) draw_tile(cell.x, cell.y);
}

void fill_in_cell_order(uint8_t glyph, uint8_t colour) {
    for (const CellPosition& cell : cell_order) put_glyph(cell.x, cell.y, glyph, colour);
}

}  // namespace yeb
