// Items and terrain: what happens when something walks into ammo, torches,
// gems, keys, doors, passages, energizers, water, forest, fake and invisible
// walls. Whoever touches gets the effect; the player then moves in when the
// cell has become walkable and the step was not cleared.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "script/colour_names.h"

namespace yeb {

// The colour index of a key (its foreground, mod 8) and of a door (its
// background, mod 8). Index 0 has no key: such a key cannot be taken and such
// a door never opens.
inline int key_colour_index(uint8_t colour) {
    return colour % 8;
}
inline int door_colour_index(uint8_t colour) {
    return (colour / 16) % 8;
}

void touch_ammo(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void touch_torch(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void touch_gem(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void touch_key(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void touch_door(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
// Takes the player to the passage of the same colour on the passage's board;
// the step is cleared.
void touch_passage(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void touch_energizer(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void touch_water(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void touch_forest(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void touch_fake(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void touch_invisible(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);

}  // namespace yeb
