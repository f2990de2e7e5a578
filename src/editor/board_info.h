// The editor's services for whole boards: appending a board to the world,
// picking a board from the list of all boards, and the Board Information
// dialog of the current board's settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yeb {

// Stores the current board and appends an empty one, which becomes current
// and is given a title the user must type (never an empty one). Does
// nothing when the world already holds 101 boards, or when the current
// board cannot be stored (too large; the user has been told).
void add_board();

// Lets the user pick a board in a window titled title, starting on board
// current. The result is the board's index, last_board + 1 for the closing
// "Add new board" line, or 0 when the window was left with Escape
// (window_cancelled tells that apart from choosing board 0). The caller adds
// the board itself. none_for_zero: board 0 is listed as "None".
int16_t choose_board(std::string_view title, int16_t current, bool none_for_zero);

// A board's title as the lists show it: "None" for board 0 when
// none_for_zero; the current board's own title (its stored copy may be
// stale); otherwise the title stored in the board's packed block. An index
// that names no board of the world gives an empty title.
std::string board_title_of(int16_t index, bool none_for_zero);

// "Yes" or "No " (three characters).
std::string_view yes_no_text(bool value);

// The Board Information dialog on the current board: its title, shot limit,
// darkness, four exits, re-entry rule and time limit.
void board_information();

}  // namespace yeb
