/*
 * Turns the one unpacked board into a block of bytes and back, and starts, switches and clears the
 * world's boards. Packing writes title, tile runs, settings, actor count and actors with their
 * program texts; the reading functions follow the same sequence through a reader that tolerates
 * short input. Switching packs the current board into its slot before unpacking the target over
 * the same board, so the order cannot be reversed. Unpacking clamps or zero-fills damaged input,
 * whereas the checker rejects it with a reason. The StoredBoard functions work on bytes and do not
 * go through the global board.
 */
#include "world/packing.h"

#include <algorithm>
#include <cstring>

#include "elements/element_table.h"
#include "text/notice.h"

namespace yeb {

namespace {

// Reads a block front to back. Reading past the end yields zeros and marks
// the reader, so a damaged block can never lead outside its bytes.
class BlockReader {
public:
    // Keeps a view, not a copy, so the block's bytes must stay in place while the reader is used.
    explicit BlockReader(std::span<const uint8_t> block) : block_(block) {}

    void read(uint8_t* out, size_t count) {
        // The position may already lie past the end, where a plain subtraction would wrap to a
        // huge size.
        const size_t available = position_ < block_.size() ? block_.size() - position_ : 0;
        const size_t taken = count < available ? count : available;
        if (taken > 0) std::memcpy(out, block_.data() + position_, taken);
        if (taken < count) {
            std::memset(out + taken, 0, count - taken);
            overrun_ = true;
        }
        // Advances by the full count even when bytes were missing. With 10 bytes, a read of 5 at
        // position 8 copies 2, zeroes 3 and moves to 13, so later reads yield only zeros.
        position_ += count;
    }
    uint8_t byte() {
        uint8_t value = 0;
        read(&value, 1);
        return value;
    }
    int16_t int16() {
        uint8_t bytes[2];
        read(bytes, 2);
        return get_int16(bytes);
    }
    void skip(size_t count) {
        position_ += count;
        // Landing exactly on the end is no overrun; only going beyond it is.
        if (position_ > block_.size()) overrun_ = true;
    }
    bool overrun() const { return overrun_; }
    size_t position() const { return position_; }

private:
    std::span<const uint8_t> block_;
    size_t position_ = 0;
    bool overrun_ = false;
};

void append_bytes(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count) {
    if (count == 0) return;  // bytes may then be null, as an empty vector's data is
    const size_t start = out.size();
    // Growing may move the storage, so bytes must not point into out itself.
    out.resize(start + count);
    std::memcpy(out.data() + start, bytes, count);
}

// The program_len each actor is stored with: a text shared with an earlier
// actor j (1 <= j < i) is stored once, under the owner, and the sharer gets
// -j; the highest such j wins.
int16_t stored_program_len(int16_t i) {
    const Actor& actor = board.actors[i];
    int16_t length = actor.program_len;
    // Only an actor that holds a text and a positive length can be a sharer; other lengths are
    // stored as they are.
    if (length <= 0 || !actor.program) return length;
    // Sharing is recognised by pointer, not by comparing texts. If actors 2, 5 and 7 hold one
    // text, 5 gets -2 and 7 gets -5, a chain that unpack_board resolves in ascending order. The
    // search starts at 1 because -0 could not mark a sharer, so a text shared with actor 0 is
    // stored again.
    for (int16_t j = 1; j < i; ++j) {
        if (board.actors[j].program == actor.program) length = static_cast<int16_t>(-j);
    }
    return length;
}

}  // namespace

void append_runs(std::span<const Tile, playfield_cells> cells, std::vector<uint8_t>& out) {
    // Runs go in reading order, continuing from one row into the next.
    uint8_t count = 1;
    Tile run = cells[0];
    for (int cell = 1; cell < playfield_cells; ++cell) {
        const Tile tile = cells[cell];
        // The count is one byte, so a longer stretch is split: 300 equal cells become runs of 255
        // and 45.
        if (tile == run && count < 255) {
            ++count;
        } else {
            const uint8_t record[run_stored_size] = {count, run.kind, run.colour};
            append_bytes(out, record, run_stored_size);
            run = tile;
            count = 1;
        }
    }
    // The loop writes a run only when the next one begins, so the last run is still pending here.
    const uint8_t last_record[run_stored_size] = {count, run.kind, run.colour};
    append_bytes(out, last_record, run_stored_size);
}

void pack_current_board_into(std::vector<uint8_t>& out) {
    out.clear();
    // Reused for the title and each actor too, so the settings record must stay at least as large
    // as either of those.
    uint8_t scratch[board_settings_stored_size];

    board.title.write_to(scratch);
    append_bytes(out, scratch, title_stored_size);

    std::array<Tile, playfield_cells> cells;
    for (int cell = 0; cell < playfield_cells; ++cell) {
        // Cells count along a row first, while tiles is indexed [x][y] from 1: cell 0 is (1, 1)
        // and cell board_width is (1, 2).
        cells[cell] = board.tiles[cell % board_width + 1][cell / board_width + 1];
    }
    append_runs(cells, out);

    serialise_board_settings(board.settings, scratch);
    append_bytes(out, scratch, board_settings_stored_size);
    put_int16(scratch, board.actor_count);
    append_bytes(out, scratch, 2);

    // actor_count leaves out the player, who is actor 0, so the bound is inclusive and a count of
    // 0 still writes one record.
    for (int16_t i = 0; i <= board.actor_count; ++i) {
        // Works on a copy so that the negative lengths of sharers do not reach the live board.
        Actor record = board.actors[i];
        record.program_len = stored_program_len(i);
        serialise_actor(record, scratch);
        append_bytes(out, scratch, actor_stored_size);
        if (record.program_len > 0) {
            // A text shorter than its declared length is padded, so the block
            // always matches the record.
            const size_t length = static_cast<size_t>(record.program_len);
            const size_t start = out.size();
            out.resize(start + length, 0);
            if (record.program) {
                // A text longer than its declared length is cut to it, as a reader takes exactly
                // program_len bytes.
                const size_t available = std::min(length, record.program->size());
                std::memcpy(out.data() + start, record.program->data(), available);
            }
        }
    }
}

bool pack_board() {
    // The whole block is built and measured before the board or its slot is altered, which is what
    // lets a refusal leave both alone.
    pack_current_board_into(pack_buffer);
    if (pack_buffer.size() > max_packed_board_size) {
        show_notice("Board too large",
                    {"This board holds more than", "65535 bytes of tiles, actors",
                     "and programs, so it cannot", "be stored. Make its programs",
                     "shorter or remove objects."});
        return false;
    }
    // Every length must be settled before any text is released, because sharing is found by
    // comparing the program pointers. In a single loop actor 5 would no longer find the text it
    // shares with actor 2, and its text would seem unshared.
    for (int16_t i = 0; i <= board.actor_count; ++i) {
        Actor& actor = board.actors[i];
        actor.program_len = stored_program_len(i);
    }
    // From here the live actors have stored lengths but no texts, so the board has to be unpacked
    // again before its programs can be used.
    for (int16_t i = 0; i <= board.actor_count; ++i) board.actors[i].program.reset();

    PackedBoard& slot = world.packed_boards[world_state.current_board];
    slot.data.assign(pack_buffer.begin(), pack_buffer.end());
    return true;
}

void unpack_board(int16_t index) {
    if (index > world.last_board || index < 0) index = world_state.current_board;
    const PackedBoard& slot = world.packed_boards[index];
    BlockReader reader(slot.data);
    uint8_t scratch[board_settings_stored_size];

    reader.read(scratch, title_stored_size);
    board.title.read_from(scratch);

    // The remaining count is a byte, so a stored count of 0 fills 256 cells.
    // A count left over after the last cell is dropped.
    uint8_t remaining = 0;
    Tile run{};
    for (int cell = 0; cell < playfield_cells; ++cell) {
        if (remaining == 0) {
            // A new record is read only when the last run is used up. For a count of 0, the
            // decrement below wraps to 255, which leaves 255 more cells after this one.
            remaining = reader.byte();
            run.kind = reader.byte();
            run.colour = reader.byte();
        }
        board.tiles[cell % board_width + 1][cell / board_width + 1] = run;
        remaining = static_cast<uint8_t>(remaining - 1);
    }

    reader.read(scratch, board_settings_stored_size);
    deserialise_board_settings(scratch, board.settings);
    board.actor_count = reader.int16();
    // Both clamps keep the actor loops within the array when the stored count is out of range.
    if (board.actor_count < 0) board.actor_count = 0;
    if (board.actor_count > max_actor_index) board.actor_count = max_actor_index;

    for (int16_t i = 0; i <= board.actor_count; ++i) {
        Actor& actor = board.actors[i];
        reader.read(scratch, actor_stored_size);
        deserialise_actor(scratch, actor);
        if (actor.program_len > 0) {
            auto text = std::make_shared<ProgramText>(static_cast<size_t>(actor.program_len));
            reader.read(text->data(), text->size());
            // Sharers copy this pointer, not the text, and that common pointer is how the next
            // packing recognises them.
            actor.program = std::move(text);
        } else if (actor.program_len < 0) {
            const int owner = -actor.program_len;
            // Owners come earlier in this loop, so their program and length are already resolved.
            // In the chain 7 to 5 to 2, actor 5 has by now taken the text and positive length of
            // actor 2, and actor 7 takes them from 5.
            if (owner < i) {
                actor.program = board.actors[owner].program;
                actor.program_len = board.actors[owner].program_len;
            } else {
                // Only a damaged block names a later owner; the actor is left
                // without a program.
                actor.program_len = 0;
            }
        }
    }
    // Clears what the previous board left in the higher slots, including references to its texts.
    for (int16_t i = board.actor_count + 1; i < static_cast<int16_t>(board.actors.size()); ++i) {
        board.actors[i] = Actor{};
    }
    // Runs last, once the actor count and all the positions are final.
    rebuild_actor_map();
    world_state.current_board = index;
}

bool switch_board(int16_t index) {
    const Actor& player = board.actors[0];
    board.tiles[player.x][player.y] = Tile{kind_player, element_table[kind_player].colour};
    // Unpacking overwrites the only unpacked copy of the board, so it must not happen unless
    // packing succeeded.
    if (!pack_board()) return false;
    unpack_board(index);
    return true;
}

void new_board() {
    board.title = "";
    BoardSettings& settings = board.settings;
    settings.message = "";
    settings.max_shots = 255;
    settings.is_dark = 0;
    settings.neighbours = {0, 0, 0, 0};
    settings.reenter_when_zapped = 0;
    settings.time_limit = 0;

    // The layers go on in order: the edge ring and empty cells first, then the walls over the
    // playfield's outermost cells, then the player's tile.
    for (int x = 0; x < board_grid_width; ++x) {
        for (int y = 0; y < board_grid_height; ++y) {
            const bool edge = x == 0 || y == 0 || x == board_grid_width - 1 ||
                              y == board_grid_height - 1;
            board.tiles[x][y] = edge ? board_edge_tile : Tile{kind_empty, 0};
        }
    }
    for (int x = 1; x <= board_width; ++x) {
        board.tiles[x][1] = border_wall_tile;
        board.tiles[x][board_height] = border_wall_tile;
    }
    for (int y = 1; y <= board_height; ++y) {
        board.tiles[1][y] = border_wall_tile;
        board.tiles[board_width][y] = border_wall_tile;
    }
    board.tiles[30][12] = Tile{kind_player, element_table[kind_player].colour};

    // Texts of the actors that were on the board are released.
    for (Actor& actor : board.actors) actor.program.reset();
    board.actor_count = 0;
    Actor& player = board.actors[0];
    // Must match the cell given the player's tile above, since the actor and its tile are kept
    // separately.
    player.x = 30;
    player.y = 12;
    player.cycle = 1;
    player.under = Tile{kind_empty, 0};
    player.program_len = 0;
    rebuild_actor_map();
}

void new_world() {
    // Has to precede new_board, which takes the player's colour from the element table.
    init_element_table_for_play();
    world.last_board = 0;
    for (PackedBoard& slot : world.packed_boards) slot.data.clear();
    reset_editor_defaults();
    reset_first_time_messages();
    new_board();

    WorldState& state = world_state;
    state.needs_reload = 0;
    // Set before switch_board below, because packing writes to the slot of current_board.
    state.current_board = 0;
    state.ammo = 0;
    state.gems = 0;
    state.health = 100;
    state.energizer_ticks = 0;
    state.torches = 0;
    state.torch_ticks = 0;
    state.score = 0;
    state.board_time = 0;
    state.board_time_stamp = 0;
    for (int k = 1; k <= 7; ++k) state.keys[k] = 0;
    for (int f = 1; f <= flag_count; ++f) state.flags[f] = "";

    // Gives slot 0 its first packed form and loads it back. The title set next is only in the
    // unpacked board until that is packed again.
    switch_board(0);
    board.title = "Title screen";
    loaded_world_file = "";
    world_file_to_reload = "";
    state.world_name = "";
}

void free_world() {
    // Packing comes before the clearing because it fills the current board's slot; the other way
    // round, that slot would be left holding data. It also drops the actors' references to their
    // texts.
    pack_board();
    for (int16_t i = 0; i <= world.last_board && i <= max_board_index; ++i) {
        world.packed_boards[i].data.clear();
        world.packed_boards[i].data.shrink_to_fit();
    }
}

bool check_packed_board(std::span<const uint8_t> block, std::string& reason) {
    BlockReader reader(block);
    uint8_t scratch[board_settings_stored_size];
    reader.read(scratch, title_stored_size);

    int covered = 0;
    while (covered < playfield_cells) {
        uint8_t record[run_stored_size];
        reader.read(record, run_stored_size);
        // Tested before the kind, since missing bytes read as zeros and would look like a valid
        // record.
        if (reader.overrun()) {
            reason = "its tiles run past the end of the board";
            return false;
        }
        if (record[1] >= element_kind_count) {
            reason = "a tile has the unknown kind " + std::to_string(record[1]);
            return false;
        }
        // A count of 0 stands for 256 cells, as in unpack_board. The last run may reach past the
        // playfield, and the surplus is accepted.
        covered += record[0] == 0 ? 256 : record[0];
    }

    reader.read(scratch, board_settings_stored_size);
    const int16_t actor_count = reader.int16();
    // The overrun mark is never cleared, so one test covers both the settings and the actor count.
    if (reader.overrun()) {
        reason = "the board ends before its settings";
        return false;
    }
    BoardSettings settings;
    deserialise_board_settings(scratch, settings);
    if (!in_playfield(settings.entry_x, settings.entry_y) &&
        !(settings.entry_x == 0 && settings.entry_y == 0)) {
        reason = "its re-entry point (" + std::to_string(settings.entry_x) + ", " +
                 std::to_string(settings.entry_y) + ") lies outside the playfield";
        return false;
    }
    if (actor_count < 0 || actor_count > max_actor_index) {
        reason = "it has " + std::to_string(actor_count) + " actors (0 to 150 allowed)";
        return false;
    }
    for (int16_t i = 0; i <= actor_count; ++i) {
        reader.read(scratch, actor_stored_size);
        if (reader.overrun()) {
            reason = "its actor list runs past the end of the board";
            return false;
        }
        Actor actor;
        deserialise_actor(scratch, actor);
        // Only the messenger stands off the playfield: on the edge cell (0, 0),
        // over the edge or an earlier messenger's tile, which it puts back
        // when it goes.
        const bool messenger_cell = i > 0 && actor.x == 0 && actor.y == 0 &&
                                    (actor.under.kind == kind_board_edge ||
                                     actor.under.kind == kind_messenger);
        if (!in_playfield(actor.x, actor.y) && !messenger_cell) {
            reason = i == 0 ? std::string("the player stands outside the playfield")
                            : "actor " + std::to_string(i) + " stands outside the playfield";
            return false;
        }
        if (actor.under.kind >= element_kind_count) {
            reason = "actor " + std::to_string(i) + " stands on a tile of the unknown kind " +
                     std::to_string(actor.under.kind);
            return false;
        }
        if (actor.program_len > 0) {
            const size_t start = reader.position();
            const size_t end = start + static_cast<size_t>(actor.program_len);
            // A text may end exactly at the block's end. Bytes left after the last actor are not
            // an error either.
            if (end > block.size()) {
                reason = "the program of actor " + std::to_string(i) +
                         " runs past the end of the board";
                return false;
            }
            reader.skip(static_cast<size_t>(actor.program_len));
        } else if (actor.program_len < 0 && -actor.program_len >= i) {
            reason = "actor " + std::to_string(i) + " shares the program of a later actor";
            return false;
        }
    }
    return true;
}


bool read_stored_board(std::span<const uint8_t> block, StoredBoard& stored, std::string& reason) {
    // The check comes first because the code below relies on it: the actor count is in range and
    // no read passes the block's end.
    if (!check_packed_board(block, reason)) return false;
    BlockReader reader(block);
    uint8_t scratch[board_settings_stored_size];
    reader.read(scratch, title_stored_size);
    stored.title.read_from(scratch);

    stored.run_counts.clear();
    int covered = 0;
    while (covered < playfield_cells) {
        uint8_t record[run_stored_size];
        reader.read(record, run_stored_size);
        // The counts are kept because cells alone do not determine them: two stored runs of 10 and
        // 20 equal tiles would be packed anew as one of 30.
        stored.run_counts.push_back(record[0]);
        // Limits only the cells filled; the count itself is kept as stored even when its run
        // reaches past the playfield.
        const int end = std::min(covered + (record[0] == 0 ? 256 : record[0]), playfield_cells);
        for (; covered < end; ++covered) stored.cells[covered] = Tile{record[1], record[2]};
    }

    reader.read(scratch, board_settings_stored_size);
    deserialise_board_settings(scratch, stored.settings);
    const int16_t actor_count = reader.int16();
    stored.actors.assign(static_cast<size_t>(actor_count) + 1, StoredActor{});
    for (StoredActor& actor : stored.actors) {
        reader.read(scratch, actor_stored_size);
        deserialise_actor(scratch, actor.record);
        // Sharers keep their negative length and an empty text here, unlike in unpack_board, so
        // that they can be written back unchanged.
        if (actor.record.program_len > 0) {
            actor.text.resize(static_cast<size_t>(actor.record.program_len));
            reader.read(actor.text.data(), actor.text.size());
        }
    }
    stored.extra.assign(block.begin() + static_cast<std::ptrdiff_t>(reader.position()), block.end());
    return true;
}

void write_stored_board(const StoredBoard& stored, std::vector<uint8_t>& out) {
    out.clear();
    uint8_t scratch[board_settings_stored_size];
    stored.title.write_to(scratch);
    append_bytes(out, scratch, title_stored_size);
    int start = 0;
    for (const uint8_t count : stored.run_counts) {
        // With counts 255 and 45, the runs take their tiles from cells 0 and 255. A run starting
        // past the playfield takes the last cell's tile.
        const Tile tile = stored.cells[static_cast<size_t>(std::min(start, playfield_cells - 1))];
        const uint8_t record[run_stored_size] = {count, tile.kind, tile.colour};
        append_bytes(out, record, run_stored_size);
        start += count == 0 ? 256 : count;
    }
    serialise_board_settings(stored.settings, scratch);
    append_bytes(out, scratch, board_settings_stored_size);
    // The stored count leaves out the player, so actors must hold at least that one entry.
    put_int16(scratch, static_cast<int16_t>(stored.actors.size() - 1));
    append_bytes(out, scratch, 2);
    for (const StoredActor& actor : stored.actors) {
        serialise_actor(actor.record, scratch);
        append_bytes(out, scratch, actor_stored_size);
        // The size of the text is not compared with program_len, so whoever edits one must keep
        // the other in step, or the records after it will be misread.
        append_bytes(out, actor.text.data(), actor.text.size());
    }
    append_bytes(out, stored.extra.data(), stored.extra.size());
}

std::vector<uint8_t> packed_run_counts(std::span<const Tile, playfield_cells> cells) {
    std::vector<uint8_t> records;
    append_runs(cells, records);
    std::vector<uint8_t> counts;
    // Each record begins with its count, so stepping by the record size picks out the counts
    // alone.
    for (size_t at = 0; at < records.size(); at += run_stored_size) counts.push_back(records[at]);
    return counts;
}

}  // namespace yeb
