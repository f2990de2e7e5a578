// Draws the text screen into a 640 x 350 picture of ARGB8888 pixels: 80 x 25
// cells of 8 x 14 pixels, glyphs from the code-page-437 font, colours from the
// text palette. Only cells that changed since the last picture are drawn
// again, so an idle screen costs a comparison of 2000 cells.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace yeb::platform {

constexpr int picture_width = 640;
constexpr int picture_height = 350;

// Draws one cell at column x, row y of a picture whose rows are pitch pixels
// apart. blink_visible: whether a blinking foreground shows in this phase.
void draw_cell(uint32_t* pixels, int pitch, int x, int y, ScreenCell cell, bool blink_visible);
// A blinking cell looks different in the two phases only when its glyph has
// lit pixels in a colour other than its background.
bool blink_phase_matters(ScreenCell cell);

class TextRenderer {
  public:
    TextRenderer();

    // Brings the picture up to date with the screen. Returns whether any
    // pixel changed; the changed cells lie in rows first_changed_row() ..
    // last_changed_row() of the grid.
    bool render(const Screen& screen, bool blink_visible);
    // Forgets what was drawn, so the next render draws every cell.
    void invalidate() { drawn_valid_ = false; }

    const uint32_t* pixels() const { return pixels_.data(); }
    uint32_t pixel(int x, int y) const { return pixels_[y * picture_width + x]; }
    int first_changed_row() const { return first_changed_row_; }
    int last_changed_row() const { return last_changed_row_; }
    // The changed columns of a row: first > last when none changed.
    int first_changed_column(int row) const { return changed_columns_[row].first; }
    int last_changed_column(int row) const { return changed_columns_[row].last; }
    // Whether the last picture holds a cell whose look depends on the phase.
    bool has_blinking_cells() const { return blinking_cells_ > 0; }

  private:
    struct ColumnSpan {
        int first = screen_width;
        int last = -1;
    };

    std::vector<uint32_t> pixels_;
    std::array<ColumnSpan, screen_height> changed_columns_{};
    std::array<ScreenCell, screen_width * screen_height> drawn_{};
    bool drawn_valid_ = false;
    bool drawn_blink_visible_ = true;
    int blinking_cells_ = 0;
    int first_changed_row_ = 0;
    int last_changed_row_ = -1;
};

}  // namespace yeb::platform
