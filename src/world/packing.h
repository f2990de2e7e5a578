// Packed boards: the stored form of a board (title, run-length packed
// playfield, settings, actors with their program texts inlined), and the
// operations that move boards between that form and the one unpacked Board.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "world/data_model.h"

namespace yeb {

// A packed board must fit the 16-bit size field of the file formats.
constexpr size_t max_packed_board_size = 65535;

// Packs the current board into the slot current_board. A board whose packed
// form would exceed max_packed_board_size is refused: nothing changes, the
// user is told, and the result is false.
bool pack_board();
// Makes board index the current board (the current one again when index is
// beyond last_board) and sets current_board.
void unpack_board(int16_t index);
// Puts the player's tile in place, packs the current board and unpacks board
// index. False, with the current board left as it was, when packing refused.
bool switch_board(int16_t index);
void new_board();
void new_world();
void free_world();

// The pure halves of packing, for callers and tests that work on bytes.
// Assembles the current board's packed form into out (which grows as needed).
// Texts are not released; program_len of sharing actors becomes negative in
// the written records only.
void pack_current_board_into(std::vector<uint8_t>& out);

// Checks that a block is a well-formed packed board: its runs cover the
// playfield without running past the block, every tile (and every tile under
// an actor) is of a known kind, its re-entry point is a playfield cell (or
// (0, 0), never set), its actor count is 0..150, its actors stand on the
// playfield (or, as the messenger does, on the edge cell (0, 0) over the edge
// or a messenger tile), their texts lie inside the block and a shared text
// names an earlier actor. On failure, reason says what is wrong.
bool check_packed_board(std::span<const uint8_t> block, std::string& reason);

}  // namespace yeb
