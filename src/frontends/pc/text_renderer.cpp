/*
 * Keeps a pixel picture in step with a grid of character cells. Each render compares the grid with
 * the copy saved by the one before, has draw_cell repaint the cells that look different, and saves
 * them again. The changed rows and column spans it records hold only until the next render resets
 * them.
 */
#include "frontends/pc/text_renderer.h"

#include "frontends/pc/font_8x14.h"
#include "frontends/pc/palette.h"

namespace yeb::platform {

bool blink_phase_matters(ScreenCell cell) {
    if (!blinks(cell.attribute) || foreground_of(cell.attribute) == background_of(cell.attribute)) {
        return false;
    }
    for (uint8_t row : font_8x14[cell.character]) {
        if (row != 0) return true;
    }
    return false;
}

void draw_cell(uint32_t* pixels, int pitch, int x, int y, ScreenCell cell, bool blink_visible) {
    const uint32_t background = palette_pixel(background_of(cell.attribute));
    // In the hidden phase the glyph is painted in the background colour, so the whole cell is
    // still overwritten.
    const uint32_t foreground = (blinks(cell.attribute) && !blink_visible)
                                    ? background
                                    : palette_pixel(foreground_of(cell.attribute));
    const Glyph8x14& glyph = font_8x14[cell.character];
    // With a pitch of 640, the cell at x 2, y 1 starts at pixel 14 * 640 + 16 = 8976.
    uint32_t* row_pixels = pixels + (y * glyph_height) * pitch + x * glyph_width;
    for (int row = 0; row < glyph_height; ++row, row_pixels += pitch) {
        const uint8_t bits = glyph[row];
        for (int column = 0; column < glyph_width; ++column) {
            // The highest bit is the leftmost pixel.
            row_pixels[column] = (bits & (0x80 >> column)) ? foreground : background;
        }
    }
}

TextRenderer::TextRenderer() : pixels_(picture_width * picture_height, palette_pixel(0)) {}

bool TextRenderer::render(const Screen& screen, bool blink_visible) {
    const bool phase_flipped = drawn_valid_ && blink_visible != drawn_blink_visible_;
    first_changed_row_ = screen_height;
    last_changed_row_ = -1;
    int blinking = 0;
    for (int y = 0; y < screen_height; ++y) {
        ColumnSpan& span = changed_columns_[y];
        span = ColumnSpan{};
        for (int x = 0; x < screen_width; ++x) {
            const int index = y * screen_width + x;
            const ScreenCell cell = screen.cells[index];
            const bool depends_on_phase = blink_phase_matters(cell);
            // Counted before the skip below, so that unchanged blinking cells are included.
            if (depends_on_phase) ++blinking;
            if (drawn_valid_ && cell == drawn_[index] && !(phase_flipped && depends_on_phase)) {
                continue;
            }
            draw_cell(pixels_.data(), picture_width, x, y, cell, blink_visible);
            drawn_[index] = cell;
            if (y < first_changed_row_) first_changed_row_ = y;
            // Rows are visited downwards, so the latest one is the largest.
            last_changed_row_ = y;
            if (x < span.first) span.first = x;
            span.last = x;
        }
    }
    drawn_valid_ = true;
    drawn_blink_visible_ = blink_visible;
    blinking_cells_ = blinking;
    // With nothing changed the range becomes 0 to -1, and a loop over it does not run.
    if (last_changed_row_ < 0) first_changed_row_ = 0;
    return last_changed_row_ >= 0;
}

}  // namespace yeb::platform
