// Leaving and entering boards: the dissolve that shows a new board and the
// bookkeeping done whenever the player arrives on one.
#pragma once

namespace yeb {

// Covers the playfield with purple blocks in the cell order, then reveals the
// board in the same order.
void dissolve_board();
// Arrival on a board: the entry point, the dark-room notice, the board timer.
void enter_board();

}  // namespace yeb
