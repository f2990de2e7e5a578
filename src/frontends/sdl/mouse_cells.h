// Where the mouse points on the text screen shown in the window: the picture
// fills the part of the window that fit_picture gives it, and each of its
// 80 x 25 cells takes an equal share of that.
#pragma once

#include <cstdint>

namespace yeb::platform {

struct PointedCell {
    int16_t column = 0;   // 0..79
    int16_t row = 0;      // 0..24
    bool inside = false;  // the point was on the picture, not in the border
    bool operator==(const PointedCell&) const = default;
};

// The cell under the point (x, y) of a window width x height, all in the same
// units (SDL's window coordinates). A point in the border gives the nearest
// cell, with inside false.
PointedCell cell_at_point(int window_width, int window_height, int x, int y);

}  // namespace yeb::platform
