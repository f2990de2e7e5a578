// The text screen as whole pictures, for screenshots and animated captures:
// drawn cell by cell as the window draws them (frontends/pc).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/pc/text_renderer.h"
#include "platform/screen.h"

namespace yeb::platform {

using ScreenCells = std::array<ScreenCell, screen_width * screen_height>;

bool has_blinking_cells(const ScreenCells& cells);

// The whole picture, 640 x 350 ARGB8888 pixels.
std::vector<uint32_t> render_picture(const ScreenCells& cells, bool blink_visible);
// The whole picture as palette indexes 0..15, one byte a pixel.
void render_indexed_picture(const ScreenCells& cells, bool blink_visible,
                            std::vector<uint8_t>& pixels);

// Whether blinking cells show their foreground at this moment of a clock
// that started with them shown (the phase turns every blink_half_period_ms).
bool blink_visible_at(int64_t time_us);

}  // namespace yeb::platform
