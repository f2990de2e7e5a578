/*
 * Computes 4:3 rectangles in integers, multiplying before dividing so that little is lost to
 * truncation.
 */
#include "frontends/sdl/window_geometry.h"

#include <algorithm>

namespace yeb::platform {

PixelRect fit_picture(int output_width, int output_height) {
    if (output_width <= 0 || output_height <= 0) return {};
    PixelRect rect;
    // Compare width / height with 4 / 3 in integers.
    if (output_width * 3 > output_height * 4) {
        rect.height = output_height;
        rect.width = output_height * 4 / 3;
    } else {
        rect.width = output_width;
        rect.height = output_width * 3 / 4;
    }
    rect.x = (output_width - rect.width) / 2;
    rect.y = (output_height - rect.height) / 2;
    return rect;
}

WindowSize initial_window_size(int desktop_width, int desktop_height) {
    const int room_width = desktop_width * 4 / 5;
    const int room_height = desktop_height * 4 / 5;
    int width = 640;
    for (int candidate = 640;; candidate += 320) {
        // A 1920 x 1080 desktop leaves 1536 x 864: 960 x 720 fits, 1280 x 960 does not.
        if (candidate > room_width || candidate * 3 / 4 > room_height) break;
        width = candidate;
    }
    width = std::max(width, 640);
    return {width, width * 3 / 4};
}

}  // namespace yeb::platform
