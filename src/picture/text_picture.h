// The text screen as text files: the glyphs in UTF-8, and the same with the
// colours as ANSI escape sequences, which `cat` shows in a terminal.
#pragma once

#include <string>

#include "picture/raster.h"

namespace yeb::platform {

// 25 lines of 80 glyphs (character 0 as a space), each ended by a line feed.
std::string screen_text(const ScreenCells& cells);
// The same lines, each cell in its colours (the 16 ANSI colours; a blinking
// cell blinks), every line ending with the colours reset.
std::string screen_ansi_text(const ScreenCells& cells);

}  // namespace yeb::platform
