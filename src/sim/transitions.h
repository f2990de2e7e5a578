// Leaving and entering boards: across an edge to the neighbouring board,
// through a passage to the passage of the same colour, the dissolve that shows
// a new board and the bookkeeping done whenever the player arrives on one.
#pragma once

#include <cstdint>

namespace yeb {

// The board edge's touch handler: the player walking off the board by
// (step_x, step_y) arrives on the opposite edge of the neighbouring board, or
// stays where it is when there is no neighbour or the arrival cell is blocked.
// The step is cleared when the player has arrived.
void touch_board_edge(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
// Takes the player through the passage on (x, y) to its destination board,
// onto the passage of the same colour there (the last one in column order);
// play then pauses until the player moves.
void use_passage(int16_t x, int16_t y);
// Covers the playfield with purple blocks in the cell order, then reveals the
// board in the same order.
void dissolve_board();
// Arrival on a board: the entry point, the dark-room notice, the board timer.
void enter_board();

}  // namespace yeb
