#include "elements/objects.h"

#include "elements/element_table.h"
#include "platform/sound.h"
#include "script/interpreter.h"
#include "script/language.h"
#include "script/messages.h"
#include "script/program_reader.h"
#include "sim/actors.h"
#include "sim/rendering.h"

namespace yeb {

void tick_object(int16_t actor_index) {
    int16_t index = actor_index;
    if (board.actors[static_cast<size_t>(index)].program_pos >= 0) {
        index =
            run_program(index, board.actors[static_cast<size_t>(index)].program_pos, "Interaction");
        // An object that became a tile or died has no step to walk.
        if (index < 0) return;
    }
    Actor& self = board.actors[static_cast<size_t>(index)];
    if (self.step_x == 0 && self.step_y == 0) return;
    const int x = self.x + self.step_x;
    const int y = self.y + self.step_y;
    if (cell_walkable(x, y)) {
        move_actor(index, static_cast<int16_t>(x), static_cast<int16_t>(y));
    } else {
        send_message(static_cast<int16_t>(-index), thud_message);
    }
}

void touch_object(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    // Only an actor of the list can be the sender; an Object tile without one
    // (a damaged board) hears nothing.
    const int16_t index = actor_index_at(x, y);
    if (index > 0) send_message(static_cast<int16_t>(-index), touch_message);
}

void draw_object(int16_t x, int16_t y, uint8_t& glyph) {
    const int16_t index = actor_index_at(x, y);
    glyph = index >= 0 ? board.actors[static_cast<size_t>(index)].param1
                       : element_table[kind_object].glyph;
}

void tick_scroll(int16_t actor_index) {
    const Actor& self = board.actors[static_cast<size_t>(actor_index)];
    Tile& tile = board.tiles[self.x][self.y];
    const int colour = tile.colour + 1;
    tile.colour = static_cast<uint8_t>(colour > 15 ? 9 : colour);
    draw_tile(self.x, self.y);
}

void touch_scroll(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    queue_sound(2, parse_music("c-c+d-d+e-e+f-f+g-g"));
    const int16_t index = actor_index_at(x, y);
    if (index > 0) {
        Actor& scroll = board.actors[static_cast<size_t>(index)];
        scroll.program_pos = 0;
        run_program(index, scroll.program_pos, "Scroll");
    }
    // The program may have changed what stands there; whatever actor does
    // now is removed, uncovering the tile beneath.
    const int16_t remaining = actor_index_at(x, y);
    if (remaining > 0) remove_actor(remaining);
}

}  // namespace yeb
