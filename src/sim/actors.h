// The current board's actor list, changed only through these operations, which
// keep the actor records, the tiles they stand on and the screen in step.
#pragma once

#include <cstdint>

#include "world/data_model.h"

namespace yeb {

// Appends an actor on (x, y) from a copy of the template; a full list ignores
// the call.
void add_actor(int16_t x, int16_t y, ElementKind kind, uint8_t colour, int16_t cycle,
               const Actor& actor_template);
// Removes actor i (1..actor_count), renumbering chain links and current_actor.
void remove_actor(int16_t i);
// The lowest index of an actor standing on (x, y), or -1.
int16_t actor_index_at(int16_t x, int16_t y);

}  // namespace yeb
