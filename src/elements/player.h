// The player's turn, the question that ends a game, and the Monitor that
// stands at the player's place while the title screen runs.
#pragma once

#include <cstdint>

namespace yeb {

void tick_player(int16_t actor_index);
void tick_monitor(int16_t actor_index);
// Asks whether to end the game (no question once the player is dead) and sets
// game_over.
void confirm_end_game();

}  // namespace yeb
