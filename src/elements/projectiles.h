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

void area_effect(int16_t x, int16_t y, int16_t mode);

}  // namespace yeb
