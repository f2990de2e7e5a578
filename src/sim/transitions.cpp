/*
 * Takes the player to another board, over an edge or through a passage. Both routes call
 * switch_board, which changes what board holds, so whatever they need from the old board is read
 * before it. They then place the player, repaint with dissolve_board and call enter_board last,
 * because it records the player's cell as the re-entry point that damage_actor uses.
 */
#include "sim/transitions.h"

#include "elements/element_table.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {

namespace {

constexpr std::string_view passage_sound =
    "\x30\x01\x34\x01\x37\x01\x31\x01\x35\x01\x38\x01\x32\x01\x36\x01\x39\x01\x33\x01\x37\x01"
    "\x3A\x01\x34\x01\x38\x01\x40\x01";

}  // namespace

void touch_board_edge(int16_t, int16_t, int16_t toucher, int16_t& step_x, int16_t& step_y) {
    // The coordinate along the edge is kept: leaving leftward from row 12 arrives at column
    // board_width, row 12.
    int16_t entry_x = board.actors[0].x;
    int16_t entry_y = board.actors[0].y;
    int direction = 0;
    if (step_y == -1) {
        direction = 0;
        entry_y = board_height;
    } else if (step_y == 1) {
        direction = 1;
        entry_y = 1;
    } else if (step_x == -1) {
        direction = 2;
        entry_x = board_width;
    } else {
        direction = 3;
        entry_x = 1;
    }
    const uint8_t neighbour = board.settings.neighbours[direction];
    if (neighbour == 0) return;

    const int16_t old_board = world_state.current_board;
    if (!switch_board(neighbour)) return;
    // Whatever waits at the arrival cell reacts first: an item is taken, a
    // door opened.
    if (board.tiles[entry_x][entry_y].kind != kind_player) {
        element_at(entry_x, entry_y)
            .touch_handler(entry_x, entry_y, toucher, input_delta_x, input_delta_y);
    }
    // Read again, since the touch may have changed the tile.
    const ElementKind arrival = board.tiles[entry_x][entry_y].kind;
    if (element_table[arrival].walkable || arrival == kind_player) {
        if (arrival != kind_player) move_actor(0, entry_x, entry_y);
        dissolve_board();
        // Zeroing the caller's step keeps pause_step from taking it again on the new board.
        step_x = 0;
        step_y = 0;
        enter_board();
    } else if (!switch_board(old_board)) {
        // The board could not be stored again to go back: stay on it, shown.
        dissolve_board();
        enter_board();
    }
}

void use_passage(int16_t x, int16_t y) {
    const uint8_t colour = board.tiles[x][y].colour;
    const int16_t passage = actor_index_at(x, y);
    // A passage tile without its actor (possible only in a file made by
    // hand) leads nowhere.
    if (passage < 0) return;
    if (!switch_board(board.actors[passage].param3)) return;

    int16_t found_x = 0;
    int16_t found_y = 0;
    // The search runs to the end, so the last match wins: of passages at (5, 9) and (20, 3), the
    // player arrives at (20, 3).
    for (int16_t cx = 1; cx <= board_width; ++cx) {
        for (int16_t cy = 1; cy <= board_height; ++cy) {
            const Tile& tile = board.tiles[cx][cy];
            if (tile.kind == kind_passage && tile.colour == colour) {
                found_x = cx;
                found_y = cy;
            }
        }
    }
    Actor& player = board.actors[0];
    // Emptied while the record still gives the old cell. With no matching passage the player stays
    // there, and gets a tile again with the first move out of the pause.
    board.tiles[player.x][player.y] = Tile{kind_empty, 0};
    // The player stands on the passage tile itself, which stays in place.
    if (found_x != 0) {
        set_actor_position(0, found_x, found_y);
    }
    paused = true;
    queue_sound(4, passage_sound);
    dissolve_board();
    enter_board();
}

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
