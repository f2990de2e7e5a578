#include "elements/projectiles.h"

#include "elements/element_table.h"
#include "platform/random.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "world/data_model.h"

namespace yeb {

void area_effect(int16_t x, int16_t y, int16_t mode) {
    for (int16_t cx = static_cast<int16_t>(x - 9); cx <= x + 9; ++cx) {
        if (cx < 1 || cx > board_width) continue;
        for (int16_t cy = static_cast<int16_t>(y - 6); cy <= y + 6; ++cy) {
            if (cy < 1 || cy > board_height) continue;
            if (mode > area_redraw && torch_lights(x, y, cx, cy)) {
                Tile& tile = board.tiles[cx][cy];
                if (mode == area_explode) {
                    const ElementInfo& info = element_table[tile.kind];
                    if (info.destructible || tile.kind == kind_star) damage_at(cx, cy);
                    if (tile.kind == kind_empty || tile.kind == kind_breakable) {
                        tile.kind = kind_breakable;
                        tile.colour = static_cast<uint8_t>(random_int(7) + 9);
                        draw_tile(cx, cy);
                    }
                } else if (tile.kind == kind_breakable) {
                    tile.kind = kind_empty;
                }
            }
            draw_tile(cx, cy);
        }
    }
}

}  // namespace yeb
