/*
 * Holds the shared game state and turns its actor, board settings and world state records into
 * fixed-size byte blocks and back. Each writer and its reader use the same hand-written offsets,
 * so a changed offset must change in both. None of them checks a length: the caller supplies a
 * buffer of the full stored size. Unpacked actors reach the cell map and cycle sets only through
 * rebuild_actor_map, which must run after the list and actor_count are in place.
 */
#include "world/data_model.h"

#include <cstring>

namespace yeb {

// The extern declaration in the header gives this const external linkage; without it the object
// would be local to this file.
const Actor blank_actor{};

Board board;
WorldMemory world;
WorldState world_state;

uint8_t game_speed = 4;
int16_t tick_interval = 0;
int16_t current_tick = 0;
int16_t current_actor = 0;
int16_t tick_stamp = 0;
bool paused = false;
bool game_over = false;
bool quit_requested = false;
int16_t play_as_kind = kind_monitor;
int16_t return_board = 0;
bool first_title_run = true;
bool editor_enabled = true;
bool debug_mode = false;
bool editor_mode = false;
bool editor_test_play = false;
ShortString<50> start_world_name;
ShortString<50> loaded_world_file;
ShortString<50> world_file_to_reload;
ShortString<50> saved_game_name{"SAVED"};
ShortString<50> board_file_name{"TEMP"};
// Starts with no bytes, as pack_buffer_size is not applied here; it must be sized before anything
// is written through its data.
std::vector<uint8_t> pack_buffer;
// Every entry is (0, 0), a cell outside the playfield, until the table is filled.
std::array<CellPosition, playfield_cells> cell_order{};

void rebuild_actor_map() {
    for (auto& column : board.cell_actors) {
        for (CellActors& cell : column) cell = CellActors{};
    }
    // Downwards, so that the lowest index on a cell is the last one written.
    for (int i = board.actor_count; i >= 0; --i) {
        const Actor& actor = board.actors[static_cast<size_t>(i)];
        // Stored positions are bytes up to 255, so this test keeps the indexing inside the 62 by
        // 27 grid. A skipped actor still joins the cycle sets below.
        if (actor.x >= board_grid_width || actor.y >= board_grid_height) continue;
        CellActors& cell = board.cell_actors[actor.x][actor.y];
        // With actors 2 and 5 on one cell, 5 is written first and 2 replaces it, leaving lowest 2
        // and count 2.
        cell.lowest = static_cast<uint8_t>(i);
        cell.count += 1;
    }
    ++board.actor_changes;
    // Clearing raises the version instead of resetting it, so a version remembered from before the
    // rebuild does not match again.
    board.cycle_sets.clear();
    // actor_count is the highest index in use, not a total, so the loop includes it; a count of 0
    // still lists actor 0.
    for (int i = 0; i <= board.actor_count; ++i) {
        board.cycle_sets.add(i, board.actors[static_cast<size_t>(i)].cycle);
    }
}

// --- Actor: 33 bytes -------------------------------------------------------------

void serialise_actor(const Actor& actor, uint8_t* out) {
    out[0] = actor.x;
    out[1] = actor.y;
    put_int16(out + 2, actor.step_x);
    put_int16(out + 4, actor.step_y);
    put_int16(out + 6, actor.cycle);
    out[8] = actor.param1;
    out[9] = actor.param2;
    out[10] = actor.param3;
    // This field starts at an odd offset, which is harmless because put_int16 writes single bytes.
    put_int16(out + 11, actor.follower);
    put_int16(out + 13, actor.leader);
    out[15] = actor.under.kind;
    out[16] = actor.under.colour;
    // Only the 4 kept bytes go out; the program text itself is not part of this block.
    std::memcpy(out + 17, actor.program_stored.data(), 4);
    put_int16(out + 21, actor.program_pos);
    put_int16(out + 23, actor.program_len);
    std::memcpy(out + 25, actor.reserved.data(), actor.reserved.size());
}

void deserialise_actor(const uint8_t* in, Actor& actor) {
    // Positions are taken as stored, without a range check.
    actor.x = in[0];
    actor.y = in[1];
    actor.step_x = get_int16(in + 2);
    actor.step_y = get_int16(in + 4);
    actor.cycle = get_int16(in + 6);
    actor.param1 = in[8];
    actor.param2 = in[9];
    actor.param3 = in[10];
    actor.follower = get_int16(in + 11);
    actor.leader = get_int16(in + 13);
    actor.under = Tile{in[15], in[16]};
    // Lets go of any text the actor held before. program_len may then be non-zero while program is
    // null, until a text is attached.
    actor.program.reset();
    std::memcpy(actor.program_stored.data(), in + 17, 4);
    actor.program_pos = get_int16(in + 21);
    actor.program_len = get_int16(in + 23);
    std::memcpy(actor.reserved.data(), in + 25, actor.reserved.size());
}

// --- BoardSettings: 86 bytes -------------------------------------------------------

void serialise_board_settings(const BoardSettings& settings, uint8_t* out) {
    out[0] = settings.max_shots;
    out[1] = settings.is_dark;
    std::memcpy(out + 2, settings.neighbours.data(), 4);
    out[6] = settings.reenter_when_zapped;
    // The message has offsets 7 to 65, 59 bytes: one more than its 58 characters.
    settings.message.write_to(out + 7);
    out[66] = settings.entry_x;
    out[67] = settings.entry_y;
    put_int16(out + 68, settings.time_limit);
    std::memcpy(out + 70, settings.reserved.data(), settings.reserved.size());
}

void deserialise_board_settings(const uint8_t* in, BoardSettings& settings) {
    settings.max_shots = in[0];
    settings.is_dark = in[1];
    std::memcpy(settings.neighbours.data(), in + 2, 4);
    settings.reenter_when_zapped = in[6];
    settings.message.read_from(in + 7);
    settings.entry_x = in[66];
    settings.entry_y = in[67];
    settings.time_limit = get_int16(in + 68);
    std::memcpy(settings.reserved.data(), in + 70, settings.reserved.size());
}

// --- WorldState: 275 bytes -----------------------------------------------------------

void serialise_world_state(const WorldState& state, uint8_t* out) {
    put_int16(out + 0, state.ammo);
    put_int16(out + 2, state.gems);
    // Key 1 goes to offset 4 and key 7 to offset 10, just before health.
    for (int k = 1; k <= 7; ++k) out[4 + k - 1] = state.keys[k];
    put_int16(out + 11, state.health);
    put_int16(out + 13, state.current_board);
    put_int16(out + 15, state.torches);
    put_int16(out + 17, state.torch_ticks);
    put_int16(out + 19, state.energizer_ticks);
    put_int16(out + 21, state.reserved_21);
    put_int16(out + 23, state.score);
    state.world_name.write_to(out + 25);
    // Each flag takes 21 bytes: flag 1 starts at 46 and flag 10 at 235, ending at 255, right
    // before board_time.
    for (int f = 1; f <= flag_count; ++f) state.flags[f].write_to(out + 46 + (f - 1) * 21);
    put_int16(out + 256, state.board_time);
    put_int16(out + 258, state.board_time_stamp);
    out[260] = state.needs_reload;
    std::memcpy(out + 261, state.reserved_261.data(), state.reserved_261.size());
}

void deserialise_world_state(const uint8_t* in, WorldState& state) {
    state.ammo = get_int16(in + 0);
    state.gems = get_int16(in + 2);
    // This slot has no stored byte, so it is zeroed to keep a reused state from carrying an old
    // value.
    state.keys[0] = 0;
    for (int k = 1; k <= 7; ++k) state.keys[k] = in[4 + k - 1];
    state.health = get_int16(in + 11);
    state.current_board = get_int16(in + 13);
    state.torches = get_int16(in + 15);
    state.torch_ticks = get_int16(in + 17);
    state.energizer_ticks = get_int16(in + 19);
    state.reserved_21 = get_int16(in + 21);
    state.score = get_int16(in + 23);
    state.world_name.read_from(in + 25);
    for (int f = 1; f <= flag_count; ++f) state.flags[f].read_from(in + 46 + (f - 1) * 21);
    state.board_time = get_int16(in + 256);
    state.board_time_stamp = get_int16(in + 258);
    state.needs_reload = in[260];
    std::memcpy(state.reserved_261.data(), in + 261, state.reserved_261.size());
}

}  // namespace yeb
