/*
 * Draws a grid of text cells into one pixel buffer, as colours or as palette indexes, and works
 * out the blink phase from a clock. The indexed form is made from the coloured one, so both show
 * the same picture.
 */
#include "picture/raster.h"

#include "frontends/pc/palette.h"

namespace yeb::platform {

bool has_blinking_cells(const ScreenCells& cells) {
    for (const ScreenCell& cell : cells) {
        if (blink_phase_matters(cell)) return true;
    }
    return false;
}

std::vector<uint32_t> render_picture(const ScreenCells& cells, bool blink_visible) {
    std::vector<uint32_t> pixels(picture_width * picture_height);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            draw_cell(pixels.data(), picture_width, x, y, cells[y * screen_width + x],
                      blink_visible);
        }
    }
    return pixels;
}

void render_indexed_picture(const ScreenCells& cells, bool blink_visible,
                            std::vector<uint8_t>& pixels) {
    const std::vector<uint32_t> drawn = render_picture(cells, blink_visible);
    // The caller's buffer is reused between calls; the loop overwrites each element, so old
    // content does not matter.
    pixels.resize(drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        // Every pixel is one of the 16 palette colours; the last match wins,
        // which for equal colours makes no difference.
        uint8_t index = 0;
        for (int colour = 0; colour < 16; ++colour) {
            if (palette_pixel(colour) == drawn[i]) index = static_cast<uint8_t>(colour);
        }
        pixels[i] = index;
    }
}

// With a half period H, times from 0 up to H are shown, from H up to 2H hidden: 3.5H gives 3, odd,
// so hidden.
bool blink_visible_at(int64_t time_us) {
    return (time_us / (int64_t{blink_half_period_ms} * 1000)) % 2 == 0;
}

}  // namespace yeb::platform
