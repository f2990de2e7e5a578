// The creatures: actors that move by themselves and hurt the player by running
// into it ("Lion", "Tiger", "Ruffian", "Bear", "Slime", "Shark" and the
// centipede of a "Head" leading "Segment"s), and the touch handler they share
// with the two projectiles.
#pragma once

#include <cstdint>

namespace yeb {

// Tick handlers; the argument is the actor's index.
void tick_lion(int16_t actor_index);
void tick_tiger(int16_t actor_index);
void tick_ruffian(int16_t actor_index);
void tick_bear(int16_t actor_index);
void tick_slime(int16_t actor_index);
void tick_shark(int16_t actor_index);
void tick_centipede_head(int16_t actor_index);
void tick_centipede_segment(int16_t actor_index);

// Touch handlers: toucher (0 = the player) tries to enter (x, y).
// A touched slime dies and leaves a breakable wall.
void touch_slime(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
// The toucher attacks whatever stands on (x, y); its step is kept, so a player
// walks on into the cell when the creature is gone.
void touch_creature(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);

}  // namespace yeb
