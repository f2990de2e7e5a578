// Packed boards: the stored form of a board (title, run-length packed
// playfield, settings, actors with their program texts inlined), and the
// operations that move boards between that form and the one unpacked Board.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "world/data_model.h"

namespace yeb {

// A packed board must fit the 16-bit size field of the file formats.
constexpr size_t max_packed_board_size = 65535;
constexpr int title_stored_size = 51;
constexpr int run_stored_size = 3;  // count, kind, colour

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
// Appends the run records (count, kind, colour) of a playfield given in
// reading order, as pack_board writes them: each run the longest stretch of
// one tile, at most 255 cells.
void append_runs(std::span<const Tile, playfield_cells> cells, std::vector<uint8_t>& out);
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

// --- A packed board taken apart ------------------------------------------------

// Every stored byte of a packed board, in parts that can be shown and edited,
// so that writing the parts back gives the block byte for byte.
struct StoredActor {
    Actor record;               // as stored: a sharer's program_len is -(its owner)
    std::vector<uint8_t> text;  // the text after the record when program_len > 0
};

struct StoredBoard {
    ShortString<50> title;
    std::array<Tile, playfield_cells> cells{};  // the playfield in reading order
    std::vector<uint8_t> run_counts;            // the count byte of each stored run
    BoardSettings settings;
    std::vector<StoredActor> actors;  // actor_count + 1 of them, the player first
    std::vector<uint8_t> extra;       // bytes stored after the last actor
};

// Takes a block apart; false, with the reason, when check_packed_board
// refuses it.
bool read_stored_board(std::span<const uint8_t> block, StoredBoard& stored, std::string& reason);
// Puts the parts together again: each run's tile is the cell it starts on,
// and each text follows its record as it is.
void write_stored_board(const StoredBoard& stored, std::vector<uint8_t>& out);
// The run counts pack_board writes for these cells.
std::vector<uint8_t> packed_run_counts(std::span<const Tile, playfield_cells> cells);

}  // namespace yeb
