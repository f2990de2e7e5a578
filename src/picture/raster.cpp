#include "picture/raster.h"

#include "picture/font_8x14.h"
#include "picture/palette.h"

namespace yeb::platform {

namespace {

// The palette index of each pixel of a cell, left to right and top to bottom.
template <typename Put>
void paint_cell(ScreenCell cell, bool blink_visible, Put put) {
    const int background = background_of(cell.attribute);
    const int foreground =
        (blinks(cell.attribute) && !blink_visible) ? background : foreground_of(cell.attribute);
    const Glyph8x14& glyph = font_8x14[cell.character];
    for (int row = 0; row < glyph_height; ++row) {
        const uint8_t bits = glyph[row];
        for (int column = 0; column < glyph_width; ++column) {
            put(row, column, (bits & (0x80 >> column)) ? foreground : background);
        }
    }
}

}  // namespace

void draw_cell(uint32_t* pixels, int pitch, int x, int y, ScreenCell cell, bool blink_visible) {
    uint32_t* origin = pixels + (y * glyph_height) * pitch + x * glyph_width;
    paint_cell(cell, blink_visible, [&](int row, int column, int colour) {
        origin[row * pitch + column] = palette_pixel(colour);
    });
}

bool blink_phase_matters(ScreenCell cell) {
    if (!blinks(cell.attribute) || foreground_of(cell.attribute) == background_of(cell.attribute)) {
        return false;
    }
    for (uint8_t row : font_8x14[cell.character]) {
        if (row != 0) return true;
    }
    return false;
}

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
    pixels.resize(picture_width * picture_height);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            uint8_t* origin = pixels.data() + (y * glyph_height) * picture_width + x * glyph_width;
            paint_cell(cells[y * screen_width + x], blink_visible,
                       [&](int row, int column, int colour) {
                           origin[row * picture_width + column] = static_cast<uint8_t>(colour);
                       });
        }
    }
}

bool blink_visible_at(int64_t time_us) {
    return (time_us / (int64_t{blink_half_period_ms} * 1000)) % 2 == 0;
}

}  // namespace yeb::platform
