// The scripted Object and the Scroll: the two kinds whose behaviour comes
// from a program in the object language.
#pragma once

#include <cstdint>

namespace yeb {

// Runs the object's program, then walks its step; a blocked step sends it
// THUD.
void tick_object(int16_t actor_index);
// The object sends itself TOUCH.
void touch_object(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);
// The glyph is the character (param1) of the object standing on the cell.
void draw_object(int16_t x, int16_t y, uint8_t& glyph);

// The scroll cycles through the bright colours.
void tick_scroll(int16_t actor_index);
// Shows the scroll's text from the start, then removes the scroll.
void touch_scroll(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);

}  // namespace yeb
