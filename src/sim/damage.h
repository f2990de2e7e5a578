// How things on the board are hurt or destroyed, how creatures and the player
// fight, how shots are fired, and how a short message is flashed.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/data_model.h"

namespace yeb {

enum ShotOwner : uint8_t { owner_player = 0, owner_enemy = 1 };

// The player (i = 0) loses health; any other actor is destroyed.
void damage_actor(int16_t i);
// Damages the actor on (x, y), or empties the tile when none stands there.
void damage_at(int16_t x, int16_t y);
// Actor a runs into the cell (x, y).
void attack(int16_t a, int16_t x, int16_t y);
// Fires a shot of kind from (x, y) along (dx, dy); true if it was fired or hit
// something at point-blank range.
bool fire_projectile(ElementKind kind, int16_t x, int16_t y, int16_t dx, int16_t dy, uint8_t owner);
// Shows text on the bottom row for about duration hundredths of a second; an
// empty text only removes the message showing.
void flash_message(int16_t duration, std::string_view text);

}  // namespace yeb
