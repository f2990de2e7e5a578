// The text screen as pixels: 80 x 25 cells of 8 x 14 pixels, glyphs from the
// code-page-437 font, colours from the text palette. The window draws with
// it, and so do the screenshots and the animated captures.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace yeb::platform {

constexpr int picture_width = 640;
constexpr int picture_height = 350;

using ScreenCells = std::array<ScreenCell, screen_width * screen_height>;

// Draws one cell at column x, row y of a picture of ARGB8888 pixels whose rows
// are pitch pixels apart. blink_visible: whether a blinking foreground shows
// in this phase.
void draw_cell(uint32_t* pixels, int pitch, int x, int y, ScreenCell cell, bool blink_visible);

// Whether the cell looks different in the two phases of the blink: it blinks
// and its glyph has lit pixels in a colour other than its background.
bool blink_phase_matters(ScreenCell cell);
bool has_blinking_cells(const ScreenCells& cells);

// The whole picture, 640 x 350 ARGB8888 pixels.
std::vector<uint32_t> render_picture(const ScreenCells& cells, bool blink_visible);
// The whole picture as palette indexes 0..15, one byte a pixel.
void render_indexed_picture(const ScreenCells& cells, bool blink_visible,
                            std::vector<uint8_t>& pixels);

// Whether blinking cells show their foreground at this moment of a clock
// that started with them shown (the phase flips every blink_half_period_ms).
bool blink_visible_at(int64_t time_us);

}  // namespace yeb::platform
