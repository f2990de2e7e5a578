// Shots, bombs and guns, and the area operation that the torch light and the
// bomb blast share.
#pragma once

#include <cstdint>

namespace yeb {

enum AreaEffectMode : int16_t {
    area_redraw = 0,   // draw the 19 x 13 cells around the centre again
    area_explode = 1,  // the bomb blast
    area_clear = 2,    // the rubble vanishes
};

// Visits the 19 x 13 cells around (x, y); in the blast ellipse the bomb's
// modes destroy and leave rubble, or clear it. Every visited cell is drawn.
void area_effect(int16_t x, int16_t y, int16_t mode);

// Bullets fly straight, bouncing off ricochets at most once a turn; stars home
// in on the player for a hundred turns. Both touch as creatures.
void tick_bullet(int16_t actor_index);
void tick_star(int16_t actor_index);
void draw_star(int16_t x, int16_t y, uint8_t& glyph);

void tick_spinning_gun(int16_t actor_index);
void draw_spinning_gun(int16_t x, int16_t y, uint8_t& glyph);

// A bomb is lit by a touch, counts down from 9 and explodes at 1.
void touch_bomb(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
void draw_bomb(int16_t x, int16_t y, uint8_t& glyph);
void tick_bomb(int16_t actor_index);

}  // namespace yeb
