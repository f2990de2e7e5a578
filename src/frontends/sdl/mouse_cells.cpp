/*
 * Finds the text cell under a window point by taking off the picture's offset and scaling to the
 * grid, with the result clamped to valid cells.
 */
#include "frontends/sdl/mouse_cells.h"

#include <algorithm>

#include "frontends/sdl/window_geometry.h"
#include "platform/screen.h"

namespace yeb::platform {

PointedCell cell_at_point(int window_width, int window_height, int x, int y) {
    const PixelRect picture = fit_picture(window_width, window_height);
    PointedCell cell;
    // Leaves before the divisions below, which need a size above zero.
    if (picture.width <= 0 || picture.height <= 0) return cell;
    cell.inside = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                  y < picture.y + picture.height;
    // In a picture 1280 wide, 100 units from its left edge is column 100 * 80 / 1280 = 6.
    const int column = (x - picture.x) * screen_width / picture.width;
    const int row = (y - picture.y) * screen_height / picture.height;
    // Left of or above the picture the division rounds towards 0 anyway.
    cell.column = static_cast<int16_t>(std::clamp(x < picture.x ? 0 : column, 0, screen_width - 1));
    cell.row = static_cast<int16_t>(std::clamp(y < picture.y ? 0 : row, 0, screen_height - 1));
    return cell;
}

}  // namespace yeb::platform
