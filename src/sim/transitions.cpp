#include "sim/transitions.h"

#include "elements/element_table.h"
#include "shell/sidebar.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "world/data_model.h"

namespace yeb {

void dissolve_board() {
    fill_in_cell_order(0xDB, 0x05);
    redraw_board();
}

void enter_board() {
    board.settings.entry_x = board.actors[0].x;
    board.settings.entry_y = board.actors[0].y;
    if (board.settings.is_dark && !message_shown.dark_room) {
        flash_message(200, "Room is dark - you need to light a torch!");
        message_shown.dark_room = true;
    }
    world_state.board_time = 0;
    update_sidebar();
}

}  // namespace yeb
