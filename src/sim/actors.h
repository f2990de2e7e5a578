// The current board's actor list, changed only through these operations, which
// keep the actor records, the tiles they stand on and the screen in step.
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/random.h"
#include "world/data_model.h"

namespace yeb {

// Appends an actor on (x, y) from a copy of the template; a full list ignores
// the call.
void add_actor(int16_t x, int16_t y, ElementKind kind, uint8_t colour, int16_t cycle,
               const Actor& actor_template);
// Removes actor i (1..actor_count), renumbering chain links and current_actor.
void remove_actor(int16_t i);
// The lowest index of an actor standing on (x, y), or -1, by a search of the
// list: what board.cell_actors spares.
int16_t scan_actor_index_at(int16_t x, int16_t y);
// The lowest index of an actor standing on (x, y), or -1. Every object drawn
// and every touch asks, so the map answers inline.
inline int16_t actor_index_at(int16_t x, int16_t y) {
    if (static_cast<unsigned>(x) >= board_grid_width || static_cast<unsigned>(y) >= board_grid_height) {
        return scan_actor_index_at(x, y);
    }
    const uint8_t lowest = board.cell_actors[x][y].lowest;
    const int16_t found = lowest == CellActors::none ? int16_t{-1} : int16_t{lowest};
    // Debug builds prove the map on every look-up.
    assert(found == scan_actor_index_at(x, y));
    return found;
}
// Puts actor i's record on (x, y), keeping board.cell_actors exact. Tiles and
// screen are the caller's: move_actor is the usual way to move.
void set_actor_position(int16_t i, int16_t x, int16_t y);
// Gives actor i another cycle, keeping board.cycle_sets exact.
void set_actor_cycle(int16_t i, int16_t cycle);
// Moves actor i to (x, y), carrying its tile and restoring the one it left;
// redraws the torch light when the player moves on a dark board.
void move_actor(int16_t i, int16_t x, int16_t y);
// The editor's erase of one cell: false only on the player's cell.
bool erase_tile_at(int16_t x, int16_t y);

inline int16_t sign_of(int16_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The two steps below are inline: creatures take one on nearly every turn.

// A random cardinal step: west or east a third of the time each, north or
// south a sixth each.
inline void random_direction(int16_t& dx, int16_t& dy) {
    dx = static_cast<int16_t>(random_int(3) - 1);
    dy = dx == 0 ? static_cast<int16_t>(random_int(2) * 2 - 1) : 0;
}

// A cardinal step from (x, y) toward the player, or away from the player
// while the energizer runs.
inline void seek_player_direction(int16_t x, int16_t y, int16_t& dx, int16_t& dy) {
    const Actor& player = board.actors[0];
    dx = 0;
    dy = 0;
    if (random_int(2) < 1 || player.y == y) dx = sign_of(static_cast<int16_t>(player.x - x));
    if (dx == 0) dy = sign_of(static_cast<int16_t>(player.y - y));
    if (world_state.energizer_ticks > 0) {
        dx = static_cast<int16_t>(-dx);
        dy = static_cast<int16_t>(-dy);
    }
}
inline int16_t abs_diff(int16_t a, int16_t b) {
    return static_cast<int16_t>(a - b >= 0 ? a - b : b - a);
}

}  // namespace yeb
